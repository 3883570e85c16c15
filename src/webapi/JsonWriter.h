#pragma once
// The readable JSON text that the slaughter-data API expects: CR LF line breaks, two blanks per
// nesting level, "\/" escaped, control characters as \u escapes, bytes above 127 as they are and
// numbers in plain decimal notation. The peer compares documents byte for byte in its own logs,
// so the layout is fixed here rather than left to a library's pretty printer.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace webapi {

class JsonWriter {
public:
  // The text of a document tree.
  static std::string write(const nlohmann::ordered_json& document);
  // Appends the text of a document tree to `out` (lets callers reuse a buffer).
  static void writeTo(const nlohmann::ordered_json& document, std::string& out);

  // One JSON string literal with its quotes, escaped as in the documents.
  static void appendString(std::string_view text, std::string& out);
  // A floating-point number in plain decimal notation: the shortest text that reads back as the
  // same value, never with an exponent ("1234", "0.0001", "12.5").
  static void appendNumber(double value, std::string& out);
};

}  // namespace webapi

#pragma once
// Text helpers of the stand-in's SQL functions on UTF-8 text: letter case that knows the accented
// letters of Portuguese (and the rest of Latin-1: "ação" <-> "AÇÃO"), and character positions for
// SUBSTR, INSTR, LPAD and RPAD, which count characters, not bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

class TextCase {
public:
  static std::string upper(std::string_view text);
  static std::string lower(std::string_view text);
  // Number of characters (code points) of UTF-8 text.
  static std::size_t length(std::string_view text);
  // Byte offsets of each character start, plus the text's size at the end.
  static std::vector<std::size_t> characterOffsets(std::string_view text);
};

}  // namespace hostdb

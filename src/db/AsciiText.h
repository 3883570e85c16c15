#pragma once
// Letter case and blanks of ASCII text: SQL words, names of tables, fields, parameters and
// settings. Bytes outside ASCII (UTF-8 letters) pass unchanged; hostdb::TextCase knows those.

#include <string>
#include <string_view>

namespace db {

class AsciiText {
public:
  static std::string upper(std::string_view text);
  static std::string lower(std::string_view text);
  static char upper(char c);
  static char lower(char c);
  static bool equalsIgnoringCase(std::string_view a, std::string_view b);
  // Without the ASCII white space at both ends (space, tab, CR, LF, vertical tab, form feed).
  static std::string_view trim(std::string_view text);
};

}  // namespace db

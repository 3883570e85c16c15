#pragma once
// Letter case and blanks of ASCII text: SQL words, names of tables, fields, parameters and
// settings. Bytes outside ASCII (UTF-8 letters) pass unchanged; db::LetterCase knows those.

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
  // Whether `text` begins with `prefix`, without regard to ASCII case.
  static bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
  // Space, tab, CR, LF, vertical tab or form feed.
  static bool isBlank(char c);
  // Without the ASCII white space at both ends (space, tab, CR, LF, vertical tab, form feed).
  static std::string_view trim(std::string_view text);
};

}  // namespace db

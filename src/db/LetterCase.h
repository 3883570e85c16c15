#pragma once
// Letter case of UTF-8 text as the host database's UPPER and LOWER give it to the library's
// languages: the ASCII letters and the accented letters of Latin-1 ("ação" <-> "AÇÃO",
// à..þ <-> À..Þ). Other characters, ß and ÿ among them, stay as they are. Text compared with
// UPPER(column) or LOWER(column) of the database takes its case here. For SQL words and names,
// which are ASCII, db::AsciiText is enough.

#include <string>
#include <string_view>

namespace db {

class LetterCase {
public:
  static std::string upper(std::string_view text);
  static std::string lower(std::string_view text);
  // One code point in lower case, by the same rule.
  static char32_t lower(char32_t codePoint);
};

}  // namespace db

#pragma once
// Character positions in UTF-8 text for the stand-in's SQL functions (SUBSTR, INSTR, LPAD, RPAD
// and the date formats count characters, not bytes). Letter case is db::LetterCase's.

#include <cstddef>
#include <string_view>
#include <vector>

namespace hostdb {

class Utf8Characters {
public:
  // Number of characters (code points) of UTF-8 text.
  static std::size_t length(std::string_view text);
  // Byte offsets of each character start, plus the text's size at the end.
  static std::vector<std::size_t> characterOffsets(std::string_view text);
};

}  // namespace hostdb

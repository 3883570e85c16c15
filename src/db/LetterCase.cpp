#include "db/LetterCase.h"

namespace db {

namespace {

// Decodes the two-byte sequences of U+0080..U+07FF; everything else is copied byte by byte.
template <typename Map>
std::string mapLetters(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(map(c));
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size() &&
               (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      cp = map(cp);
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

unsigned upperOf(unsigned cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;  // à..þ except ÷
  return cp;
}

unsigned lowerOf(unsigned cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;  // À..Þ except ×
  return cp;
}

}  // namespace

std::string LetterCase::upper(std::string_view text) { return mapLetters(text, upperOf); }
std::string LetterCase::lower(std::string_view text) { return mapLetters(text, lowerOf); }
char32_t LetterCase::lower(char32_t codePoint) { return lowerOf(codePoint); }

}  // namespace db

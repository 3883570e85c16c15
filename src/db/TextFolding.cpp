#include "db/TextFolding.h"

#include "db/LetterCase.h"

namespace db {

namespace {

// The base letter of U+00C0..U+00FF, '.' where the character stays as it is.
constexpr std::string_view kBaseLetters =
    "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY.."
    "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";

char32_t withoutAccent(char32_t cp) {
  if (cp < 0xC0 || cp > 0xFF) return cp;
  const char base = kBaseLetters[cp - 0xC0];
  return base == '.' ? cp : char32_t(base);
}

}  // namespace

char32_t TextFolding::fold(char32_t codePoint) {
  return withoutAccent(LetterCase::lower(codePoint));
}

std::string TextFolding::fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Nearly every byte of a document: an ASCII letter's lower case is the letter plus 32.
    if (c < 0x80) {
      out += static_cast<char>(unsigned(c - 'A') < 26u ? c + 32 : c);
      continue;
    }
    // Every Latin-1 letter is 0xC3 and one continuation byte in UTF-8.
    if (c == 0xC3 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
      const char32_t cp = fold(char32_t(0xC0 + (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
      if (cp < 0x80) {
        out += static_cast<char>(cp);
      } else {
        out += static_cast<char>(0xC3);
        out += static_cast<char>(0x80 | (cp & 0x3F));
      }
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace db

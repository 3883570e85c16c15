/*
 * Changes letter case in UTF-8 text and locates its characters. upper() and lower() pass a mapping
 * of code points to mapLetters(), which decodes, maps and re-encodes one character at a time.
 * length() and characterOffsets() decode nothing: they find characters by skipping UTF-8
 * continuation bytes (10xxxxxx).
 */
#include "hostdb/TextCase.h"

namespace hostdb {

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
      // For "ç", the bytes C3 A7 give (3 << 6) | 0x27 = 0xE7; upperOf makes it 0xC7, written back
      // as C3 87. Both mappings stay inside their range, so the result is as long in bytes as the
      // input.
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
  // ÿ (0xFF) stays as it is, since its capital lies outside Latin-1.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;  // à..þ except ÷
  return cp;
}

unsigned lowerOf(unsigned cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;  // À..Þ except ×
  return cp;
}

}  // namespace

std::string TextCase::upper(std::string_view text) { return mapLetters(text, upperOf); }
std::string TextCase::lower(std::string_view text) { return mapLetters(text, lowerOf); }

std::size_t TextCase::length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<std::size_t> TextCase::characterOffsets(std::string_view text) {
  std::vector<std::size_t> offsets;
  offsets.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) offsets.push_back(i);
  // The end entry lets character k span offsets[k] to offsets[k + 1], the last one included:
  // "ação" gives 0, 1, 3, 5, 6, and empty text gives just 0.
  offsets.push_back(text.size());
  return offsets;
}

}  // namespace hostdb

/*
 * Converts interface identities between text and their numeric fields. Parsing walks the text once
 * with a shared position, alternating fixed-length digit groups with dashes, and gives up with an
 * empty result at the first mismatch. Formatting writes the same layout back.
 */
#include "soap/Guid.h"

#include <cstdio>

namespace soap {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at `pos`, advancing it; false when one is not a digit.
bool readHex(std::string_view text, std::size_t& pos, int digits, std::uint64_t& out) {
  if (pos + digits > text.size()) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int v = hexValue(text[pos++]);
    if (v < 0) return false;
    // Each digit shifts the earlier ones up one place: "1F" gives 1, then 1 * 16 + 15 = 31.
    out = out * 16 + std::uint64_t(v);
  }
  return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<Guid> Guid::parse(std::string_view text) {
  bool braces = !text.empty() && text.front() == '{';
  // An opening brace demands a closing one. A closing brace alone is not stripped and fails later
  // as a leftover character.
  if (braces) {
    if (text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
  }
  Guid g;
  std::size_t pos = 0;
  std::uint64_t v = 0;
  if (!readHex(text, pos, 8, v)) return std::nullopt;
  g.data1 = std::uint32_t(v);
  if (!expect(text, pos, '-') || !readHex(text, pos, 4, v)) return std::nullopt;
  g.data2 = std::uint16_t(v);
  if (!expect(text, pos, '-') || !readHex(text, pos, 4, v)) return std::nullopt;
  g.data3 = std::uint16_t(v);
  if (!expect(text, pos, '-')) return std::nullopt;
  for (int i = 0; i < 8; ++i) {
    // The last eight bytes are written as two and then six, so a dash is due before the third.
    if (i == 2 && !expect(text, pos, '-')) return std::nullopt;
    if (!readHex(text, pos, 2, v)) return std::nullopt;
    g.data4[i] = std::uint8_t(v);
  }
  // Anything left after the last digit makes the text invalid.
  if (pos != text.size()) return std::nullopt;
  return g;
}

std::string Guid::toString() const {
  // The braced form takes 38 characters plus the terminating zero.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                unsigned(data1), unsigned(data2), unsigned(data3), data4[0], data4[1], data4[2],
                data4[3], data4[4], data4[5], data4[6], data4[7]);
  return buf;
}

}  // namespace soap

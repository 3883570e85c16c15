#include "webapi/Utf8Text.h"

namespace webapi {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at p (Unicode's table of well-formed byte
// sequences), or 0 when it is ill-formed.
size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
  if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Length of the valid UTF-8 prefix of the bytes.
size_t validPrefix(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  const unsigned char* scan = p;
  while (scan != end) {
    size_t n = sequenceLength(scan, end);
    if (n == 0) break;
    scan += n;
  }
  return static_cast<size_t>(scan - p);
}

}  // namespace

std::string toValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  // Fast path: most replies are ASCII or valid UTF-8 and are returned unchanged.
  const size_t valid = validPrefix(bytes);
  if (valid == bytes.size()) return std::string(bytes);
  const unsigned char* scan = p + valid;

  std::string out(bytes.substr(0, static_cast<size_t>(scan - p)));
  while (scan != end) {
    size_t n = sequenceLength(scan, end);
    if (n == 0) {
      out += kReplacement;
      ++scan;
    } else {
      out.append(reinterpret_cast<const char*>(scan), n);
      scan += n;
    }
  }
  return out;
}

void makeValidUtf8(std::string& text) {
  if (validPrefix(text) != text.size()) text = toValidUtf8(text);
}

}  // namespace webapi

#include "hostdb/DemoLogo.h"

#include <cstdint>

namespace hostdb {
namespace {

struct Rgb {
  uint8_t r, g, b;
};

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// The picture: a navy frame on white, a dark-red band across the middle and three white bars
// on it (a stylised cut of meat on a label).
Rgb pixelAt(int x, int y) {
  const Rgb white{255, 255, 255}, navy{0, 0, 128}, darkRed{150, 20, 30};
  if (x < 2 || y < 2 || x >= DemoLogo::kWidth - 2 || y >= DemoLogo::kHeight - 2) return navy;
  if (y >= 10 && y < 22) {
    bool bar = (x >= 14 && x < 18) || (x >= 30 && x < 34) || (x >= 46 && x < 50);
    return bar ? white : darkRed;
  }
  return white;
}

}  // namespace

std::string DemoLogo::bitmap() {
  constexpr uint32_t kHeaderSize = 14 + 40;
  constexpr uint32_t rowSize = (kWidth * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
  constexpr uint32_t imageSize = rowSize * kHeight;

  std::string out;
  out.reserve(kHeaderSize + imageSize);
  // File header.
  out += "BM";
  putLittleEndian(out, kHeaderSize + imageSize, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, kHeaderSize, 4);
  // BITMAPINFOHEADER: positive height, so rows are stored bottom-up.
  putLittleEndian(out, 40, 4);
  putLittleEndian(out, kWidth, 4);
  putLittleEndian(out, kHeight, 4);
  putLittleEndian(out, 1, 2);   // planes
  putLittleEndian(out, 24, 2);  // bits per pixel
  putLittleEndian(out, 0, 4);   // no compression
  putLittleEndian(out, imageSize, 4);
  putLittleEndian(out, 2835, 4);  // 72 dpi
  putLittleEndian(out, 2835, 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, 0, 4);

  for (int y = kHeight - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < kWidth; ++x) {
      Rgb p = pixelAt(x, y);
      out += char(p.b);
      out += char(p.g);
      out += char(p.r);
      written += 3;
    }
    for (; written < rowSize; ++written) out += '\0';
  }
  return out;
}

}  // namespace hostdb

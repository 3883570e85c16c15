#include "webapi/LogColumnText.h"

#include <algorithm>
#include <string_view>

namespace webapi {

std::string logColumnText(std::string text) {
  if (text.find('\0') != std::string::npos) {
    constexpr std::string_view kEscapedNul = "\\u0000";
    std::string escaped;
    escaped.reserve(text.size() +
                    5 * static_cast<size_t>(std::count(text.begin(), text.end(), '\0')));
    for (char c : text) {
      if (c == '\0') escaped += kEscapedNul;
      else escaped += c;
    }
    text = std::move(escaped);
  }
  if (text.size() <= kLogColumnLimitBytes) return text;
  size_t kept = kLogColumnLimitBytes;
  // Never end inside a UTF-8 sequence: step back over continuation bytes.
  while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80) --kept;
  const size_t cut = text.size() - kept;
  text.resize(kept);
  text += " [… cortado: " + std::to_string(cut) + " bytes]";
  text.shrink_to_fit();
  return text;
}

}  // namespace webapi

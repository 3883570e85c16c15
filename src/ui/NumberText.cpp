/*
 * Converts between stored values and typed text; read rewrites a decimal comma to a point, then
 * lets from_chars parse the result.
 */
#include "ui/NumberText.h"

#include "db/Variant.h"

#include <charconv>
#include <cmath>
#include <string>

namespace ui {

QString NumberText::show(const db::Variant& value) {
  QString text = QString::fromStdString(value.toString());
  if (value.type() == db::VariantType::Float) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

std::optional<double> NumberText::read(const QString& typed) {
  std::string s = typed.trimmed().toStdString();
  if (s.empty()) return std::nullopt;
  const size_t comma = s.find(',');
  // Without a comma a point is the decimal mark, so "1.234" reads as 1.234, not 1234.
  if (comma != std::string::npos) {
    if (s.find(',', comma + 1) != std::string::npos) return std::nullopt;
    // Points before the comma group thousands ("1.234,5"): three digits after each.
    std::string whole;
    for (size_t i = 0; i < comma; ++i) {
      if (s[i] != '.') {
        whole += s[i];
        continue;
      }
      // In "1.234,5" the point is at 1 and the next mark at 5, a distance of 4. "1.23,5" gives 3
      // and is refused.
      const size_t next = s.find_first_of(".,", i + 1);
      if (next - i != 4) return std::nullopt;
    }
    if (s.find('.', comma) != std::string::npos) return std::nullopt;
    s = whole + "." + s.substr(comma + 1);
  }
  const char* begin = s.data();
  const char* end = s.data() + s.size();
  // from_chars does not accept a leading plus.
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
  // The whole text must be used up, so "7,5kg" and "1e5" are refused, as are "inf" and "nan".
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString NumberText::unreadableMessage() {
  return QStringLiteral("Número inválido. Digite, por exemplo, 7,5.");
}

}  // namespace ui

#include "ui/NumberText.h"

#include "db/Variant.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace ui {
namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

QString NumberText::show(const db::Variant& value) {
  QString text = QString::fromStdString(value.toString());
  if (value.type() == db::VariantType::Float) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

std::optional<std::string> NumberText::plain(const QString& typed) {
  const std::string s = typed.trimmed().toStdString();
  std::string out;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  // The whole part: a run of digits, or groups of three after a first group of one to three.
  size_t group = 0;
  bool grouped = false;
  for (; i < s.size() && s[i] != ','; ++i) {
    if (isDigit(s[i])) {
      out += s[i];
      ++group;
    } else if (s[i] == '.' && group > 0 && (grouped ? group == 3 : group <= 3)) {
      grouped = true;
      group = 0;
    } else {
      return std::nullopt;
    }
  }
  if (group == 0 || (grouped && group != 3)) return std::nullopt;
  if (i == s.size()) return out;
  // The decimals after the comma: digits only, at least one.
  out += '.';
  const size_t decimals = ++i;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return std::nullopt;
    out += s[i];
  }
  if (i == decimals) return std::nullopt;
  return out;
}

std::optional<double> NumberText::read(const QString& typed) {
  const std::optional<std::string> text = plain(typed);
  if (!text) return std::nullopt;
  double value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

QString NumberText::unreadableMessage() {
  return QStringLiteral("Número inválido. Digite, por exemplo, 7,5.");
}

}  // namespace ui

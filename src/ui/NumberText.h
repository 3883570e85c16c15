#pragma once
// Numbers as the plant writes them in its windows: a decimal comma and no thousands grouping
// ("7,5"). Reading follows the one grammar of every number a person types, in every window and
// in the filter builder: an optional sign, digits, optionally in groups of three separated by
// "." ("1.440"), then optionally "," and decimals ("1.234,5"). A point is never a decimal point,
// so "2.5" and "1.44" are refused rather than read as something else. Statements and stored
// values are not affected: this is only what a control shows and how it reads what was typed.

#include <QString>

#include <optional>
#include <string>

namespace db {
class Variant;
}

namespace ui {

class NumberText {
public:
  // A floating-point value with the decimal comma; any other value as its usual text.
  static QString show(const db::Variant& value);
  // The number typed, or nothing when it does not follow the grammar.
  static std::optional<double> read(const QString& typed);
  // The number typed written plainly, with a decimal point and no grouping ("1.234,5" gives
  // "1234.5"), exactly as typed otherwise; nothing when it does not follow the grammar.
  static std::optional<std::string> plain(const QString& typed);
  // What a control says about a text it cannot read as a number.
  static QString unreadableMessage();
};

}  // namespace ui

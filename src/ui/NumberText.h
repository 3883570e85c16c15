#pragma once
// Numbers as the plant writes them in its windows: a decimal comma and no thousands grouping
// ("7,5"). Reading accepts what people type: "2,5", "2.5", "-3", "1.234,5" (a point before a
// comma groups thousands). Statements and stored values are not affected: this is only what a
// control shows and how it reads what was typed.

#include <QString>

#include <optional>

namespace db {
class Variant;
}

namespace ui {

class NumberText {
public:
  // A floating-point value with the decimal comma; any other value as its usual text.
  static QString show(const db::Variant& value);
  // The number typed, or nothing when it cannot be read as one.
  static std::optional<double> read(const QString& typed);
  // What a control says about a text it cannot read as a number.
  static QString unreadableMessage();
};

}  // namespace ui

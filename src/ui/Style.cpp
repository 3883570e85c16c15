#include "ui/Style.h"

namespace ui::style {

QFont windowFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QFont buttonFont() {
  QFont font = windowFont();
  font.setBold(true);
  return font;
}

}  // namespace ui::style

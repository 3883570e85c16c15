#include "ui/Style.h"

namespace ui::style {

QFont windowFont() {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  // Plain left-to-right placing of the glyphs, as the host's own text output does: shaping
  // (kerning, ligatures) is kept for scripts that need it, and a grid paints in half the time.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

QFont buttonFont() {
  QFont font = windowFont();
  font.setBold(true);
  return font;
}

}  // namespace ui::style

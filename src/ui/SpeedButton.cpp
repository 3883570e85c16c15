/*
 * Gives a tool button the fixed size, bold font and navy text of the toolbar, and remembers its
 * glyph and hint.
 */
#include "ui/SpeedButton.h"

#include "ui/Style.h"

#include <algorithm>

namespace ui {

SpeedButton::SpeedButton(const QString& name, const QString& caption, Glyph glyph, QWidget* parent)
    : QToolButton(parent) {
  setObjectName(name);
  setText(caption);
  setAutoRaise(true);           // flat: the frame shows only under the mouse
  setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(20, 20));
  setFont(style::buttonFont());
  QPalette pal = palette();
  pal.setColor(QPalette::ButtonText, style::navy);
  pal.setColor(QPalette::WindowText, style::navy);
  setPalette(pal);
  setFixedSize(style::buttonWidth, style::buttonHeight);
  setGlyph(glyph);
}

void SpeedButton::fitCaption() {
  QString caption = text();
  caption.remove(QLatin1Char('&'));
  constexpr int kMargins = 12;
  // The "&" is left out of the measure. A 70-pixel caption gives 82, while a 40-pixel one gives 52
  // and keeps the standard 65.
  setFixedWidth(std::max(style::buttonWidth, fontMetrics().horizontalAdvance(caption) + kMargins));
}

void SpeedButton::setHint(const QString& hint, bool showHint) {
  // Kept even when it is not shown, so hint() still returns it.
  hint_ = hint;
  setToolTip(showHint ? hint : QString());
}

void SpeedButton::setGlyph(Glyph glyph) {
  glyph_ = glyph;
  setIcon(glyphIcon(glyph));
}

}  // namespace ui

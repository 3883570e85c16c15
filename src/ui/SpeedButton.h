#pragma once
// A flat toolbar button with its glyph above a navy bold caption (the host's speed button).
// The caption may carry an "&" mnemonic; the hint becomes the tool tip when hints are shown.

#include "ui/Glyphs.h"

#include <QToolButton>

namespace ui {

class SpeedButton : public QToolButton {
  Q_OBJECT
public:
  SpeedButton(const QString& name, const QString& caption, Glyph glyph, QWidget* parent = nullptr);

  void setHint(const QString& hint, bool showHint = true);
  QString hint() const { return hint_; }
  void setGlyph(Glyph glyph);
  Glyph glyph() const { return glyph_; }
  // Widens the button to its whole caption: for buttons of our own whose caption is longer than
  // the framework's button width (the framework's own keep their designed size).
  void fitCaption();

private:
  QString hint_;
  Glyph glyph_ = Glyph::None;
};

}  // namespace ui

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

private:
  QString hint_;
  Glyph glyph_ = Glyph::None;
};

}  // namespace ui

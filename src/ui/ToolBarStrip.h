#pragma once
// The white toolbar strip across the top of every window of the framework: `Panel_ToolBar` holds
// a spacer (`Panel_TopToolBar`), the button row (`ToolBar1`) and the rule under it
// (`Bevel_Panel`). Buttons, separators and dividers are added left to right.

#include "ui/Glyphs.h"
#include "ui/SpeedButton.h"

#include <QFrame>

class QHBoxLayout;

namespace ui {

class ToolBarStrip : public QFrame {
  Q_OBJECT
public:
  explicit ToolBarStrip(QWidget* parent, const QString& toolBarName = QStringLiteral("ToolBar1"));

  SpeedButton* addButton(const QString& name, const QString& caption, Glyph glyph,
                         const QString& hint = {}, bool showHint = true);
  QWidget* addSeparator(const QString& name, int width);    // blank space
  QWidget* addDivider(const QString& name, int width = 8);  // a thin vertical line
  void addStretch();

  QFrame* Panel_TopToolBar = nullptr;
  QWidget* ToolBar1 = nullptr;
  QFrame* Bevel_Panel = nullptr;

private:
  QHBoxLayout* row_ = nullptr;
};

}  // namespace ui

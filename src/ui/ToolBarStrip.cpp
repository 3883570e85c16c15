/*
 * Builds a fixed-height white strip of three stacked parts and fills its middle row with buttons
 * and gaps. The constructor ends that row with a stretch, and the add methods insert just before
 * it, which keeps the items packed to the left in the order of the calls. New widgets are children
 * of the strip or its row, so Qt deletes them with it.
 */
#include "ui/ToolBarStrip.h"

#include "ui/SpeedButton.h"
#include "ui/Style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {
namespace {

void paintWhite(QWidget* w) {
  // Without auto-fill a plain child widget does not paint its palette's window colour.
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, style::white);
  w->setPalette(pal);
}

}  // namespace

ToolBarStrip::ToolBarStrip(QWidget* parent, const QString& toolBarName) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel_ToolBar"));
  paintWhite(this);
  setFrameShape(QFrame::NoFrame);
  // 5 for the spacer, 46 for the row and 3 for the rule give 54, the sum of the three fixed
  // heights below.
  setFixedHeight(style::panelToolBarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Panel_TopToolBar = new QFrame(this);
  Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
  paintWhite(Panel_TopToolBar);
  Panel_TopToolBar->setFixedHeight(style::topSpacer);
  column->addWidget(Panel_TopToolBar);

  ToolBar1 = new QWidget(this);
  ToolBar1->setObjectName(toolBarName);
  paintWhite(ToolBar1);
  ToolBar1->setFixedHeight(style::toolBarHeight);
  row_ = new QHBoxLayout(ToolBar1);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(0);
  auto* separator = new QWidget(ToolBar1);
  separator->setObjectName(QStringLiteral("Panel_Separator_1"));
  separator->setFixedWidth(1);
  paintWhite(separator);
  row_->addWidget(separator);
  row_->addStretch(1);
  column->addWidget(ToolBar1);

  Bevel_Panel = new QFrame(this);
  Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
  Bevel_Panel->setFrameShape(QFrame::HLine);
  Bevel_Panel->setFrameShadow(QFrame::Sunken);
  Bevel_Panel->setFixedHeight(style::bevelHeight);
  column->addWidget(Bevel_Panel);
}

SpeedButton* ToolBarStrip::addButton(const QString& name, const QString& caption, Glyph glyph,
                                     const QString& hint, bool showHint) {
  auto* button = new SpeedButton(name, caption, glyph, ToolBar1);
  button->setHint(hint, showHint);
  row_->insertWidget(row_->count() - 1, button);  // before the closing stretch
  return button;
}

QWidget* ToolBarStrip::addSeparator(const QString& name, int width) {
  auto* gap = new QWidget(ToolBar1);
  gap->setObjectName(name);
  gap->setFixedWidth(width);
  row_->insertWidget(row_->count() - 1, gap);
  return gap;
}

QWidget* ToolBarStrip::addDivider(const QString& name, int width) {
  auto* holder = new QWidget(ToolBar1);
  holder->setObjectName(name);
  holder->setFixedWidth(width);
  auto* lay = new QHBoxLayout(holder);
  // The 6-pixel margins leave 34 of the row's 46 pixels for the line.
  lay->setContentsMargins(0, 6, 0, 6);
  auto* line = new QFrame(holder);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  lay->addWidget(line, 0, Qt::AlignHCenter);
  row_->insertWidget(row_->count() - 1, holder);
  return holder;
}

// Has the same factor as the closing stretch, so the two share the free width: with 200 pixels
// spare, items added later start 100 further right.
void ToolBarStrip::addStretch() { row_->insertStretch(row_->count() - 1, 1); }

}  // namespace ui

#include "forms/GlobalForm5.h"

#include "ui/Style.h"
#include "ui/ToolBarStrip.h"

#include <QVBoxLayout>

namespace forms {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("F_Global_Form5"));
  setWindowTitle(QStringLiteral("<Inserir um Título>"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ui::style::white);
  setPalette(pal);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(this);
  Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
  ToolBar1 = Panel_ToolBar->ToolBar1;
  Bevel_Panel = Panel_ToolBar->Bevel_Panel;
  column->addWidget(Panel_ToolBar);
  // The area under the strip takes the rest of the window, also while it is still empty.
  auto* clientArea = new QWidget(this);
  clientArea->setObjectName(QStringLiteral("ClientArea"));
  clientArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  clientLayout_ = new QVBoxLayout(clientArea);
  clientLayout_->setContentsMargins(0, 0, 0, 0);
  clientLayout_->setSpacing(0);
  column->addWidget(clientArea, 1);

  setBorder(ui::BorderStyle::Single, true, true);
  // The client area the host's layout gives, plus the taller toolbar strip of ours.
  setClientSize(398, 210 + ui::style::panelToolBarHeight - 37);
}

}  // namespace forms

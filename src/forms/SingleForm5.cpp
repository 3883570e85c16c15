/*
 * Adds one way out and Enter navigation to the base form. The Esc menu item clicks B_Sair, whose
 * handler closes the window, so both routes share B_SairClick. The other form events pass to the
 * base class first.
 */
#include "forms/SingleForm5.h"

#include "ui/EnterKeyNavigation.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QAction>
#include <QCoreApplication>

namespace forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("F_Single_Form5"));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                    ui::Glyph::Exit, QStringLiteral("Fechar a tela"));
  B_Sair->setFixedWidth(65);
  connect(B_Sair, &QAbstractButton::clicked, this, ui::guarded([this] { B_SairClick(); }));

  PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
  Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              QKeySequence(Qt::Key_Escape));
  connect(Sair1, &QAction::triggered, this, ui::guarded([this] { Sair1Click(); }));
  setPopupMenu(PopupMenu3);

  // FormKeyPress handles Enter for the form as a whole, whichever field has the focus.
  setKeyPreview(true);
  // Sizeable, with the system menu and minimise only: the window cannot be maximised.
  setBorder(ui::BorderStyle::Sizeable, true, false);
}

void TF_Single_Form5::FormCreate() {
  TF_Global_Form5::FormCreate();
  // Runs pending events before returning, so other handlers may execute while a derived FormCreate
  // is still in progress.
  QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() { TF_Global_Form5::FormShow(); }

void TF_Single_Form5::FormDestroy() { TF_Global_Form5::FormDestroy(); }

void TF_Single_Form5::FormKeyPress(QKeyEvent* event, bool& swallow) {
  TF_Global_Form5::FormKeyPress(event, swallow);
  // Only ever sets swallow to true, so a key already swallowed by the base class stays swallowed.
  if (ui::enterKeyNavigation(*this, event, /*memoException=*/true)) swallow = true;
}

void TF_Single_Form5::B_SairClick() { close(); }

// Clicking a disabled button does nothing, so disabling B_Sair also disables Esc.
void TF_Single_Form5::Sair1Click() { B_Sair->click(); }

}  // namespace forms

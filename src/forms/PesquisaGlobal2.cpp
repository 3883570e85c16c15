/*
 * Configures the shared field search as variant two, passing Open through with an empty order
 * field and sending the search button to runSearch.
 */
#include "forms/PesquisaGlobal2.h"

#include "ui/HandlerGuard.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace forms {

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : FieldSearchDialog(parent, Variant::Two) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
  setKeyPreview(true);
  setClientSize(705, 440);
}

db::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style) {
  return openDialog(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::FormShow() {
  FieldSearchDialog::FormShow();
  // Asks whether the box would show within this dialog, which holds even before the dialog itself
  // is on screen; a hidden or disabled box gets no focus.
  if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
    Word_Search->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick() { runSearch(); }

}  // namespace forms

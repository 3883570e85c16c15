/*
 * Configures the field search as variant five, which adds a caller-chosen order field, hides row
 * identifiers and confirms a search with a single match by itself.
 */
#include "forms/PesquisaGlobal5.h"

#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace forms {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : FieldSearchDialog(parent, Variant::Five) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  setClientSize(540, 438);
  setCentredOnScreen(false);
  Word_Search->setFocus(Qt::OtherFocusReason);
}

db::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                     int DefaultOperator, pgStyle Style,
                                     const std::string& OrderField) {
  return openDialog(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::FormShow() {
  FieldSearchDialog::FormShow();
  // Selecting the old text lets the next keystroke replace it.
  if (focusSearchOnShow_) {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
  } else {
    DBGrid1->setFocus(Qt::OtherFocusReason);
  }
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
  FieldSearchDialog::QueryAfterOpen();
  // Repeated after each open, comparing without regard to case, so ROWID stays available in the
  // query but out of sight.
  for (int i = 0; i < DBGrid1->columnCount(); ++i)
    if (DBGrid1->column(i).fieldName.toUpper() == QStringLiteral("ROWID"))
      DBGrid1->setColumnVisible(i, false);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
  // The search must finish first, since the count decides what follows. With no match nothing is
  // confirmed and the user can search again.
  runSearch();
  // One match is the answer; with several the user picks, starting from the first.
  if (Query.recordCount() == 1) B_OK->click();
  else if (Query.recordCount() > 1) Query.first();
}

}  // namespace forms

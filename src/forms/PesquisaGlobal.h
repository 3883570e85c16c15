#pragma once
// TF_PesquisaGlobal: the pick-list dialog of variant 1. The caller writes its own statement into
// Query, with a parameter ":WordSearch" when the search panel is wanted, sets ResultField and
// WordSearch, and calls Open. The typed word (trimmed, in upper case, with "%" by the chosen
// mode) is bound to that parameter. A title click re-orders the free statement, alternating
// ascending and descending. The library keeps one shared, hidden instance, F_PesquisaGlobal.

#include "forms/SearchDialogBase.h"

#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace forms {

class TF_PesquisaGlobal : public SearchDialogBase {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "Conteúdo"
  QRadioButton* RadioButton2 = nullptr;  // "Iniciado por"
  QRadioButton* RadioButton3 = nullptr;  // "Finalizado por"
  QLineEdit* Word_Search = nullptr;
  QAbstractButton* B_Pesquisa = nullptr;
  QAction* Pesquisar2 = nullptr;

  int ResultField = 1;      // from 1
  bool WordSearch = false;  // show the search panel and bind :WordSearch

  // Shows the dialog; the value of column ResultField of the chosen row, Null on cancel.
  db::Variant Open();
  // Column `index` (from 1) of the row last confirmed with OK; Null when there is none.
  db::Variant GetResults(int index) const;

protected:
  void FormShow() override;
  virtual void B_PesquisaClick();
  void DBGrid1TitleClick(int column) override;

private:
  std::vector<db::Variant> Results;
};

// The shared instance, created and owned by the library's application object.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

}  // namespace forms

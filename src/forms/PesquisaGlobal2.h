#pragma once
// TF_PesquisaGlobal2: the pick-list dialog with a field, an operator and a case mode to search
// by (the resource editor picks an API with it). The library keeps one shared, hidden instance,
// F_PesquisaGlobal2, reused for every lookup.
//
//   db::Variant code = F_PesquisaGlobal2->Open(sql, 1, 2, 2, pgWordSearch);
//   // the chosen row's first column, or Null when the user cancelled

#include "forms/FieldSearchDialog.h"

#include <string>

namespace forms {

class TF_PesquisaGlobal2 : public FieldSearchDialog {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

  // ResultField, DefaultField and DefaultOperator count from 1.
  db::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                   pgStyle Style);

protected:
  void FormShow() override;
  virtual void B_PesquisaClick();
  void searchClick() override { B_PesquisaClick(); }
};

// The shared instance, created and owned by the library's application object.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

}  // namespace forms

#pragma once
// TF_PesquisaGlobal5: the pick-list dialog of variant 5. As variant 2, with the search button
// "&Localizar" on the toolbar (usable once text is typed), an optional initial ordering, ROWID
// columns hidden, and a search that finds exactly one row picks it at once. The library keeps
// one shared, hidden instance, F_PesquisaGlobal5.

#include "forms/FieldSearchDialog.h"

#include <string>

namespace forms {

class TF_PesquisaGlobal5 : public FieldSearchDialog {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

  // ResultField, DefaultField and DefaultOperator count from 1; OrderField may be empty.
  db::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                   pgStyle Style, const std::string& OrderField = {});

  QAbstractButton* B_Localiza() const { return searchButton_; }

protected:
  void FormShow() override;
  void QueryAfterOpen() override;
  virtual void B_LocalizaClick();
  void searchClick() override { B_LocalizaClick(); }
};

// The shared instance, created and owned by the library's application object.
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

}  // namespace forms

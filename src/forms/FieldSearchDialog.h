#pragma once
// The design shared by search dialogs 2 and 5: the caller's statement is wrapped as
// "SELECT * FROM ( ... )" with the WHERE and ORDER BY markers after it; the user picks a field,
// an operator and a case mode and types a value, and a search rewrites the condition between the
// markers (the value always as a quoted text literal). A title click replaces the ordering.

#include "forms/SearchDialogBase.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace forms {

class FieldSearchDialog : public SearchDialogBase {
  Q_OBJECT
public:
  QComboBox* ComboBox1 = nullptr;  // the statement's field names
  QComboBox* ComboBox2 = nullptr;  // the operators
  QLineEdit* Word_Search = nullptr;
  QRadioButton* RadioMaiuscula = nullptr;
  QRadioButton* RadioMinuscula = nullptr;
  QRadioButton* RadioIdentico = nullptr;
  // Declared by both variants; their Open takes arguments instead.
  int ResultField = 1;
  bool WordSearch = false;

  // The comparison part of a search condition (see StatementClauses.h).
  static std::string Predicado(const std::string& operador, const std::string& valor);

protected:
  enum class Variant { Two, Five };
  FieldSearchDialog(QWidget* parent, Variant variant);

  // Builds the statement, opens it, prepares the search panel, shows the dialog modally and
  // returns the chosen row's column `resultField` (Null on cancel or an empty list).
  db::Variant openDialog(const std::string& sql, int resultField, int defaultField,
                         int defaultOperator, pgStyle style, const std::string& orderField);

  // Rewrites the condition from the search controls and reopens the query.
  void runSearch();
  // The variant's search handler (B_PesquisaClick or B_LocalizaClick), run by the search button.
  virtual void searchClick() = 0;
  void DBGrid1TitleClick(int column) override;

  QAbstractButton* searchButton_ = nullptr;
  // Variant 5: showing focuses the search text (with the search panel) or the grid.
  bool focusSearchOnShow_ = false;

private:
  Variant variant_;
};

}  // namespace forms

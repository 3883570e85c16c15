#pragma once
// TF_FiltroGlobal2: the "Filtro" dialog of every browse window. The user composes criteria rows
// (connector, field, operator, one or two values); on OK the rows become a WHERE block between the
// main query's markers, the statement is tried against the database under a false condition, and
// only a statement the database accepts replaces the main query's, which is then opened again with
// the same parameter values. The criteria are built and tried when OK is pressed: a refused one
// is said, its row marked, and the dialog stays open with every row as typed. Enter moves to the
// next control. The browse window creates the dialog for one use, fills its criteria from its
// memory before Filtro and copies them back when OK() is true.

#include "forms/FilterCriteria.h"
#include "forms/FilterDialog.h"
#include "forms/FilterStatement.h"
#include "forms/StatementClauses.h"

#include "db/Query.h"
#include "db/Variant.h"
#include "ui/Form.h"

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;

namespace ui {
class SpeedButton;
class ToolBarStrip;
}  // namespace ui

namespace forms {

class FiltroCtrlGrid;

class TF_FiltroGlobal2 : public ui::Form, public FilterDialog {
  Q_OBJECT
public:
  explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
  ~TF_FiltroGlobal2() override;

  // --- FilterDialog ----------------------------------------------------------------------------
  FilterCriteria& Q_Criterio() override { return criterios_; }
  void setFieldTitles(std::vector<std::pair<std::string, std::string>> titles) override {
    titles_ = std::move(titles);
  }
  // Runs the dialog modally; when the user confirms criteria the database accepts, rewrites and
  // reopens MTable. The outcome is left in OK().
  void Filtro(db::Query& MTable) override;
  bool OK() const override { return OK_; }
  ui::Form* form() override { return this; }

  // --- Components ------------------------------------------------------------------------------
  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  ui::SpeedButton* B_OK = nullptr;
  ui::SpeedButton* B_Cancela = nullptr;
  QLabel* Label5 = nullptr;  // "Critério de Seleção"
  QLabel* Label1 = nullptr;  // "Campo"
  QLabel* Label2 = nullptr;  // "Operador"
  QLabel* Label3 = nullptr;  // "Valor"
  QWidget* DBNavigator1 = nullptr;
  QToolButton* nbInsert = nullptr;
  QToolButton* nbDelete = nullptr;
  FiltroCtrlGrid* DBCtrlGrid1 = nullptr;
  db::Query QryTeste;

protected:
  virtual void B_OKClick();
  virtual void B_CancelaClick();
  virtual void DBEdit1Click(int row);
  virtual void DBEdit2Click(int row);
  virtual void DBComboBox2Change(int row);
  virtual void Q_CriterioAfterInsert(int row);
  // Whether the database accepts the statement (run under a false condition, returning no row).
  bool TestaCriterio(const SqlLines& lines, bool hasCriteria);
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;

private:
  void buildLayout();
  void applyValueStates(int row);
  // Builds and tries the statement of the rows on screen. A refusal is told, its row marked
  // and nothing returned.
  std::optional<FilterStatement::Result> statementOfRows();
  // The first row whose condition the database refuses (-1: none, or the statement without
  // any row is refused already).
  int refusedRow(const std::vector<CriterioRow>& rows);

  FilterCriteria criterios_;
  // The main query's parameter values by position (unset ones stay unset).
  std::vector<std::optional<db::Variant>> ParametersValues;
  std::string CampoDefault;
  bool OK_ = false;
  std::vector<std::pair<std::string, std::string>> titles_;
  // What Filtro works on while the dialog shows, and the statement OK accepted.
  SqlLines working_;
  FilterStatement::Fields fields_;
  std::optional<FilterStatement::Result> accepted_;
};

}  // namespace forms

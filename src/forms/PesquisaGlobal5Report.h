#pragma once
// TF_PesquisaGlobal5Report: the lookup dialog for report filters. Like search dialog 5 it lists
// the rows of a caller's statement and narrows them by a typed word, but it can return several
// rows at once (ticked in the "SEL" column, or all, none or the inverse at a click), it can
// narrow the list by an active-flag column (active, inactive or both, inactive rows in red), and
// it returns the chosen values as texts. The library keeps one shared hidden instance,
// F_PesquisaGlobal5Report.
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM ...";
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   if (auto codes = F_PesquisaGlobal5Report->Open()) ...   // nothing when the user cancelled
//
// With several rows allowed, the statement's first column must be "SEL" holding 0 or 1; ticking
// changes only the dialog's cached rows, never the database. The parameters go back to their
// defaults after every lookup.

#include "forms/SearchDialogBase.h"  // pgStyle

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/Form.h"
#include "ui/QueryTableModel.h"

#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace ui {
class DbGrid;
class PopupMenu;
class SpeedButton;
class ToolBarStrip;
}  // namespace ui

namespace forms {

// The calling parameters of a lookup.
struct TParametrosPesquisa {
  std::string Sql;
  int ResultField = 1;  // the returned column, counting the data columns from 1 ("SEL" not counted)
  int DefaultField = 2;          // the search column preselected, from 1
  int DefaultOperator = 3;       // the operator preselected, from 1 ("Contendo")
  std::string nomeCampoAtivo;    // the active-flag column (1 active, 0 inactive); empty for none
  pgStyle Style = pgWordSearch;  // not read by this dialog
  bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public ui::Form {
  Q_OBJECT
public:
  explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
  ~TF_PesquisaGlobal5Report() override;

  TParametrosPesquisa parametrosPesquisa;

  // Shows the dialog for the parameters set by the caller. Returns the chosen values as texts (a
  // null value as empty text), or nothing when the user cancels. Failures reset the parameters
  // and pass on.
  std::optional<std::vector<std::string>> Open();

  // --- Components ------------------------------------------------------------------------------
  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  ui::SpeedButton* B_OK = nullptr;
  ui::SpeedButton* B_Cancela = nullptr;
  ui::SpeedButton* B_Localiza = nullptr;
  ui::SpeedButton* B_Tabela = nullptr;  // hidden
  QFrame* Panel1 = nullptr;
  QComboBox* ComboBox1 = nullptr;  // the searchable columns
  QComboBox* ComboBox2 = nullptr;  // the operators
  QLineEdit* Word_Search = nullptr;
  QFrame* pnlAtivo = nullptr;
  QCheckBox* chkAtivos = nullptr;
  QCheckBox* chkInativos = nullptr;
  QRadioButton* RadioMaiuscula = nullptr;
  QRadioButton* RadioMinuscula = nullptr;
  QRadioButton* RadioIdentico = nullptr;
  // The view: the tick column first, the statement's columns, the hidden active-flag column last.
  ui::DbGrid* cxGrid1DBTableView1 = nullptr;
  db::Query Query;
  db::UpdateSql UPD_Query;  // no statements: ticks stay in the cache
  db::DataSource DataSource1;
  QFrame* pnlMultiplasSelecao = nullptr;
  QToolButton* b_SelecionarTodos = nullptr;
  QToolButton* b_DesmarcarTodos = nullptr;
  QToolButton* b_InverterSelecao = nullptr;
  ui::PopupMenu* PopupMenu1 = nullptr;
  QAction* Pesquisar1 = nullptr;
  QAction* OK1 = nullptr;
  QAction* Cancela1 = nullptr;
  ui::PopupMenu* PopupMenu2 = nullptr;
  QAction* Localizar1 = nullptr;

  // The view's columns by role.
  int grdColunSelecionado() const { return 0; }
  int grdAtivo() const;

protected:
  void FormCreate() override;
  void FormShow() override;
  void FormCloseQuery(bool& canClose) override;

  virtual void B_OKClick();
  virtual void B_CancelaClick();
  virtual void B_LocalizaClick();
  virtual void chkAtivosClick();
  virtual void chkInativosClick();
  virtual void cxGrid1DBTableView1DblClick();
  virtual void b_SelecionarTodosClick();
  virtual void b_DesmarcarTodosClick();
  virtual void b_InverterSelecaoClick();
  virtual void cxGrid1DBTableView1CustomDrawCell(int row, int column,
                                                 ui::QueryTableModel::CellStyle& style);

private:
  enum class Tick { All, None, Invert };
  std::optional<std::vector<std::string>> runLookup();
  void LimpaParametros();
  void MontaSql();
  void bindColumns(bool multi);
  void fitColumns(int searchableColumns);
  void setTicks(Tick tick);
  std::vector<std::string> chosenValues();
  void buildLayout();
  void buildMenus();
};

// The shared instance, created and owned by the library's application object.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

}  // namespace forms

#pragma once
// TF_EntryGrid5: the base of every browse window. It shows the rows of one main query (usually in
// a grid that the descendant lays out under the toolbar) with a toolbar to create, change,
// delete, find, filter, print and close, and popup-menu twins with their shortcuts (Ins,
// Alt+Enter, Ctrl+Del, Ctrl+F, Ctrl+P, Alt+F4).
//
// The base reads the user's permissions when the window is shown, keeps the toolbar buttons in
// step with the main query (Ativa_Desativa_Botoes), re-orders a grid's query by a clicked title,
// remembers the last filter criteria while the window is open, and prints the shown grid.
// A descendant supplies MainTable's statement and UPD_MainTable, binds B_Novo, and overrides the
// virtual handlers it extends, calling the base first.

#include "forms/FilterCriteria.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "ui/Form.h"

#include <QVBoxLayout>

#include <string>
#include <vector>

class QAction;
class QFrame;

namespace ui {
class DbGrid;
class PopupMenu;
class SiLang;
class SpeedButton;
class ToolBarStrip;
}  // namespace ui

namespace forms {

class TF_EntryGrid5 : public ui::Form {
  Q_OBJECT
public:
  explicit TF_EntryGrid5(QWidget* parent = nullptr);
  ~TF_EntryGrid5() override;

  // --- Components ------------------------------------------------------------------------------
  QFrame* Template_Panel1 = nullptr;
  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  QFrame* Panel_TopToolBar = nullptr;
  QWidget* ToolBar1 = nullptr;
  QFrame* Bevel_Panel = nullptr;
  QWidget* Template_Separator1 = nullptr;
  ui::SpeedButton* B_Novo = nullptr;
  ui::SpeedButton* B_Altera = nullptr;
  ui::SpeedButton* B_Exclui = nullptr;
  QWidget* Template_Separator2 = nullptr;
  ui::SpeedButton* B_Localiza = nullptr;
  ui::SpeedButton* B_Pesquisa_Principal = nullptr;
  ui::SpeedButton* B_Filtro = nullptr;
  ui::SpeedButton* B_Print = nullptr;
  QWidget* Template_Separator3 = nullptr;
  ui::SpeedButton* B_Sair = nullptr;

  ui::PopupMenu* PopupMenu1 = nullptr;
  QAction* Novo1 = nullptr;
  QAction* Altera1 = nullptr;
  QAction* Exclui1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Filtro1 = nullptr;
  QAction* Imprime1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Sair1 = nullptr;

  db::Query MainTable;
  db::UpdateSql UPD_MainTable;
  db::DataSource DS_MainTable;
  // The last confirmed filter criteria, kept while the window is open.
  FilterCriteria Q_Criterio_Filtro2;
  ui::SiLang* siLang_F_EntryGrid5 = nullptr;

  // --- Fields used by printing ---------------------------------------------------------------
  // The first of these that is set is the grid that "Imprime" prints.
  ui::DbGrid* Grid = nullptr;          // shown as the platform's data grid
  ui::DbGrid* cxGridTV = nullptr;      // shown as a table view
  ui::DbGrid* cxGridBandTV = nullptr;  // shown as a banded table view (prints visible columns)
  std::vector<std::string> ReportFields;
  std::string Log_Kovra;

  // Applies the button rules to the main query's current state. Descendants call it after
  // changing MainTable.
  void Ativa_Desativa_Botoes();

  // The permissions read when the window was last shown.
  bool noInsert() const { return NO_Insert; }
  bool noUpdate() const { return NO_Update; }
  bool noDelete() const { return NO_Delete; }

  // The listing title: the translated prefix followed by the window's caption.
  QString listingTitle() const;

protected:
  // The area under the toolbar, where the descendant puts its grid and panels.
  QVBoxLayout* clientLayout() const { return clientLayout_; }

  void FormCreate() override;
  void FormShow() override;
  void FormClose(ui::CloseAction& action) override;
  void FormDestroy() override;
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;

  virtual void B_NovoClick() {}
  virtual void B_AlteraClick() {}
  virtual void B_ExcluiClick() {}
  virtual void B_LocalizaClick();
  virtual void B_FiltroClick();
  virtual void B_PrintClick();
  virtual void B_SairClick();

  virtual void MainTableAfterOpen();
  virtual void MainTableAfterPost();
  virtual void MainTableAfterDelete();

  // Orders the query behind a data grid by the clicked column, ascending.
  virtual void CliqueTitulo(ui::DbGrid& grid, int column);
  // Orders the query behind a table view by the view's focused column, descending when that
  // column is shown ascending, otherwise ascending.
  virtual void CliqueTituloCxGrid(ui::DbGrid& pGrid, int column);

private:
  void buildToolbar();
  void buildMenu();
  void buildTranslations();
  void orderBy(db::Query& query, const std::string& field, const std::string& direction);

  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
  QVBoxLayout* clientLayout_ = nullptr;
};

}  // namespace forms

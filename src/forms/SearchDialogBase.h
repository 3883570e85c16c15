#pragma once
// What the three pick-list dialogs share ("Pesquisa "): the toolbar with OK and Cancel, a search
// panel, a read-only grid over the dialog's Query whose columns follow the query's fields, and the
// popup menus (F3 searches, Enter in the grid picks the current row, Esc cancels, Enter in the
// search controls searches and moves to the grid). Each variant adds its search controls and
// decides how a search and a title click change the statement.

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/Variant.h"
#include "ui/Form.h"

class QAbstractButton;
class QAction;
class QFrame;
class QVBoxLayout;

namespace ui {
class DbGrid;
class PopupMenu;
class SpeedButton;
class ToolBarStrip;
}  // namespace ui

namespace forms {

// With or without the search panel.
enum pgStyle { pgSingle, pgWordSearch };

class SearchDialogBase : public ui::Form {
  Q_OBJECT
public:
  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  QFrame* Panel_TopToolBar = nullptr;
  QWidget* ToolBar = nullptr;  // "ToolBar1", or "ToolBar2" in variant 5
  QFrame* Bevel_Panel = nullptr;
  ui::SpeedButton* B_OK = nullptr;
  ui::SpeedButton* B_Cancela = nullptr;
  ui::SpeedButton* B_Tabela = nullptr;  // hidden
  QFrame* Panel1 = nullptr;
  ui::DbGrid* DBGrid1 = nullptr;
  db::Query Query;
  db::DataSource DataSource1;
  ui::PopupMenu* PopupMenu1 = nullptr;
  QAction* Pesquisar1 = nullptr;
  QAction* OK1 = nullptr;
  QAction* Cancela1 = nullptr;
  ui::PopupMenu* PopupMenu2 = nullptr;
  QWidget* TableForm = nullptr;  // not used

  ~SearchDialogBase() override;

protected:
  SearchDialogBase(QWidget* parent, const QString& toolBarName);

  // Builds the popup menus once the variant's search button exists. PopupMenu2's one item
  // (shortcut Enter) clicks the search button and then puts the focus on the grid.
  void buildMenus(QAbstractButton* searchButton, const QString& searchCaption, QWidget* popup2Owner,
                  const QString& popup2ItemName, const QString& popup2Caption, bool windowMenu);

  QVBoxLayout* contentLayout() const { return contentLayout_; }

  // The value of column `resultField` (from 1) of the current row; Null when the list is
  // empty or the column does not exist.
  db::Variant columnValue(int resultField);

  virtual void B_OKClick();
  virtual void B_CancelaClick();
  virtual void QueryAfterOpen();
  virtual void DBGrid1TitleClick(int column) = 0;

private:
  void syncGridColumns();
  QVBoxLayout* contentLayout_ = nullptr;
};

}  // namespace forms

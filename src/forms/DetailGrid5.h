#pragma once
// TF_DetailGrid5: the base of every record editor, the modal window in which one row of a browse
// window's main query is created, changed, shown or deleted. A descendant lays out data-aware
// controls bound to the browse window's data source, so the user edits that window's current row
// in place.
//
// The browse window creates an editor, calls one entry operation with its MainTable, and frees
// the editor when the call returns:
//   NovoRegistro(q)      a new row (Ins in the editor saves it and starts another)
//   AlteraRegistro(q)    change the current row; read-only for users without update permission
//   ExcluiRegistro(q, pergunta, retorno)   delete the current row without showing the window
//   ConsultaRegistro(q)  show the current row with saving switched off
// Saving posts the row, applies the cached updates through the browse window's UPD_MainTable and
// calls OnCommit inside one database transaction; a failure rolls back and leaves the row in edit
// with its change still pending. A save or a deletion commits a transaction the caller had in
// progress too, as the host's save routines do.

#include "ui/Dialogs.h"
#include "ui/Form.h"

#include <QVBoxLayout>

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QFrame;

namespace db {
class Query;
}
namespace ui {
class DbGrid;
class PopupMenu;
class SiLang;
class SpeedButton;
class ToolBarStrip;
}  // namespace ui

namespace forms {

// One control whose state the read-only mode changed, to be given back later.
struct TSavedObject {
  QPointer<QObject> SavedObject;
  std::string SavedClass;  // "TSpeedButton", "TMenuItem" or "TDBGrid"
  bool Enabled = false;
  bool ReadOnly = false;
};

class TF_DetailGrid5 : public ui::Form {
  Q_OBJECT
public:
  explicit TF_DetailGrid5(QWidget* parent = nullptr);
  ~TF_DetailGrid5() override;

  // --- Components ------------------------------------------------------------------------------
  ui::ToolBarStrip* Panel_ToolBar = nullptr;
  QFrame* Panel_TopToolBar = nullptr;
  QWidget* ToolBar1 = nullptr;
  QFrame* Bevel_Panel = nullptr;
  QWidget* Template_Separator1 = nullptr;
  ui::SpeedButton* B_Novo = nullptr;
  ui::SpeedButton* B_Grava = nullptr;
  QWidget* Template_Separator2 = nullptr;
  ui::SpeedButton* B_Sair = nullptr;
  ui::PopupMenu* PopupMenu1 = nullptr;
  QAction* Novo1 = nullptr;
  QAction* Grava1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Sair1 = nullptr;
  // For a descendant's detail grid: attach PopupMenu2 to the grid and connect the items.
  ui::PopupMenu* PopupMenu2 = nullptr;
  QAction* Adiciona1 = nullptr;
  QAction* Modifica1 = nullptr;
  QAction* Exclui1 = nullptr;
  ui::SiLang* siLang_F_DetailGrid5 = nullptr;

  // --- Fields ------------------------------------------------------------------------------------
  db::Query* MainTable = nullptr;  // the browse window's main query, given by the entry operation
  ui::ModalResult ButtonResult = ui::ModalResult::None;
  QWidget* FirstTabField = nullptr;
  // Called inside the save or delete transaction after the cached updates were applied and
  // before the commit: false after a save, true after a deletion.
  std::function<void(bool deleting)> OnCommit;
  std::function<void()> OnCancel;
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;

  // --- Entry operations ------------------------------------------------------------------------
  void NovoRegistro(db::Query& MTable);
  void AlteraRegistro(db::Query& MTable);
  void ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno);
  void ConsultaRegistro(db::Query& MTable);

  // --- Operations on the row -------------------------------------------------------------------
  void Novo();
  void Altera();
  void Grava();
  void Cancela();
  // Commits the focused field: the text goes into its field and its exit handler runs once.
  void ExecutaOnExit();
  // ExecutaOnExit before a save: a number that cannot be read is said in a warning box and the
  // person is left on its field to correct it.
  void ExecutaOnExitAntesDeGravar();

  // State of the read-only mode, for the browse window's tests and descendants.
  int savedObjectsCount() const { return SavedObjectsCount; }
  bool showHandlerInstalled() const { return showHandlerInstalled_; }

protected:
  // The area under the toolbar, where the descendant lays out its controls.
  QVBoxLayout* clientLayout() const { return clientLayout_; }

  void FormCreate() override;
  void FormShow() override;
  void FormActivate() override;
  void FormClose(ui::CloseAction& action) override;
  void FormKeyPress(QKeyEvent* event, bool& swallow) override;
  void showEvent(QShowEvent* event) override;

  virtual void B_NovoClick();
  virtual void B_GravaClick();
  virtual void B_SairClick();
  // Orders the query behind a data grid by the clicked column.
  virtual void CliqueTitulo(ui::DbGrid& grid, int column);

private:
  void readPermissions();
  void restoreSavedStates();
  void switchToReadOnly();
  void cancelPendingRow();

  std::vector<TSavedObject> SavedObjects;  // entry 0 stands for the window's show handler
  int SavedObjectsCount = 0;
  bool SaveObjectsNow = false;
  bool showHandlerInstalled_ = true;
  QVBoxLayout* clientLayout_ = nullptr;
};

}  // namespace forms

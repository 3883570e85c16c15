#include "forms/DetailGrid5.h"

#include "forms/StatementClauses.h"
#include "forms/UserPermissions.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "session/DatabaseHelpers.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/EnterKeyNavigation.h"
#include "ui/HandlerGuard.h"
#include "ui/NumberText.h"
#include "ui/PopupMenu.h"
#include "ui/SiLang.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QShowEvent>
#include <QVBoxLayout>

namespace forms {
namespace {

bool editing(const db::Query& q) {
  return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

db::Database& databaseOf(const db::Query& q) { return db::Database::byName(q.databaseName()); }

// Accepts null, so callers can pass a control that was never found. A control on a hidden page is
// not visible and is refused too.
bool canTakeFocus(const QWidget* w) {
  return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("F_DetailGrid5"));
  setWindowTitle(QStringLiteral("F_DetailGrid5"));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(this);
  // These members are shortcuts to widgets that the strip holds, not further widgets.
  Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
  ToolBar1 = Panel_ToolBar->ToolBar1;
  Bevel_Panel = Panel_ToolBar->Bevel_Panel;
  column->addWidget(Panel_ToolBar);
  clientLayout_ = new QVBoxLayout();
  clientLayout_->setContentsMargins(8, 8, 8, 8);
  clientLayout_->setSpacing(6);
  column->addLayout(clientLayout_, 1);

  Template_Separator1 = Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"), 5);
  B_Novo = Panel_ToolBar->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                    ui::Glyph::New, QStringLiteral("Gravar e inserir um registro"));
  B_Grava = Panel_ToolBar->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                     ui::Glyph::Save, QStringLiteral("Gravar e fechar a tela"));
  Template_Separator2 = Panel_ToolBar->addDivider(QStringLiteral("Template_Separator2"), 8);
  B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                    ui::Glyph::Exit, QStringLiteral("Fechar a janela"));
  connect(B_Novo, &QAbstractButton::clicked, this, ui::guarded([this] { B_NovoClick(); }));
  connect(B_Grava, &QAbstractButton::clicked, this, ui::guarded([this] { B_GravaClick(); }));
  connect(B_Sair, &QAbstractButton::clicked, this, ui::guarded([this] { B_SairClick(); }));

  PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
  Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                              QKeySequence(Qt::Key_Insert), B_Novo);
  Grava1 = PopupMenu1->addItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                               QKeySequence(Qt::CTRL | Qt::Key_S), B_Grava);
  N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
  Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              QKeySequence(Qt::Key_Escape), B_Sair);
  setPopupMenu(PopupMenu1);

  PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
  Adiciona1 = PopupMenu2->addItem(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                  QKeySequence(Qt::Key_Insert));
  Modifica1 = PopupMenu2->addItem(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                  QKeySequence(Qt::Key_Return));
  Exclui1 = PopupMenu2->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                QKeySequence(Qt::CTRL | Qt::Key_Delete));

  siLang_F_DetailGrid5 = new ui::SiLang(QStringLiteral("siLang_F_DetailGrid5"), this);
  auto& lang = *siLang_F_DetailGrid5;
  // The button and its menu item get the same three texts, so both change together with the
  // language.
  for (QObject* target : {static_cast<QObject*>(B_Novo), static_cast<QObject*>(Novo1)})
    lang.addCaption(target, QStringLiteral("&Novo"), QStringLiteral("&Nuevo"),
                    QStringLiteral("&New"));
  for (QObject* target : {static_cast<QObject*>(B_Sair), static_cast<QObject*>(Sair1)})
    lang.addCaption(target, QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                    QStringLiteral("E&xit"));
  lang.addCaption(Adiciona1, QStringLiteral("&Adiciona"), QStringLiteral("&Añade"),
                  QStringLiteral("&Adds"));
  lang.addCaption(Exclui1, QStringLiteral("&Exclui"), QStringLiteral("&Borra"),
                  QStringLiteral("&Delete"));
  // ExcluiRegistro and FormClose look these questions up by their ids, so an id must be changed in
  // both places.
  lang.addText(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
               QStringLiteral("Desea borrar el registro?"),
               QStringLiteral("Do you delete record?"));
  lang.addText(QStringLiteral("IDS_1"),
               QStringLiteral("Dados alterados. Deseja gravar o registro?"),
               QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

  setKeyPreview(true);
  setBorder(ui::BorderStyle::Single, /*minimizeButton=*/true, /*maximizeButton=*/false);
  // The height was reckoned with a tool bar of 37. Adding the difference to the real bar height
  // keeps 310 below the bar: a bar of 45 gives 355 in all.
  setClientSize(525, 347 + ui::style::panelToolBarHeight - 37);
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// --- Handlers
// --------------------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate() {
  ui::Form::FormCreate();
  // Empty callbacks stand in until a caller sets its own. OnCommit receives true for a deletion
  // and false for a save.
  OnCommit = [](bool) {};
  OnCancel = [] {};
  // The control active at creation is remembered, because the same window can be shown many times
  // and FormShow puts the focus back on it each time.
  FirstTabField = activeControl();
}

void TF_DetailGrid5::FormShow() {
  ui::Form::FormShow();
  if (canTakeFocus(FirstTabField)) FirstTabField->setFocus(Qt::OtherFocusReason);
}

// Spontaneous events come from the window system, for example when a minimised window is restored,
// and go to Form in either mode.
void TF_DetailGrid5::showEvent(QShowEvent* event) {
  // While the read-only mode has taken the show handler off, showing runs none.
  if (!showHandlerInstalled_ && !event->spontaneous()) {
    // Form's show handler is skipped on purpose.
    QDialog::showEvent(event);  // NOLINT(bugprone-parent-virtual-call)
    return;
  }
  ui::Form::showEvent(event);
}

void TF_DetailGrid5::FormActivate() {
  ui::Form::FormActivate();
  // switchToReadOnly clears the flag when it is done, so later activations of the same showing
  // change nothing.
  if (SaveObjectsNow) switchToReadOnly();
}

void TF_DetailGrid5::FormKeyPress(QKeyEvent* event, bool& swallow) {
  ui::Form::FormKeyPress(event, swallow);
  // swallow is only ever set here, never cleared, so a key the base class has swallowed stays
  // swallowed.
  if (ui::enterKeyNavigation(*this, event, /*memoException=*/true)) swallow = true;
}

// Settles unsaved changes before the window closes. Without a query or without update permission
// it closes with no question. An exception other than UnreadableInput leaves this method, whether
// it comes from the exit handler or from the save.
void TF_DetailGrid5::FormClose(ui::CloseAction& action) {
  ui::Form::FormClose(action);
  if (!MainTable || NO_Update) return;
  if (editing(*MainTable)) {
    try {
      ExecutaOnExit();
    } catch (const ui::UnreadableInput& refused) {
      // A text that is not a number never keeps the user in the window: it is dropped and the
      // close goes on (with the question when something else changed).
      if (refused.control()) refused.control()->revert();
    }
  }
  // Without cached updates no question is asked. A row still in edit is then cancelled by
  // cancelPendingRow, once showModal has returned to the entry method.
  if (!MainTable->cachedUpdates()) return;
  // Two checks are needed: one for updates already waiting in the cache, the other for changes in
  // the current row.
  if (!MainTable->updatesPending() && !session::RegistroAlterado(MainTable)) return;
  switch (ui::Dialogs::confirmYesNoCancel(siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")))) {
    case ui::ModalResult::Yes:
      Grava();  // a failing save raises: the window stays open with the row in edit
      break;
    case ui::ModalResult::No: Cancela(); break;
    // Cancel, or any other answer, keeps the window open and leaves the row as it is.
    default: action = ui::CloseAction::None; break;
  }
}

void TF_DetailGrid5::B_NovoClick() {
  ExecutaOnExitAntesDeGravar();
  Grava();
  Novo();
  // The descendant's show logic prepares the new row.
  if (showHandlerInstalled_) FormShow();
}

void TF_DetailGrid5::B_GravaClick() {
  ExecutaOnExitAntesDeGravar();
  Grava();
  close();
}

void TF_DetailGrid5::B_SairClick() { close(); }

void TF_DetailGrid5::CliqueTitulo(ui::DbGrid& grid, int column) {
  ui::WaitCursor wait;
  db::Query* query = grid.query();
  if (!query || column < 0 || column >= grid.columnCount()) return;
  SqlLines lines = query->sql();
  // The lines are a local copy changed in place. The query sees the new order only through setSql
  // and open below.
  orderEditorStatement(lines, grid.column(column).fieldName.toStdString());
  query->setSql(std::move(lines));
  query->open();
}

// --- Entry operations ----------------------------------------------------------------------------

void TF_DetailGrid5::readPermissions() {
  const UserPermissions p = UserPermissions::read();
  NO_Insert = p.NO_Insert;
  NO_Update = p.NO_Update;
  NO_Delete = p.NO_Delete;
}

// Runs after showModal has returned, so that the caller's query is not left in edit or insert
// state by a window closed without saving.
void TF_DetailGrid5::cancelPendingRow() {
  if (MainTable && editing(*MainTable)) MainTable->cancel();
}

void TF_DetailGrid5::NovoRegistro(db::Query& MTable) {
  MainTable = &MTable;
  readPermissions();
  // Must come before the list and its count are reset, since it reads both to undo an earlier
  // read-only showing.
  restoreSavedStates();
  SavedObjectsCount = 0;
  SavedObjects.clear();
  SaveObjectsNow = false;
  Novo();
  showModal();
  cancelPendingRow();
}

void TF_DetailGrid5::AlteraRegistro(db::Query& MTable) {
  MainTable = &MTable;
  readPermissions();
  // An earlier read-only showing took the show handler off; it is put back so that this showing
  // runs it.
  if (!showHandlerInstalled_ && SavedObjectsCount > 0) showHandlerInstalled_ = true;
  // The controls are not locked here but on activation, when the window is already up. Altera
  // still puts the row in edit, which cancelPendingRow undoes at the end.
  SaveObjectsNow = NO_Update;
  Altera();
  showModal();
  cancelPendingRow();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query& MTable, bool Pergunta, int Retorno) {
  if (Pergunta) {
    const bool yes = ui::Dialogs::confirm(siLang_F_DetailGrid5->text(QStringLiteral("IDS_0")));
    Retorno = int(yes ? ui::ModalResult::Yes : ui::ModalResult::No);
  }
  if (Retorno != int(ui::ModalResult::Yes)) return;
  MainTable = &MTable;
  const int row = MTable.currentRow();
  db::Transaction transaction(databaseOf(MTable));
  try {
    MTable.deleteRecord();
    MTable.applyUpdates();
    if (OnCommit) OnCommit(true);
    // As the host's deletion: the caller's transaction in progress is committed with it.
    transaction.commitSessionEvenIfJoined();
  } catch (...) {
    transaction.rollback();
    Cancela();
    // The refused row is back: the person stays on it rather than on its neighbour.
    if (row >= 0 && row < MTable.recordCount()) MTable.moveTo(row);
    throw;
  }
  MTable.commitUpdates();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query& MTable) {
  MainTable = &MTable;
  // The states are read before anything is disabled. Each menu item's state also stands for its
  // button and is given back to both after the window closes.
  const bool gravaEnabled = Grava1->isEnabled();
  const bool novoEnabled = Novo1->isEnabled();
  for (QAction* item : {Grava1, Novo1}) item->setEnabled(false);
  B_Grava->setEnabled(false);
  B_Novo->setEnabled(false);
  showModal();
  B_Grava->setEnabled(gravaEnabled);
  Grava1->setEnabled(gravaEnabled);
  B_Novo->setEnabled(novoEnabled);
  Novo1->setEnabled(novoEnabled);
}

// --- Operations on the row -----------------------------------------------------------------------

void TF_DetailGrid5::Novo() { MainTable->insert(); }

void TF_DetailGrid5::Altera() { MainTable->edit(); }

void TF_DetailGrid5::Cancela() { MainTable->cancelUpdates(); }

void TF_DetailGrid5::Grava() {
  db::Transaction transaction(databaseOf(*MainTable));
  try {
    MainTable->post();
    MainTable->applyUpdates();
    if (OnCommit) OnCommit(false);
    // As the host's save: the caller's transaction in progress is committed with it.
    transaction.commitSessionEvenIfJoined();
  } catch (...) {
    transaction.rollback();
    // The user gets the row back to correct it; the original failure is what gets reported.
    try {
      Altera();
    } catch (...) {
    }
    throw;
  }
  MainTable->commitUpdates();
}

// Makes the focused control hand over its text without the user leaving it. When that control is a
// DBEdit, its exit handler is taken off, the focus is cleared, and the handler is called by hand.
// For another control only the focus moves away and back.
void TF_DetailGrid5::ExecutaOnExit() {
  QWidget* active = activeControl();
  ui::DBEdit* edit = qobject_cast<ui::DBEdit*>(active);
  ui::DataAwareControl::ExitHandler handler;
  if (edit) {
    handler = edit->onExit();
    edit->setOnExit({});
  }
  // Used on both ways out. The handler goes back before the focus does, so the edit is complete
  // again when the user continues in it, also after a refused value.
  auto restore = [&] {
    if (edit) edit->setOnExit(handler);
    if (canTakeFocus(active)) setActiveControl(active);
  };
  try {
    // The edit writes its text into its field without running its exit handler ...
    setActiveControl(nullptr);
    // ... which then runs exactly once, so its validation stops the save when it fails.
    if (handler) handler(edit);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TF_DetailGrid5::ExecutaOnExitAntesDeGravar() {
  try {
    ExecutaOnExit();
  } catch (const ui::UnreadableInput& refused) {
    // The field's own mark fades with its tooltip; a save that stops must say why, every time.
    ui::Dialogs::warning(refused.control() ? refused.control()->fieldMessage()
                                           : ui::NumberText::unreadableMessage());
    if (ui::DBEdit* edit = refused.control(); edit && canTakeFocus(edit)) {
      setActiveControl(edit);
      edit->selectAll();
    }
    throw;
  }
}

// --- Read-only mode ------------------------------------------------------------------------------

void TF_DetailGrid5::switchToReadOnly() {
  show();
  raise();
  activateWindow();
  SavedObjects.clear();
  // This entry must stay first: restoreSavedStates recognises the show handler by index 0, not by
  // its class text.
  SavedObjects.push_back(TSavedObject{this, "OnShow", true, false});
  showHandlerInstalled_ = false;
  SavedObjectsCount = 1;

  // Speed buttons and menu items except the way out, and data grids: their states are recorded
  // so that a later new record gives them back. Edits and combo boxes are left as they are.
  for (ui::SpeedButton* button : findChildren<ui::SpeedButton*>()) {
    // Comparing the meta-objects limits this to plain speed buttons. findChildren also returns
    // classes derived from SpeedButton that declare their own meta-object, and those are left
    // alone.
    if (button->metaObject() != &ui::SpeedButton::staticMetaObject || button == B_Sair) continue;
    SavedObjects.push_back(TSavedObject{button, "TSpeedButton", button->isEnabled(), false});
    button->setEnabled(false);
  }
  for (ui::PopupMenu* menu : findChildren<ui::PopupMenu*>()) {
    for (QAction* item : menu->actions()) {
      if (item->isSeparator() || item == Sair1) continue;
      SavedObjects.push_back(TSavedObject{item, "TMenuItem", item->isEnabled(), false});
      item->setEnabled(false);
    }
  }
  for (ui::DbGrid* grid : findChildren<ui::DbGrid*>()) {
    if (grid->kind() != ui::DbGrid::Kind::DataGrid) continue;
    SavedObjects.push_back(TSavedObject{grid, "TDBGrid", grid->isEnabled(), grid->isReadOnly()});
    // Grids become read-only rather than disabled, so the user can still scroll through the rows.
    grid->setReadOnly(true);
  }
  // Counts the show handler's entry too: with 3 buttons, 4 menu items and 1 grid recorded it is 9.
  SavedObjectsCount = int(SavedObjects.size());
  SaveObjectsNow = false;
}

void TF_DetailGrid5::restoreSavedStates() {
  // Both limits are checked, so a count larger than the list cannot read past its end. Before any
  // read-only showing the count is expected to be 0 and nothing happens.
  for (int i = 0; i < SavedObjectsCount && i < int(SavedObjects.size()); ++i) {
    const TSavedObject& saved = SavedObjects[size_t(i)];
    if (i == 0) {
      showHandlerInstalled_ = true;
      continue;
    }
    // An entry whose object pointer is null is skipped.
    if (!saved.SavedObject) continue;
    // The class text chooses the cast and the property to restore, so it must match what
    // switchToReadOnly recorded. Grids get back only their read-only flag, the one thing changed
    // on them.
    if (saved.SavedClass == "TSpeedButton") {
      qobject_cast<QWidget*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
    } else if (saved.SavedClass == "TMenuItem") {
      qobject_cast<QAction*>(saved.SavedObject.data())->setEnabled(saved.Enabled);
    } else if (saved.SavedClass == "TDBGrid") {
      qobject_cast<ui::DbGrid*>(saved.SavedObject.data())->setReadOnly(saved.ReadOnly);
    }
  }
}

}  // namespace forms

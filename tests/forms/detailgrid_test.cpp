// The record editor: new, change, delete and consult through the real window, saving inside a
// transaction with the commit hook, the rollback of a failed save, the close question, the
// read-only mode and its restoration, committing the focused field, ordering, and languages.

#include "FormsFixture.h"

#include "forms/DetailGrid5.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/UpdateSql.h"
#include "session/LanguageDispatcher.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QImage>

using formstest::FormsFixture;
using hostdb::HostObjects;
using ui::ModalResult;

namespace {

// An editor of one product, bound to the caller's data source as a concrete editor is bound to
// its browse window's.
class ProdutoEditor : public forms::TF_DetailGrid5 {
public:
  // Both edits and the history grid are bound to the one source the caller passes in, so they
  // follow the same current row. The caller keeps ownership of that source and must keep it alive
  // for as long as the editor exists.
  explicit ProdutoEditor(db::DataSource* source) {
    setWindowTitle("Produto");
    auto* fields = new QFormLayout();
    DBE_Nome = new ui::DBEdit("DBE_Nome", this);
    DBE_Nome->setDataSource(source);
    DBE_Nome->setDataField("NOME");
    DBE_Preco = new ui::DBEdit("DBE_Preco", this);
    DBE_Preco->setDataSource(source);
    DBE_Preco->setDataField("PRECO");
    fields->addRow("Nome", DBE_Nome);
    fields->addRow("Preço", DBE_Preco);
    clientLayout()->addLayout(fields);
    grd_Historico = new ui::DbGrid("grd_Historico", this, ui::DbGrid::Kind::DataGrid);
    grd_Historico->setDataSource(source);
    grd_Historico->addColumn({.caption = "Código", .fieldName = "ID", .width = 60});
    grd_Historico->addColumn({.caption = "Nome", .fieldName = "NOME", .width = 200});
    clientLayout()->addWidget(grd_Historico, 1);
    // A Qt slot must not let an exception escape into the event loop, and the ordering click runs
    // a query that can fail, so the call goes through ui::guard.
    connect(grd_Historico, &ui::DbGrid::titleClicked, this,
            [this](int c) { ui::guard([&] { CliqueTitulo(*grd_Historico, c); }); });
    DBE_Nome->setFocus();  // the layout's active control becomes FirstTabField
    // Counts each run and, only while rejectName is set, refuses an empty name by throwing
    // db::Abort after showing its own warning. Tests use the count to prove how often saving
    // commits the focused field.
    DBE_Nome->setOnExit([this](QWidget*) {
      ++exits;
      if (rejectName && DBE_Nome->text().isEmpty()) {
        ui::Dialogs::warning("O nome deve ser informado!");
        throw db::Abort();
      }
    });
  }

  ui::DBEdit* DBE_Nome = nullptr;
  ui::DBEdit* DBE_Preco = nullptr;
  ui::DbGrid* grd_Historico = nullptr;
  int shows = 0;
  int exits = 0;
  // Off by default, because most tests leave the name field at moments when it is still empty.
  bool rejectName = false;

protected:
  // The base show logic runs first, so the counter rises only when that logic finished without
  // throwing.
  void FormShow() override {
    TF_DetailGrid5::FormShow();
    ++shows;
  }
};

}  // namespace

class DetailGridTest : public FormsFixture {
protected:
  void SetUp() override {
    FormsFixture::SetUp();
    produtos.setName("MainTable");
    // Ordering by ID ties row positions to keys: moveTo(0) stands on ID 1 and moveTo(1) on ID 2,
    // which the later lookups by key depend on.
    produtos.setSql({"SELECT ID, NOME, PRECO FROM KOVRA_MAT.PRODUTO ORDER BY ID"});
    // With cached updates an edit stays in the dataset until it is applied. That lets the tests
    // tell a pending change (updatesPending) from one that reached the table (nomeNoBanco).
    produtos.setCachedUpdates(true);
    // The row is found by :OLD_ID, the key as it was before the edit, while the other parameters
    // carry the new values.
    upd.setModifySql(
        {"UPDATE KOVRA_MAT.PRODUTO SET NOME = :NOME, PRECO = :PRECO WHERE ID = :OLD_ID"});
    upd.setInsertSql(
        {"INSERT INTO KOVRA_MAT.PRODUTO (ID, NOME, PRECO) VALUES (:ID, :NOME, :PRECO)"});
    upd.setDeleteSql({"DELETE FROM KOVRA_MAT.PRODUTO WHERE ID = :OLD_ID"});
    produtos.setUpdateObject(&upd);
    // New rows take keys 100, 101 and so on, clear of the five rows the fixture supplies. Tests
    // rely on these exact numbers when they look up what was saved.
    produtos.onNewRecord = [this](db::Query& q) { q.fieldByName("ID").setAsInteger(nextId++); };
    produtos.open();
    // Created last, since the editor binds to ds and ds already points at the opened query.
    editor = ui::createForm<ProdutoEditor>(&ds);
  }
  void TearDown() override {
    // The language test frees the editor itself and leaves the pointer null, hence the check. The
    // window goes before the query closes because its controls are bound to that query.
    if (editor) editor->free();
    produtos.close();
    FormsFixture::TearDown();
  }

  // Reads the table with a statement of its own rather than through produtos, so a value that is
  // only cached in the dataset cannot pass for a saved one.
  std::string nomeNoBanco(int id) {
    return scalar("select NOME from KOVRA_MAT.PRODUTO where ID = " + std::to_string(id)).toString();
  }
  // Focuses an edit and types over its text, as a user who selects the field and types.
  void type(ui::DBEdit* edit, const QString& text) {
    // Moving the focus also takes it away from the edit that had it, so calling this for DBE_Preco
    // while DBE_Nome is focused runs the exit handler of DBE_Nome.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // The data source takes the address of the query, so the query must be declared before it: it is
  // then constructed first and destroyed after it.
  db::Query produtos{"Data_Base"};
  db::UpdateSql upd;
  db::DataSource ds{&produtos};
  ProdutoEditor* editor = nullptr;
  int nextId = 100;
};

// --- Saving --------------------------------------------------------------------------------------

TEST_F(DetailGridTest, NewRecordIsSavedInOneTransactionWithTheCommitHook) {
  std::vector<std::pair<bool, bool>> hook;  // (deleting, in a transaction)
  editor->OnCommit = [&](bool deleting) {
    hook.emplace_back(deleting, db.database->inTransaction());
  };
  QWidget* focusedOnShow = nullptr;
  int exitsBeforeSave = -1;
  // The script has to be registered before NovoRegistro, because that call shows the window
  // modally and returns only once the script has closed it. The same pattern is used throughout
  // these tests.
  formstest::whenModalActive([&](QWidget*) {
    focusedOnShow = QApplication::focusWidget();
    type(editor->DBE_Preco, "42");  // leaving the first field runs its exit handler
    type(editor->DBE_Nome, "Maminha");
    // Trace of the counter: focusing DBE_Preco leaves DBE_Nome and gives 1, and returning to
    // DBE_Nome adds nothing. Saving from DBE_Nome then commits the focused field and gives 2,
    // although the focus never moved by hand.
    exitsBeforeSave = editor->exits;
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier);  // Grava1: save and close
  });
  editor->NovoRegistro(produtos);

  EXPECT_EQ(focusedOnShow, editor->DBE_Nome);
  EXPECT_EQ(nomeNoBanco(100), "Maminha");
  EXPECT_EQ(scalar("select PRECO from KOVRA_MAT.PRODUTO where ID = 100").toInt(), 42);
  // Exactly one entry, not deleting and inside a transaction: the hook runs before the commit, so
  // work done in it belongs to the same transaction as the row.
  EXPECT_EQ(hook, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_FALSE(db.database->inTransaction());
  EXPECT_EQ(produtos.state(), db::DatasetState::Browse);
  EXPECT_FALSE(produtos.updatesPending());
  EXPECT_EQ(exitsBeforeSave, 1);
  EXPECT_EQ(editor->exits, 2);  // the focused field's exit handler ran exactly once more
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(DetailGridTest, FailedSaveRollsBackAndKeepsTheRowInEditWithItsChangePending) {
  // Replaces the handler from SetUp with one that hands out the key of \"Alcatra\", so the insert
  // breaks the unique key and the database answers ORA-00001.
  produtos.onNewRecord = [](db::Query& q) { q.fieldByName("ID").setAsInteger(1); };  // taken
  bool stillOpen = false;
  db::DatasetState stateAfterFailure{};
  // These start with the opposite of the expected values, so the test fails if the modal script
  // never runs.
  bool pendingAfterFailure = false, transactionAfterFailure = true;
  formstest::whenModalActive([&](QWidget*) {
    type(editor->DBE_Nome, "Duplicado");
    editor->B_Grava->click();
    // The state has to be captured here, inside the script. Once NovoRegistro returns, the window
    // is closed and the row has been discarded.
    stillOpen = editor->isVisible();
    stateAfterFailure = produtos.state();
    pendingAfterFailure = produtos.updatesPending();
    transactionAfterFailure = db.database->inTransaction();
    // The answer is queued before the click because the question is asked, and must be answered,
    // inside the click itself.
    ui::Dialogs::setNextAnswer(ModalResult::No);  // the close question: discard
    editor->B_Sair->click();
  });
  editor->NovoRegistro(produtos);

  auto errors = formstest::shownTexts(ui::MessageIcon::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ORA-00001"), std::string::npos) << errors[0];
  EXPECT_TRUE(stillOpen);
  // The row was being inserted, yet after the failure it is in Edit: it already sits in the cache
  // as a pending row, and the user can correct it and save again.
  EXPECT_EQ(stateAfterFailure, db::DatasetState::Edit);
  EXPECT_TRUE(pendingAfterFailure);
  EXPECT_FALSE(transactionAfterFailure);
  EXPECT_EQ(nomeNoBanco(1), "Alcatra");
  EXPECT_EQ(produtoCount(), 5);
  EXPECT_FALSE(produtos.updatesPending());  // "No" discarded the cached row
  EXPECT_EQ(produtos.recordCount(), 5);
}

TEST_F(DetailGridTest, SaveCommitsATransactionTheCallerStarted) {
  // The caller's row 50 is still uncommitted when the editor opens. The save has to work inside
  // this transaction, and its commit makes both the caller's row and the edited one permanent.
  db.database->startTransaction();
  db.exec("insert into KOVRA_MAT.PRODUTO (ID, NOME) values (50, 'Do chamador')");
  formstest::whenModalActive([&](QWidget*) {
    type(editor->DBE_Nome, "Cupim");
    editor->B_Grava->click();
  });
  produtos.moveTo(1);
  editor->AlteraRegistro(produtos);
  EXPECT_FALSE(db.database->inTransaction());
  // A fresh transaction is opened only to roll it back. If row 50 had still been waiting for a
  // commit, this would remove it and the next lookup would fail.
  db.database->startTransaction();
  db.database->rollback();  // nothing left to undo
  EXPECT_EQ(nomeNoBanco(50), "Do chamador");
  EXPECT_EQ(nomeNoBanco(2), "Cupim");
}

TEST_F(DetailGridTest, NovoButtonSavesStartsAnotherRowAndRunsTheShowLogicAgain) {
  formstest::whenModalActive([&](QWidget*) {
    type(editor->DBE_Nome, "Cupim");
    editor->B_Novo->click();
    // Checked inside the script because the state holds only while the window is open on the
    // second row. The show count is 2 at this point: one from opening the window, one from the
    // click on B_Novo.
    EXPECT_EQ(produtos.state(), db::DatasetState::Insert);
    EXPECT_EQ(editor->shows, 2);
    type(editor->DBE_Nome, "Contrafile");
    editor->B_Grava->click();
  });
  editor->NovoRegistro(produtos);
  EXPECT_EQ(nomeNoBanco(100), "Cupim");
  EXPECT_EQ(nomeNoBanco(101), "Contrafile");
}

TEST_F(DetailGridTest, ExitHandlerRefusalStopsTheSaveAndKeepsTheFocus) {
  QWidget* focusAfter = nullptr;
  formstest::whenModalActive([&](QWidget*) {
    // Typing a price changes the row and leaves DBE_Nome while it is empty. That exit must pass,
    // which is why rejectName is switched on only after the focus is back on the name.
    type(editor->DBE_Preco, "7");
    editor->DBE_Nome->setFocus();
    editor->rejectName = true;
    editor->B_Grava->click();  // the empty name is refused by the exit handler
    focusAfter = QApplication::focusWidget();
    editor->rejectName = false;  // closing commits the field too, which must now pass
    // The typed price is still unsaved, so closing asks whether to save; \"No\" drops the row and
    // lets the modal call return.
    ui::Dialogs::setNextAnswer(ModalResult::No);
    editor->B_Sair->click();
  });
  editor->NovoRegistro(produtos);
  EXPECT_EQ(formstest::shownTexts(ui::MessageIcon::Warning),
            (std::vector<std::string>{"O nome deve ser informado!"}));
  EXPECT_EQ(focusAfter, editor->DBE_Nome);
  // Still the five fixture rows: the refusal came before anything was written to the table.
  EXPECT_EQ(produtoCount(), 5);
  EXPECT_TRUE(editor->DBE_Nome->onExit());  // the handler is back on the edit
}

// --- The close question --------------------------------------------------------------------------

struct CloseCase {
  const char* name;
  ModalResult answer;
  // Whether the window is still visible right after the answer, before the script does anything
  // else.
  bool staysOpen;
  // The name that row 1 must hold in the table once the editor has finally closed.
  const char* nomeNoBanco;
};

class DetailGridClose : public DetailGridTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DetailGridClose, ChangedRowAsksBeforeClosing) {
  const CloseCase& c = GetParam();
  bool openAfterAnswer = false;
  formstest::whenModalActive([&](QWidget*) {
    type(editor->DBE_Nome, "Alcatra Premium");
    ui::Dialogs::setNextAnswer(c.answer);
    uitest::pressKey(Qt::Key_Escape);  // Sair1 -> B_Sair -> close
    openAfterAnswer = editor->isVisible();
    // After \"Cancel\" the window is still open, and AlteraRegistro would never return. A second
    // close, answered \"No\", ends it and discards the change.
    if (openAfterAnswer) {
      ui::Dialogs::setNextAnswer(ModalResult::No);
      editor->B_Sair->click();
    }
  });
  produtos.moveTo(0);
  editor->AlteraRegistro(produtos);
  // At least one rather than exactly one, since the \"Cancel\" case asks twice. The assertion also
  // protects the index used below, and entry 0 is the question raised by the Escape key.
  ASSERT_GE(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, "Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(ui::Dialogs::shown()[0].buttons, ui::MessageButtons::YesNoCancel);
  EXPECT_EQ(openAfterAnswer, c.staysOpen);
  EXPECT_EQ(nomeNoBanco(1), c.nomeNoBanco);
  EXPECT_EQ(produtos.state(), db::DatasetState::Browse);
  EXPECT_FALSE(produtos.updatesPending());
}

// \"Cancel\" and \"No\" both end with \"Alcatra\" in the table, the first through the second close
// of the script; only \"Yes\" writes the new name. The lambda turns the name field into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Answers, DetailGridClose,
    ::testing::Values(CloseCase{"Cancel", ModalResult::Cancel, true, "Alcatra"},
                      CloseCase{"No", ModalResult::No, false, "Alcatra"},
                      CloseCase{"Yes", ModalResult::Yes, false, "Alcatra Premium"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailGridTest, UnchangedRowClosesWithoutAQuestion) {
  // No answer is queued here, because a row put in edit but not changed must close without any
  // dialog.
  formstest::whenModalActive([&](QWidget*) { editor->B_Sair->click(); });
  editor->AlteraRegistro(produtos);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_EQ(produtos.state(), db::DatasetState::Browse);
}

// --- Delete --------------------------------------------------------------------------------------

struct DeleteCase {
  const char* name;
  // Whether ExcluiRegistro asks the user. When it is false, retorno decides in place of the
  // answer.
  bool pergunta;
  // Matters only when nothing is asked: in the table below 6 deletes the row and 7 keeps it. The
  // asked cases pass 0.
  int retorno;
  ModalResult answer;
  bool deleted;
  int questions;
};

class DetailGridDelete : public DetailGridTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DetailGridDelete, DeletesOnlyWhenConfirmed) {
  const DeleteCase& c = GetParam();
  std::vector<bool> hook;
  editor->OnCommit = [&](bool deleting) { hook.push_back(deleting); };
  // An answer is queued only when a question is due, so the unasked cases cannot leave one behind.
  if (c.pergunta) ui::Dialogs::setNextAnswer(c.answer);
  produtos.moveTo(2);
  editor->ExcluiRegistro(produtos, c.pergunta, c.retorno);
  EXPECT_EQ(int(ui::Dialogs::shown().size()), c.questions);
  if (c.questions) {
    EXPECT_EQ(ui::Dialogs::shown()[0].text, "Deseja excluir registro?");
  }
  EXPECT_EQ(produtoCount(), c.deleted ? 4 : 5);
  EXPECT_EQ(produtos.recordCount(), c.deleted ? 4 : 5);
  // The hook runs once with true when the row is deleted and not at all when the deletion is
  // refused.
  EXPECT_EQ(hook, c.deleted ? std::vector<bool>{true} : std::vector<bool>{});
  EXPECT_FALSE(produtos.updatesPending());
  // Deleting works on the current row of the query and leaves the editor window closed.
  EXPECT_FALSE(editor->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DetailGridDelete,
    ::testing::Values(DeleteCase{"AskedAndRefused", true, 0, ModalResult::No, false, 1},
                      DeleteCase{"AskedAndConfirmed", true, 0, ModalResult::Yes, true, 1},
                      DeleteCase{"NotAskedWithYes", false, 6, ModalResult::None, true, 0},
                      DeleteCase{"NotAskedWithNo", false, 7, ModalResult::None, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DetailGridTest, DeletionCommitsATransactionTheCallerStarted) {
  db.database->startTransaction();
  db.exec("insert into KOVRA_MAT.PRODUTO (ID, NOME) values (50, 'Do chamador')");
  produtos.moveTo(2);
  const int64_t deleted = produtos.fieldByName("ID").asInteger();
  editor->ExcluiRegistro(produtos, false, int(ModalResult::Yes));
  EXPECT_FALSE(db.database->inTransaction());
  db.database->startTransaction();
  db.database->rollback();  // nothing left to undo
  EXPECT_EQ(nomeNoBanco(50), "Do chamador");
  EXPECT_EQ(scalar("select count(*) from KOVRA_MAT.PRODUTO where ID = " + std::to_string(deleted))
                .toInt(),
            0);
}

TEST_F(DetailGridTest, FailedDeleteRollsBackAndDiscardsTheCachedDeletion) {
  // Points the delete at a table that does not exist, so the failure comes from the database while
  // the deletion is already cached.
  upd.setDeleteSql({"DELETE FROM KOVRA_MAT.TABELA_QUE_NAO_EXISTE WHERE ID = :OLD_ID"});
  produtos.moveTo(0);
  // Unlike a failed save, which is shown in a message while the window stays open, a failed delete
  // reaches the caller as an exception.
  EXPECT_THROW(editor->ExcluiRegistro(produtos, false, 6), db::Error);
  EXPECT_FALSE(db.database->inTransaction());
  EXPECT_FALSE(produtos.updatesPending());
  // The dataset had already dropped the row from its cache. A count of 5 shows that the cached
  // deletion was undone as well, not just the transaction.
  EXPECT_EQ(produtos.recordCount(), 5);
  EXPECT_EQ(produtoCount(), 5);
}

// --- Read-only mode ------------------------------------------------------------------------------

TEST_F(DetailGridTest, ReadOnlyModeDisablesSavingAndIsUndoneByTheNextNewRecord) {
  editor->Novo1->setEnabled(false);  // a state the window had before: it must come back as it was
  // The permission must be withdrawn before the window opens, since the editor switches to
  // read-only when it is activated.
  forbid(HostObjects::Permission::NoUpdate);
  struct States {
    bool novo, grava, sair, novo1, grava1, sair1, adiciona1, gridReadOnly, nomeEnabled;
  };
  States during{};
  int questions = -1;
  formstest::whenModalActive([&](QWidget*) {
    // The switch happens when the window is activated.
    during = {editor->B_Novo->isEnabled(),    editor->B_Grava->isEnabled(),
              editor->B_Sair->isEnabled(),    editor->Novo1->isEnabled(),
              editor->Grava1->isEnabled(),    editor->Sair1->isEnabled(),
              editor->Adiciona1->isEnabled(), editor->grd_Historico->isReadOnly(),
              editor->DBE_Nome->isEnabled()};
    type(editor->DBE_Nome, "X");  // edits stay usable; the row is cancelled afterwards
    editor->B_Sair->click();
    // Counted right after closing: although \"X\" was typed, read-only mode cancels the row
    // without the close question, so the count must be 0.
    questions = int(ui::Dialogs::shown().size());
  });
  editor->AlteraRegistro(produtos);

  EXPECT_FALSE(during.novo);
  EXPECT_FALSE(during.grava);
  EXPECT_TRUE(during.sair);
  EXPECT_FALSE(during.novo1);
  EXPECT_FALSE(during.grava1);
  EXPECT_TRUE(during.sair1);
  EXPECT_FALSE(during.adiciona1);
  EXPECT_TRUE(during.gridReadOnly);
  EXPECT_TRUE(during.nomeEnabled);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(produtos.state(), db::DatasetState::Browse);
  EXPECT_EQ(nomeNoBanco(1), "Alcatra");
  // The show handler stays detached after a read-only opening; the next NovoRegistro puts it back,
  // as checked at the end.
  EXPECT_FALSE(editor->showHandlerInstalled());

  // The same window used for a new record gives every state back as it was.
  hostdb::HostObjects::setPermission(*db.session, HostObjects::Permission::NoUpdate, db::Variant());
  States after{};
  formstest::whenModalActive([&](QWidget*) {
    // The closing true only fills nomeEnabled, which this second pass does not check.
    after = {editor->B_Novo->isEnabled(),
             editor->B_Grava->isEnabled(),
             editor->B_Sair->isEnabled(),
             editor->Novo1->isEnabled(),
             editor->Grava1->isEnabled(),
             editor->Sair1->isEnabled(),
             editor->Adiciona1->isEnabled(),
             editor->grd_Historico->isReadOnly(),
             true};
    ui::Dialogs::setNextAnswer(ModalResult::No);  // the new row has its key: closing asks
    editor->B_Sair->click();
  });
  // Taken after the read-only opening, so the comparison below measures only the show logic run by
  // NovoRegistro.
  const int showsBefore = editor->shows;
  editor->NovoRegistro(produtos);
  EXPECT_TRUE(after.novo);
  EXPECT_TRUE(after.grava);
  // Novo1 was disabled before the first opening and must still be, while B_Novo is enabled again.
  // Restoring therefore has to put back each saved state, not simply enable everything.
  EXPECT_FALSE(after.novo1);
  EXPECT_TRUE(after.grava1);
  EXPECT_TRUE(after.adiciona1);
  EXPECT_FALSE(after.gridReadOnly);
  EXPECT_TRUE(editor->showHandlerInstalled());
  EXPECT_EQ(editor->shows, showsBefore + 1);
  EXPECT_EQ(produtos.recordCount(), 5);  // the untouched new row was cancelled
}

// --- Consult mode
// ----------------------------------------------------------------------------------

TEST_F(DetailGridTest, ConsultModeSwitchesSavingOffWhileShown) {
  bool gravaDuring = true, novoDuring = true;
  formstest::whenModalActive([&](QWidget*) {
    // Joined with \"or\", so the check fails if either the button or its menu action is still
    // enabled. Both flags start as true for the same reason: a script that never ran would fail
    // the test.
    gravaDuring = editor->B_Grava->isEnabled() || editor->Grava1->isEnabled();
    novoDuring = editor->B_Novo->isEnabled() || editor->Novo1->isEnabled();
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier);  // does nothing now
    editor->B_Sair->click();
  });
  editor->ConsultaRegistro(produtos);
  EXPECT_FALSE(gravaDuring);
  EXPECT_FALSE(novoDuring);
  // Consult mode lasts for one showing only; once the call returns, the same window can be used
  // for editing again.
  EXPECT_TRUE(editor->B_Grava->isEnabled());
  EXPECT_TRUE(editor->Grava1->isEnabled());
  EXPECT_TRUE(editor->B_Novo->isEnabled());
  EXPECT_TRUE(editor->Novo1->isEnabled());
  EXPECT_EQ(produtos.state(), db::DatasetState::Browse);
}

// --- Ordering and languages
// ------------------------------------------------------------------------

TEST_F(DetailGridTest, TitleClickOrdersTheGridsQueryAddingTheWhereMarkerOnTheFirstClick) {
  // The statement already has a where marker, but its last line is a filter and there is no order
  // block yet. The first click therefore appends a second where marker followed by the order
  // block.
  produtos.setSql({"SELECT ID, NOME, PRECO FROM KOVRA_MAT.PRODUTO", "/* Clausula WHERE */",
                   "WHERE PRECO > 10"});
  produtos.open();
  QString first;
  formstest::whenModalActive([&](QWidget*) {
    // Column 1 is NOME. The second click finds the block left by the first and replaces it, which
    // is why the expected text holds only one ORDER BY clause and one added marker.
    formstest::clickTitle(editor->grd_Historico, 1);
    formstest::clickTitle(editor->grd_Historico, 1);
    first = editor->grd_Historico->cellText(0, 1);
    editor->B_Sair->click();
  });
  editor->ConsultaRegistro(produtos);
  EXPECT_EQ(produtos.sql(), (std::vector<std::string>{
                                "SELECT ID, NOME, PRECO FROM KOVRA_MAT.PRODUTO",
                                "/* Clausula WHERE */", "WHERE PRECO > 10", "/* Clausula WHERE */",
                                "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
  // \"Alcatra\" costs 10 and is left out by PRECO > 10; \"Acém\" comes first among the remaining
  // names.
  EXPECT_EQ(first.toStdString(), "Acém");
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(DetailGridTest, QuestionsAndCaptionsFollowTheLanguage) {
  // The fixture built this editor before any dispatcher was installed. It is replaced by one
  // created with language 2 active, and the pointer is cleared so that it never refers to a freed
  // window.
  editor->free();
  editor = nullptr;
  session::LanguageDispatcher dispatcher;
  dispatcher.setActiveLanguage(2);
  ui::LibraryApplication::instance().setLanguageDispatcher(&dispatcher);
  editor = ui::createForm<ProdutoEditor>(&ds);
  EXPECT_EQ(editor->B_Novo->text(), "&Nuevo");
  EXPECT_EQ(editor->Adiciona1->text(), "&Añade");
  EXPECT_EQ(editor->B_Grava->text(), "&Grava");
  ui::Dialogs::setNextAnswer(ModalResult::No);
  editor->ExcluiRegistro(produtos, true, 0);
  // Switched while the editor exists: its captions must change in place, and the next question
  // must already use the new language.
  dispatcher.setActiveLanguage(3);
  EXPECT_EQ(editor->B_Sair->text(), "E&xit");
  ui::Dialogs::setNextAnswer(ModalResult::No);
  editor->ExcluiRegistro(produtos, true, 0);
  ASSERT_EQ(ui::Dialogs::shown().size(), 2u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, "Desea borrar el registro?");
  EXPECT_EQ(ui::Dialogs::shown()[1].text, "Do you delete record?");
  // The dispatcher is a local object. The editor that follows it is freed first, then the
  // application drops its pointer, both before the dispatcher goes out of scope.
  editor->free();
  editor = nullptr;
  ui::LibraryApplication::instance().setLanguageDispatcher(nullptr);
}

TEST_F(DetailGridTest, Screenshot) {
  QString path;
  formstest::whenModalActive([&](QWidget*) {
    // Lets pending layout and painting finish before the window is captured.
    uitest::settle();
    path = uitest::saveScreenshot(editor, "F_DetailGrid5");
    editor->B_Sair->click();
  });
  editor->ConsultaRegistro(produtos);
  // QImage is null when the file is missing or cannot be decoded, so this proves that a readable
  // picture was written.
  EXPECT_FALSE(QImage(path).isNull());
}

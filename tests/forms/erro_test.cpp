// The error dialog: Translate's two paths against the stand-in database, what the user reads,
// and the technical details on the clipboard.

#include "forms/Erro.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "ui/Clipboard.h"
#include "ui/DbGrid.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "hostdb/HostErrorMessages.h"
#include "hostdb/HostObjects.h"
#include "hostdb/ProcedureRegistry.h"

#include "db/Error.h"
#include "db/Query.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using forms::F_Erro;
using forms::F_ProcessarContabilizacaoInconsistencia;

namespace {

// Reads the count through the alias N. The table name is spliced straight into the statement, so
// callers pass a plain identifier, schema included.
int64_t countRows(const std::string& table) {
  db::Query q("Data_Base");
  q.setSql({"select count(*) N from " + table});
  q.open();
  return q.fieldByName("N").asInteger();
}

// Every item gets the same date and key, so when a test records several, only the species
// separates them in the window's DATA, ESPECIE order. The item goes into the session's pending
// list, which the tests later read back with pendingInconsistencies.
void noteInconsistency(hostdb::HostSession& session, const char* especie, const char* documento) {
  hostdb::HostObjects::Inconsistency item;
  item.data = db::DateTime::fromDate(2024, 3, 5);
  item.chave = 1234;
  item.especie = especie;
  item.documento = documento;
  item.descricao = std::string("Conta contábil não encontrada para ") + especie;
  hostdb::HostObjects::noteInconsistency(session, item);
}

}  // namespace

class ErroTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    ui::Dialogs::clearShown();
    db.exec(
        "insert into KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Frigorífico Modelo Ltda')");
    ui::LibraryApplication::instance().createForm(F_Erro);
  }
  void TearDown() override {
    // The global is emptied before the form is freed, so code running during the release finds
    // null instead of a form being destroyed.
    forms::TF_Erro* w = F_Erro;
    F_Erro = nullptr;
    ui::LibraryApplication::freeForm(w);
  }

  // Runs Translate; `whileShown` acts inside the dialog's modal loop and must close it.
  void translate(const std::string& message, std::function<void(QWidget*)> whileShown) {
    // The callback must be registered before Translate is called, because Translate does not
    // return until the dialog has been closed. An empty function registers nothing, which suits
    // calls that should open no window.
    if (whileShown) uitest::whenModal(whileShown);
    F_Erro->Translate(nullptr, db::Error(message));
  }

  // As a member it outlives TearDown, so the dialog is freed while its database still exists.
  uitest::StandIn db;
};

TEST_F(ErroTest, ShowsTheDatabasesTextAndKeepsTheTechnicalMessage) {
  const std::string technical =
      "ORA-00001: unique constraint (KOVRA_MAT.PK_INTEGRACAO_RECURSO) violated";
  QString shown;
  // The text is captured inside the modal loop and compared after it, when the dialog has closed.
  // Focus is moved to the memo first, because Enter has to close the dialog even while the text
  // area would receive the key.
  translate(technical, [&](QWidget* modal) {
    EXPECT_EQ(modal, F_Erro);
    shown = F_Erro->Memo1->toPlainText();
    F_Erro->Memo1->setFocus();
    uitest::pressKey(Qt::Key_Return, Qt::NoModifier, F_Erro->Memo1);  // "Fechar" (Enter)
  });
  EXPECT_FALSE(F_Erro->isVisible());
  // The expected text comes from the host's own translation function, so the wording is not
  // repeated here. The next check rules out a translation that merely echoes the raw message.
  EXPECT_EQ(shown.toStdString(), hostdb::HostErrorMessages::translate(technical));
  EXPECT_FALSE(shown.contains("ORA-00001"));
  EXPECT_EQ(F_Erro->mensagemTecnica(), technical);
}

TEST_F(ErroTest, MemoShowsExactlyTheFunctionsAnswerEvenWhenEmpty) {
  // Replaces the translation function with one that answers null. The memo is filled beforehand so
  // that an answer skipped for being empty would leave the old text visible and fail the test.
  db.host->procedures().addFunction(
      "KOVRA.PKG_ERRO.MENSAGEM_ERRO", {"P_MENSAGEM"},
      [](hostdb::HostSession&, const hostdb::CallArguments&) { return db::Variant(); },
      db::FieldType::String);
  F_Erro->Memo1->setPlainText("texto anterior");
  translate("ORA-01403: no data found", [](QWidget*) { F_Erro->SpeedButton1->click(); });
  EXPECT_EQ(F_Erro->Memo1->toPlainText(), "");
}

TEST_F(ErroTest, CopyCarriesTheShownLinesAndTheLatestTechnicalMessage) {
  db.host->procedures().addFunction(
      "KOVRA.PKG_ERRO.MENSAGEM_ERRO", {"P_MENSAGEM"},
      [](hostdb::HostSession&, const hostdb::CallArguments&) {
        // The answer spans two lines and is the same for every message, so in the copied text only
        // the technical part can tell the two errors apart.
        return db::Variant("Registro duplicado.\r\nVerifique o código.");
      },
      db::FieldType::String);
  auto close = [](QWidget*) { F_Erro->SpeedButton1->click(); };
  translate("ORA-00001: primeiro", close);
  translate("ORA-02292: segundo", close);
  F_Erro->Copiarinformaestcnicas1->trigger();
  // The shown lines each end in CR LF and are followed by two blank lines before the technical
  // heading. Of the two errors only the second appears, so a new Translate replaces the stored
  // message and does not add to it.
  EXPECT_EQ(ui::Clipboard::text(),
            "****** Mensagem Exibida ******\r\n"
            "Registro duplicado.\r\nVerifique o código.\r\n"
            "\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n"
            "ORA-02292: segundo\r\n");
}

TEST_F(ErroTest, FailingTranslationLeavesTheHandlerWithoutShowingTheDialog) {
  db.host->procedures().addFunction(
      "KOVRA.PKG_ERRO.MENSAGEM_ERRO", {"P_MENSAGEM"},
      [](hostdb::HostSession&, const hostdb::CallArguments&) -> db::Variant {
        throw db::Error("ORA-03114: not connected to ORACLE");
      },
      db::FieldType::String);
  // No modal callback is registered, since the exception has to leave Translate before any dialog
  // opens.
  EXPECT_THROW(F_Erro->Translate(nullptr, db::Error("ORA-00001: x")), db::Error);
  EXPECT_FALSE(F_Erro->isVisible());
}

TEST_F(ErroTest, AccountingErrorListsTheInconsistenciesThenClearsThem) {
  // Recorded in the reverse of the expected order: both share one date, so ESPECIE decides and
  // DUPLICATA must come first although it was added second.
  noteInconsistency(*db.session, "NOTA FISCAL", "NF 000123");
  noteInconsistency(*db.session, "DUPLICATA", "DP 77/1");
  // A sentinel: the accounting path must leave the memo alone, which is checked at the end.
  F_Erro->Memo1->setPlainText("anterior");
  // Everything about the window is copied into locals, because the window no longer exists once
  // Translate returns. The -1 keeps a callback that never ran from looking like an empty list.
  int rowsShown = -1;
  QString footer, firstCell, caption;
  std::string empresa, periodo;
  translate("ORA-20500: CTB_ONLINE: a contabilização on-line encontrou inconsistências.",
            [&](QWidget* modal) {
              auto* w = F_ProcessarContabilizacaoInconsistencia;
              // A failed ASSERT leaves only this lambda, before w is dereferenced; the checks
              // after translate still run.
              ASSERT_EQ(modal, w);
              rowsShown = w->cxGrid1DBTableView1->queryModel()->rowCount();
              footer = w->cxGrid1DBTableView1->footerText(0);
              firstCell =
                  w->cxGrid1DBTableView1->cellText(0, 3);  // "Espécie": ordered by DATA, ESPECIE
              caption = w->windowTitle();
              empresa = w->sEmpresaContabil;
              periodo = w->sPeriodoContabil;
              uitest::pressKey(Qt::Key_Escape, Qt::NoModifier, w);
            });
  EXPECT_EQ(rowsShown, 2);
  EXPECT_EQ(footer, "Total:2");
  EXPECT_EQ(firstCell, "DUPLICATA");
  EXPECT_EQ(caption, "Inconsistências Contábeis");
  EXPECT_EQ(empresa, "FRIGORÍFICO MODELO LTDA");
  // Both ends of the period are the host clock's current day, not the rows' date of 05/03/2024, so
  // the heading does not depend on what is listed. Using the host's clock avoids a mismatch with
  // the local one.
  const std::string today = db.host->now().format("dd/mm/yyyy");
  EXPECT_EQ(periodo, today + " a " + today);
  // The window was released, the table and the session's list cleared, the dialog never shown.
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
  EXPECT_EQ(countRows("KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  // The inconsistencies live in two places, the table and the session's pending list, and both
  // must be empty or the next accounting error would list old rows again.
  EXPECT_EQ(hostdb::HostObjects::pendingInconsistencies(*db.session), 0);
  EXPECT_FALSE(F_Erro->isVisible());
  EXPECT_EQ(F_Erro->Memo1->toPlainText(), "anterior");
  EXPECT_EQ(F_Erro->mensagemTecnica(), "");
}

TEST_F(ErroTest, AccountingErrorWithoutInconsistenciesShowsNoWindowAtAll) {
  db.exec("insert into KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (ESPECIE) values ('SOBRA')");
  db.exec("delete KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO");  // nothing recorded by the run
  // Called directly, without a modal callback: with nothing to list, Translate has to return by
  // itself, and an opened window would have nobody to close it.
  F_Erro->Translate(nullptr, db::Error("ORA-20500: CTB_ONLINE: falhou"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(ErroTest, MarkerOnlyInLowerCaseTakesTheOrdinaryPath) {
  // The pending item shows which path ran: the accounting path would clear it, while the ordinary
  // one leaves it at 1. The marker is matched with regard to case, so "ctb_online" does not count.
  noteInconsistency(*db.session, "NOTA FISCAL", "NF 1");
  bool dialogShown = false;
  translate("ORA-20001: falha em ctb_online", [&](QWidget* modal) {
    dialogShown = modal == F_Erro;
    F_Erro->SpeedButton1->click();
  });
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(hostdb::HostObjects::pendingInconsistencies(*db.session), 1);
}

TEST_F(ErroTest, FailureWhileListingStillReleasesTheWindowAndClearsTheInconsistencies) {
  // One pending item is needed, since without any the window would not be created and the failing
  // lookup would never be reached.
  noteInconsistency(*db.session, "NOTA FISCAL", "NF 9");
  // The window's company lookup fails while it is being created.
  db.host->executeNative("DROP TABLE KOVRA_FIS.EMPRESA");
  // The error must reach the caller, yet the cleanup still has to happen on the way out: window
  // pointer reset, table emptied, pending list cleared.
  EXPECT_THROW(F_Erro->Translate(nullptr, db::Error("ORA-20500: CTB_ONLINE: falhou")), db::Error);
  EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
  EXPECT_EQ(countRows("KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
  EXPECT_EQ(hostdb::HostObjects::pendingInconsistencies(*db.session), 0);
  EXPECT_FALSE(F_Erro->isVisible());
}

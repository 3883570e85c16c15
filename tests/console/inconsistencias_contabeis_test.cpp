// The accounting run's inconsistencies on both backends: what the failed run noted outlives its
// rollback (as the host's package state does), belongs to the session that noted it, and reaches
// the user as the inconsistency window through the error dialog, which then clears it.

#include "ConsoleFixture.h"

#include "forms/Erro.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "db/Error.h"

#include <gmock/gmock.h>

namespace consoletest {
namespace {

using forms::F_Erro;
using forms::F_ProcessarContabilizacaoInconsistencia;
using ::testing::HasSubstr;

constexpr const char* kAccountingRun = "BEGIN KOVRA_FIS.CTB_ONLINE; END;";
constexpr const char* kRecord =
    "BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;";
constexpr const char* kClear =
    "BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;";

class InconsistenciasContabeisTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    startAs(DemoData::kAdminUser);
  }
  void TearDown() override {
    if (F_Erro) {
      forms::TF_Erro* w = F_Erro;
      F_Erro = nullptr;
      ui::LibraryApplication::freeForm(w);
    }
    ConsoleTest::TearDown();
  }

  // Runs the demo accounting run on `session`; returns its failure.
  static db::Error failedRun(db::Connection& session) {
    try {
      session.execute({kAccountingRun, {}});
    } catch (const db::Error& e) {
      return e;
    }
    ADD_FAILURE() << "the demo accounting run must fail";
    return db::Error("");
  }

  int64_t recorded(const std::string& condition = "1 = 1") {
    return stand
        ->value("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE " + condition)
        .toInt();
  }
};

TEST_F(InconsistenciasContabeisTest, FailedRunShowsItsInconsistenciesThroughTheErrorDialog) {
  ui::LibraryApplication::instance().createForm(F_Erro);
  const db::Error failure = failedRun(stand->session());
  EXPECT_THAT(failure.what(), HasSubstr("CTB_ONLINE"));

  int rowsShown = -1;
  QString firstEspecie;
  uitest::whenModal([&](QWidget* modal) {
    auto* w = F_ProcessarContabilizacaoInconsistencia;
    ASSERT_EQ(modal, w);
    rowsShown = w->cxGrid1DBTableView1->queryModel()->rowCount();
    firstEspecie = w->cxGrid1DBTableView1->cellText(0, 3);  // ordered by DATA, ESPECIE
    w->B_Sair->click();
  });
  F_Erro->Translate(nullptr, failure);

  EXPECT_EQ(rowsShown, 2);
  EXPECT_EQ(firstEspecie, "DUPLICATA A PAGAR");
  EXPECT_FALSE(F_Erro->isVisible());
  // Listed once: the table is emptied and the session's notes are gone.
  EXPECT_EQ(recorded(), 0);
  stand->exec(kRecord);
  EXPECT_EQ(recorded(), 0);
}

TEST_F(InconsistenciasContabeisTest, NotesOutliveTheRollbackAndBelongToTheirSession) {
  stand->exec("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(2); END;");
  // Inside the host's own transaction, which it then rolls back whole.
  stand->session().startTransaction();
  failedRun(stand->session());
  stand->session().rollback();

  auto other = stand->connect("BRUNO");
  other->execute({kRecord, {}});
  EXPECT_EQ(recorded(), 0) << "another session recorded this session's notes";
  other->execute({kClear, {}});

  stand->exec(kRecord);
  EXPECT_EQ(recorded("CODIGO_EMPRESA = 2"), 2);
  EXPECT_EQ(recorded("CHAVE = 104233 AND ESPECIE = 'NOTA FISCAL ENTRADA' AND "
                     "DOCUMENTO = '000.458.221'"),
            1);

  // Cleared, even by a transaction that is rolled back afterwards.
  stand->exec("DELETE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  stand->session().startTransaction();
  stand->exec(kClear);
  stand->session().rollback();
  stand->exec(kRecord);
  EXPECT_EQ(recorded(), 0);
}

}  // namespace
}  // namespace consoletest

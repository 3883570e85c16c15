// Running from the console: a resource now, its job now, and its initial load with the question
// that guards data already integrated. Failures go into the result message.

#include "ConsoleFixture.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/ProcedureRegistry.h"

using namespace consoletest;

namespace {

const char* const kConcluida = "Execução das integrações concluida.";

}  // namespace

class RunTest : public ConsoleTest {
protected:
  // Counts the resource's log lines of whatever outcome. A test compares the count before and
  // after a run, so it does not depend on how many lines the data starts with.
  int64_t logCount(int64_t resource) {
    return scalar("select count(*) from KOVRA_MAT.INTEGRACAO_LOG where ID_INTEGRACAO_RECURSO = " +
                  std::to_string(resource))
        .toInt();
  }

  // Replaces a resource's procedure by one that records how it was called.
  // (The stand-in only: the caller skips the case on the server.)
  void recordCalls(const std::string& procedure) {
    // The procedure keeps `this` and writes into the fixture's `calls`, so it must not run after
    // the fixture is gone. It does no integration work, which leaves the arguments as the only
    // trace of a run.
    stand->standIn()->procedures().addOpenProcedure(
        procedure, [this](hostdb::HostSession&, const hostdb::CallArguments& a) {
          std::vector<db::Variant> args;
          for (size_t i = 0; i < a.size(); ++i) args.push_back(a[i]);
          calls.push_back(args);
        });
  }

  // One entry per call, each with its arguments in order: calls[0][1] is the second argument of
  // the first call.
  std::vector<std::vector<db::Variant>> calls;
};

TEST_F(RunTest, RunNowExecutesTheTargetAndReportsSuccess) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Estoque);
  const int64_t before = logCount(Estoque);
  console->B_Executar->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{kConcluida});
  EXPECT_GT(logCount(Estoque), before);
  EXPECT_EQ(currentResource(), Estoque);
}

TEST_F(RunTest, RunNowReportsTheDatabaseErrorAndKeepsTheWindow) {
  startAs(DemoData::kAdminUser);
  // Points the resource at a procedure that does not exist, so the failure comes from the database
  // and not from the console's own checks.
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set STORED_PROCEDURE = 'KOVRA_MAT.PKG_TERVALIS.NAO_EXISTE' "
      "where ID_INTEGRACAO_RECURSO = 7");
  openConsole();
  select(Estoque);
  console->B_Executar->click();
  const auto info = shown(ui::MessageIcon::Information);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].rfind("Integrações falharam. Erro: ", 0), 0u) << info[0];
  // Oracle's code for an identifier that is not declared. Its presence shows that the database's
  // own error reaches the person.
  EXPECT_NE(info[0].find("PLS-00201"), std::string::npos) << info[0];
  // A failed run is reported in the same information message as a successful one, so no error
  // dialog may appear beside it.
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
  EXPECT_TRUE(console->isVisible());
}

TEST_F(RunTest, StartJobRunsItAndRefreshesItsDates) {
  startAs(DemoData::kAdminUser);
  openConsole();
  // Dates are counted in days, so 0.125 moves the clock three hours on. A LAST_DATE equal to this
  // value can only come from the run below.
  const double later = kServerNow + 0.125;
  stand->setFixedNow(db::DateTime(later));
  select(Pedidos);
  console->B_IniciarJob->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{kConcluida});
  EXPECT_EQ(currentResource(), Pedidos);
  EXPECT_EQ(console->MainTable.fieldByName("LAST_DATE").asDateTime().days(), later);
  // The job runs every 15 minutes and a day has 1440, so the next run is 15 / 1440 of a day later.
  // The tolerance of 1e-6 day is just under a tenth of a second.
  EXPECT_NEAR(console->MainTable.fieldByName("NEXT_DATE").asDateTime().days(), later + 15.0 / 1440,
              1e-6);
  // The dataset was checked above, and this checks that the grid shows the same new date.
  EXPECT_EQ(cell(3, "LAST_DATE"), db::DateTime(later).toString());
}

TEST_F(RunTest, StartJobOfAFailingResourceReportsTheFailure) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Faturamento);
  console->B_IniciarJob->click();
  const auto info = shown(ui::MessageIcon::Information);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].rfind("Integrações falharam. Erro: ", 0), 0u) << info[0];
  // Oracle's code for a job whose execution failed, which shows that the resource was run through
  // its job and not directly.
  EXPECT_NE(info[0].find("ORA-12011"), std::string::npos) << info[0];
  EXPECT_EQ(currentResource(), Faturamento);
}

TEST_F(RunTest, InitialLoadAsksFirstWhenDataWasIntegratedAndNoDoesNothing) {
  startAs(DemoData::kAdminUser);
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set PONTEIRO_INTEGRACAO = '2026-12-14 22:15:00' "
      "where ID_INTEGRACAO_RECURSO = 6");
  if (stand->onServer()) GTEST_SKIP() << kStandInOnly;
  recordCalls("KOVRA_MAT.PKG_TERVALIS.ENVIAR_CLIENTES");
  openConsole();
  select(Clientes);

  ui::Dialogs::setNextAnswer(ui::ModalResult::No);
  console->B_CargaInicial->click();
  EXPECT_EQ(shown(ui::MessageIcon::Question),
            std::vector<std::string>{
                "Os dados já foram integrados pela última vez em 2026-12-14 22:15:00. "
                "Deseja realmente enviar todos os dados novamente?"});
  // After "No" there is neither a call nor a result message, so the refusal ends the whole action.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(shown(ui::MessageIcon::Information).empty());

  // Drops the messages of the first attempt, so that the checks below see only those of the
  // second.
  ui::Dialogs::clearShown();
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  console->B_CargaInicial->click();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].size(), 2u);
  EXPECT_EQ(calls[0][0].toDouble(), double(Clientes));  // :ID
  // The initial load differs from a normal run by this flag, which tells the procedure to send
  // everything again.
  EXPECT_EQ(calls[0][1].toString(), "S");               // :INICIAL
  EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{kConcluida});
  EXPECT_EQ(currentResource(), Clientes);
}

TEST_F(RunTest, InitialLoadWithoutPointerRunsAtOnce) {
  startAs(DemoData::kAdminUser);
  // No pointer means nothing was integrated yet, so there is nothing to ask about. No answer is
  // prepared, and the check below confirms that no question was shown.
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set PONTEIRO_INTEGRACAO = NULL where ID_INTEGRACAO_RECURSO = 6");
  if (stand->onServer()) GTEST_SKIP() << kStandInOnly;
  recordCalls("KOVRA_MAT.PKG_TERVALIS.ENVIAR_CLIENTES");
  openConsole();
  select(Clientes);
  console->B_CargaInicial->click();
  EXPECT_TRUE(shown(ui::MessageIcon::Question).empty());
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{kConcluida});
}

// A successful re-send closes the failure it re-sent: a send to the demo slaughter-data API fails
// and is logged pending, the re-send (the log viewer's Executar, or a re-execution from the
// search) is accepted and logged "Resolvido", and the first entry is then resolved by the new one,
// as the log, the health panel and the re-execution's report all say.

#include "DetalheLogFixture.h"

#include "DemoApiFixture.h"
#include "console/health/SaudeRecurso.h"
#include "console/logsearch/ReexecucaoLog.h"
#include "webapi/VizodiruRid.h"

using namespace detalhelogtest;

namespace {

class ReenvioResolveTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    server = consoletest::startCatalogueApi(*session);
  }
  void TearDown() override {
    DetalheLogTest::TearDown();
    server.reset();
  }

  // Sends the day's slaughter schedule while the API fails; returns the failure's entry.
  int64_t envioQueFalha() {
    server->failWithHttpStatus(500, "{\"erro\":\"indisponível\"}");
    webapi::tVizodiruRid api(db::Database::byName("Data_Base"));
    try {
      api.integrarEscalaAbate(at(2024, 5, 15), webapi::tInsere);
    } catch (const std::exception&) {
      // The client raises the failure after logging it.
    }
    server->clearRules();
    const int64_t id = ultima();
    EXPECT_EQ(scalar("SELECT SITUACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = " +
                     std::to_string(id))
                  .toString(),
              "Falha na Execução");
    EXPECT_EQ(pendentes(), 1);
    return id;
  }
  int64_t ultima() {
    return scalar("SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt();
  }
  db::Variant resolvidaPor(int64_t id) {
    return scalar(
        "SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = " +
        std::to_string(id));
  }
  // The pending failures of the schedule's resource, as the health panel counts them.
  int pendentes() { return console::SaudeRecursos::ler(*session, EscalaAbate).at(0).pendentes; }

  std::unique_ptr<host::DemoApiServer> server;
};

TEST_F(ReenvioResolveTest, TheLogViewersResendClosesTheFailure) {
  const int64_t falha = envioQueFalha();
  open(EscalaAbate);
  tick(falha);
  viewer->b_Executar->click();
  const int64_t reenvio = ultima();
  ASSERT_NE(reenvio, falha);
  EXPECT_EQ(text(reenvio, "SITUACAO"), "Resolvido");
  EXPECT_EQ(resolvidaPor(falha).toInt(), reenvio);
  EXPECT_EQ(pendentes(), 0);
  // The row reads as adjusted, no longer as an entry in error.
  EXPECT_EQ(background(model().entryIndex(entryOf(falha), column("CHAVE"))), corAjustada());
}

// The re-execution of one entry, as the search window and `ic-host reexecute --yes` run it.
std::vector<console::ResultadoReexecucao> reexecutar(db::Connection& session, int64_t id,
                                                     webapi::tVizodiruRid& api) {
  using console::ReexecucaoLog;
  return ReexecucaoLog::executar(
      session, ReexecucaoLog::planejar(ReexecucaoLog::congelar(session, {id}), &api), &api);
}

TEST_F(ReenvioResolveTest, AReexecutionReportsTheFailureClosedAndAFailedResendKeepsItOpen) {
  const int64_t falha = envioQueFalha();
  webapi::tVizodiruRid api(db::Database::byName("Data_Base"));
  // Refused again: the new failure closes nothing.
  server->failWithHttpStatus(500, "{\"erro\":\"indisponível\"}");
  auto r = reexecutar(*session, falha, api);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].pendente);
  EXPECT_TRUE(resolvidaPor(falha).isNull());
  EXPECT_EQ(pendentes(), 2);

  server->clearRules();
  r = reexecutar(*session, falha, api);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].reenvio, "Resolvido");
  EXPECT_FALSE(r[0].pendente);
  EXPECT_EQ(resolvidaPor(falha).toInt(), ultima());
  // The failed re-send of the same day and key is closed by the same success.
  EXPECT_EQ(pendentes(), 0);
}

}  // namespace

// The plant's demo rows drive the client as the demo host shows them: one line online, one
// offline, one in contingency, one without the API.

#include "DemoApiServer.h"
#include "db/Database.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "webapi/VizodiruRid.h"

#include <gtest/gtest.h>

namespace {

class PlantDemoDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    hostDb = hostdb::HostDatabase::inMemory();
    hostDb->setFixedNow(db::DateTime::fromCivil({2024, 5, 3, 10, 0, 0, 0}));
    hostdb::DemoData::create(*hostDb);
    session = hostDb->connect(hostdb::DemoData::kAdminUser);
    // The demo server takes the credentials the demo catalogue holds.
    auto rs = session->query(
        {"SELECT USUARIO, SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}});
    ASSERT_TRUE(rs->next());
    server = std::make_unique<host::DemoApiServer>(host::DemoApiServer::Options{
        "127.0.0.1", 0, std::string(rs->cell(0).bytes), std::string(rs->cell(1).bytes)});
    rs.reset();
    server->start();
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", server->baseUrl()}}});
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(session.get());
  }

  // Situation and contingency of the newest log entry.
  std::pair<std::string, double> lastLog() {
    auto rs = session->query(
        {"SELECT SITUACAO, ID_VIZODIRURID_CONTINGENCIA FROM KOVRA_MAT.INTEGRACAO_LOG "
         "WHERE ID_INTEGRACAO_LOG = (SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG)",
         {}});
    EXPECT_TRUE(rs->next());
    return {std::string(rs->cell(0).bytes), rs->cell(1).real + double(rs->cell(1).integer)};
  }

  std::unique_ptr<host::DemoApiServer> server;
  std::unique_ptr<hostdb::HostDatabase> hostDb;
  std::unique_ptr<hostdb::HostSession> session;
  std::unique_ptr<db::Database> database;
};

TEST_F(PlantDemoDataTest, LinesOfTheDemoPlant) {
  webapi::tVizodiruRid api(*database);
  const db::DateTime today = db::DateTime::fromDate(2024, 5, 3);

  // Today: line 1 online; lot 4003 of the order without an integration id stays out.
  webapi::TResultado r = api.integrarEscalaAbate(today, webapi::tInsere);
  EXPECT_EQ(r.situacaoIntegracao, "Executada");
  ASSERT_EQ(server->received().size(), 1u);
  const std::string body = server->received()[0].body;
  EXPECT_NE(body.find("\"id_lote_abate\":4001"), std::string::npos);
  EXPECT_NE(body.find("\"id_lote_abate\":4002"), std::string::npos);
  EXPECT_EQ(body.find("4003"), std::string::npos);
  EXPECT_EQ(lastLog(), std::make_pair(std::string("Executada"), 0.0));

  // Tomorrow: line 2 offline.
  EXPECT_EQ(
      api.integrarEscalaAbate(db::DateTime(today.days() + 1), webapi::tInsere).situacaoIntegracao,
      "Offline");
  EXPECT_EQ(server->received().size(), 1u);

  // Yesterday: line 3 with its open contingency 2.
  EXPECT_EQ(api.integrarPesagensAbate(4005, db::DateTime(today.days() - 1), webapi::tInsere)
                .situacaoIntegracao,
            "Executada");
  EXPECT_EQ(lastLog(), std::make_pair(std::string("Executada"), 2.0));

  // The receiving of order 1001 with its invoice (the invoice's long text stays out).
  r = api.integrarRecebimentoGado(1001, webapi::tInsere);
  EXPECT_EQ(r.situacaoIntegracao, "Executada");
  EXPECT_NE(r.jsonEnvio.find("\"numero_nota\":45871"), std::string::npos);
  EXPECT_EQ(r.jsonEnvio.find("Guia de trânsito"), std::string::npos);

  // Line 4 does not use the API.
  EXPECT_EQ(api.integrarRecebimentoGado(1005, webapi::tInsere).situacaoIntegracao, "");
  EXPECT_EQ(server->received().size(), 3u);
}

}  // namespace

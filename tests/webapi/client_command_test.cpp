// The demo host's client commands against a demo database folder and a demo server.

#include "CatalogueApi.h"
#include "ClientCommands.h"
#include "DemoApiServer.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ClientCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("ic-api-cmd-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto hostDb = hostdb::HostDatabase::create(folder.string());
    hostdb::DemoData::create(*hostDb);
    auto session = hostDb->connect("DEMO");
    // The demo server takes the credentials of the demo catalogue.
    host::CatalogueApi api = host::readCatalogueApi(*session);
    serverPtr = std::make_unique<host::DemoApiServer>(
        host::DemoApiServer::Options{"127.0.0.1", 0, api.user, api.password});
    server().start();
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", server().baseUrl()}}});
  }
  void TearDown() override {
    if (serverPtr) server().stop();
    fs::remove_all(folder);
  }

  int run(host::ClientOperation op, std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), folder.string());
    return host::runClientCommand(op, args, out, err);
  }

  fs::path folder;
  std::unique_ptr<host::DemoApiServer> serverPtr;
  host::DemoApiServer& server() { return *serverPtr; }
  std::ostringstream out, err;
};

TEST_F(ClientCommandTest, RunsTheOperationsAndPrintsTheResult) {
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {"hoje"}), 0) << err.str();
  EXPECT_NE(out.str().find("situacaoIntegracao: Executada"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"id_lote_abate\":4001"), std::string::npos);

  EXPECT_EQ(run(host::ClientOperation::RecebimentoGado, {"1001", "--excluir"}), 0) << err.str();
  EXPECT_NE(out.str().find("\"id_ordem_compra_gado\":98001"), std::string::npos) << out.str();

  server().refuseKey("4001", "Lote 4001 bloqueado");
  EXPECT_EQ(run(host::ClientOperation::PesagensAbate, {"4001", "hoje"}), 1);
  EXPECT_EQ(err.str(), "Erro: Lote 4001 bloqueado\n");
  server().clearRules();

  auto hostDb = hostdb::HostDatabase::open(folder.string());
  auto session = hostDb->connect("DEMO");
  const std::string lastLog =
      session->queryValue({"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}}).toString();
  session.reset();
  hostDb.reset();
  EXPECT_EQ(run(host::ClientOperation::ResolverIntegracao, {lastLog}), 0) << err.str();
  EXPECT_NE(out.str().find("situacaoIntegracao: Resolvido"), std::string::npos) << out.str();
  EXPECT_EQ(server().received().size(), 4u);
}

TEST_F(ClientCommandTest, WrongCommandLinesAreUsageErrors) {
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {}), 2);
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {"31/13/2024"}), 2);
  EXPECT_NE(err.str().find("dd/mm/yyyy"), std::string::npos) << err.str();
  EXPECT_EQ(run(host::ClientOperation::RecebimentoGado, {"mil"}), 2);
  EXPECT_EQ(run(host::ClientOperation::ResolverIntegracao, {"1", "--excluir"}), 2);
  EXPECT_TRUE(server().received().empty());
}

}  // namespace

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

// Runs the commands in this process against a database folder on disk and a live server. The tests
// expect exit code 0 for success, 1 for an operation that failed and 2 for a wrong command line.
// SetUp keeps its database and session as locals, so both are closed before a command opens the
// folder itself.
class ClientCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests of one process
    // share the path, so leftovers are removed before creating.
    folder = fs::temp_directory_path() / ("ic-api-cmd-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto hostDb = hostdb::HostDatabase::create(folder.string());
    hostdb::DemoData::create(*hostDb);
    auto session = hostDb->connect("DEMO");
    // The demo server takes the credentials of the demo catalogue.
    host::CatalogueApi api = host::readCatalogueApi(*session);
    // Built here and not as a plain member, because its credentials are read from the catalogue
    // just created.
    serverPtr = std::make_unique<host::DemoApiServer>(
        host::DemoApiServer::Options{"127.0.0.1", 0, api.user, api.password});
    server().start();
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", server().baseUrl()}}});
    // The demo data may bring log entries of its own, so tests compare with this count and not
    // with zero.
    logEntriesAtStart =
        session->queryValue({"SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG", {}}).toInt();
  }
  void TearDown() override {
    // The test framework calls TearDown even when SetUp failed, possibly before the server
    // existed.
    if (serverPtr) server().stop();
    fs::remove_all(folder);
  }

  // Clears both streams first, so out and err hold the text of the latest command alone. The
  // folder goes in as the first argument; callers pass just what follows it.
  int run(host::ClientOperation op, std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), folder.string());
    return host::runClientCommand(op, args, out, err);
  }

  fs::path folder;
  int64_t logEntriesAtStart = 0;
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

  // From here requests with key 4001 are refused, until clearRules. The command must then return
  // 1, not 2: its arguments were right and the server said no.
  server().refuseKey("4001", "Lote 4001 bloqueado");
  EXPECT_EQ(run(host::ClientOperation::PesagensAbate, {"4001", "hoje"}), 1);
  EXPECT_EQ(err.str(), "Erro: Lote 4001 bloqueado\n");
  server().clearRules();

  auto hostDb = hostdb::HostDatabase::open(folder.string());
  auto session = hostDb->connect("DEMO");
  // The newest entry is expected to be the one the refused weighings left, which the next command
  // resolves.
  const std::string lastLog =
      session->queryValue({"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}})
          .toString();
  // Closed before the command opens the same folder, the session ahead of the database it came
  // from.
  session.reset();
  hostDb.reset();
  EXPECT_EQ(run(host::ClientOperation::ResolverIntegracao, {lastLog}), 0) << err.str();
  EXPECT_NE(out.str().find("situacaoIntegracao: Resolvido"), std::string::npos) << out.str();
  // Four commands, four requests: the refused one reached the server too, and resolving sent one
  // more.
  EXPECT_EQ(server().received().size(), 4u);
}

TEST_F(ClientCommandTest, WrongCommandLinesAreUsageErrors) {
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {}), 2);
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {"31/13/2024"}), 2);
  EXPECT_NE(err.str().find("dd/mm/yyyy"), std::string::npos) << err.str();
  EXPECT_EQ(run(host::ClientOperation::RecebimentoGado, {"mil"}), 2);
  EXPECT_EQ(run(host::ClientOperation::ResolverIntegracao, {"1", "--excluir"}), 2);
  // The arguments must be rejected before a request goes out.
  EXPECT_TRUE(server().received().empty());
}

// Ids that are not whole positive numbers would reach the client as ids of no row: an empty
// document that the API accepts and the log calls "Executada".
TEST_F(ClientCommandTest, IdsThatAreNotWholePositiveNumbersAreUsageErrors) {
  for (const char* bad : {"nan", "inf", "-inf", "1e308", "-4001", "4001.5", "0", "+4001", " 4001",
                          "0x10", "99999999999999999999"}) {
    EXPECT_EQ(run(host::ClientOperation::PesagensAbate, {bad, "hoje"}), 2) << bad;
    EXPECT_NE(err.str().find("ID_LOTE: must be a whole number"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("usage: ic-host"), std::string::npos) << err.str();
    EXPECT_EQ(run(host::ClientOperation::RecebimentoGado, {bad}), 2) << bad;
    EXPECT_EQ(run(host::ClientOperation::ResolverIntegracao, {bad}), 2) << bad;
  }
  EXPECT_TRUE(server().received().empty());
  auto hostDb = hostdb::HostDatabase::open(folder.string());
  EXPECT_EQ(hostDb->connect("DEMO")
                ->queryValue({"SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG", {}})
                .toInt(),
            logEntriesAtStart);
}

TEST_F(ClientCommandTest, TimeoutMustBeAWholeNumberOfMilliseconds) {
  for (const char* bad : {"abc", "", "-5", "0", "1.5", "10s"}) {
    EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {"hoje", "--timeout", bad}), 2) << bad;
    EXPECT_NE(err.str().find("--timeout: must be a whole number from 1 to 3600000, got '" +
                             std::string(bad) + "'"),
              std::string::npos)
        << err.str();
  }
  EXPECT_TRUE(server().received().empty());
  EXPECT_EQ(run(host::ClientOperation::EscalaAbate, {"hoje", "--timeout", "5000"}), 0) << err.str();
}

}  // namespace

// The console's ic-host commands over a demo database folder: plain text and JSON, the exit
// codes of refusals and of bad usage.

#include "ConsoleCommands.h"

#include "db/DateTime.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/JobQueue.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace {

// One demo database folder serves the whole suite: it is filled once, and run() hands its path to
// each command function and captures what the command prints. Nothing is reset between tests, so a
// pause or a re-execution stays in the folder for the tests that follow. The tests that write use
// different resources, 13 for pausing and 4 for re-execution, so their history checks do not mix.
class ConsoleCommandsTest : public ::testing::Test {
protected:
  // The clock is fixed before the demo data is created, so whatever reads the host's time while
  // the data is built sees 10:30 on 15 May 2024. The host is a local of this function; the
  // commands later get only the folder's path.
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    auto host = hostdb::HostDatabase::create(dir());
    host->setFixedNow(db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0}));
    hostdb::DemoData::create(*host);
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the folder and its database files from disk.
    delete folder_;
    folder_ = nullptr;
  }
  // Dereferences folder_, so it can be called only between the suite's set-up and its tear-down.
  static std::string dir() { return folder_->path().toStdString(); }

  struct Run {
    int code;
    std::string out, err;
  };
  // Puts the database folder in front of the arguments, where the commands expect it: {"--limit",
  // "2"} reaches the command as {folder, "--limit", "2"}. The list is taken by value, so the
  // insertion does not touch the caller's copy.
  Run run(int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&),
          std::vector<std::string> args) {
    args.insert(args.begin(), dir());
    std::ostringstream out, err;
    const int code = command(args, out, err);
    return {code, out.str(), err.str()};
  }

  static QTemporaryDir* folder_;
};

QTemporaryDir* ConsoleCommandsTest::folder_ = nullptr;

TEST_F(ConsoleCommandsTest, LogSearchAndExportPrintWhatTheFiltersChoose) {
  const Run json =
      run(host::runLogSearchCommand, {"--situation", "Falha na Execução", "--pending", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json parsed = nlohmann::json::parse(json.out);
  ASSERT_FALSE(parsed["entries"].empty());
  for (const auto& e : parsed["entries"]) {
    EXPECT_EQ(e["SITUACAO"], "Falha na Execução");
    EXPECT_EQ(e["RESOLVE_INTEGRACAO"], 1);
    EXPECT_TRUE(e["ID_RESOLVE_INTEGRACAO"].is_null());
  }
  EXPECT_FALSE(parsed["truncated"]);

  const Run limited = run(host::runLogSearchCommand, {"--limit", "2"});
  EXPECT_NE(limited.out.find("2 entries (more match"), std::string::npos) << limited.out;

  const Run csv =
      run(host::runLogExportCommand, {"--format", "csv", "--resource", "1", "--documents"});
  ASSERT_EQ(csv.code, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("\xEF\xBB\xBFId;Id API;", 0), 0u);
  EXPECT_NE(csv.out.find(";Arquivo (Enviado);Arquivo (Retorno)\r\n"), std::string::npos);
  EXPECT_NE(csv.out.find("EscalaAbate"), std::string::npos);
  EXPECT_EQ(csv.out.find("Pedidos"), std::string::npos);
}

TEST_F(ConsoleCommandsTest, PauseResumeHealthAndHistory) {
  // ConsultaBoletos: of BANCO-BOLETOS, which SUPERVISOR administers.
  const Run paused = run(host::runPauseCommand, {"--resource", "10", "--reason", "rota em revisão",
                                                 "--user", "SUPERVISOR"});
  ASSERT_EQ(paused.code, 0) << paused.err;
  EXPECT_NE(paused.out.find("Pausado por SUPERVISOR em "), std::string::npos);

  const Run health = run(host::runHealthCommand, {"--resource", "10", "--json"});
  ASSERT_EQ(health.code, 0) << health.err;
  const nlohmann::json h = nlohmann::json::parse(health.out);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0]["RECURSO"], "ConsultaBoletos");
  EXPECT_TRUE(h[0]["PAUSADO"]);
  EXPECT_TRUE(h[0]["JOB_PARADO"]);

  const Run again = run(host::runPauseCommand, {"--resource", "10", "--reason", "x"});
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.err, "O recurso já está pausado.\n");

  EXPECT_EQ(run(host::runResumeCommand, {"--resource", "10"}).code, 0);
  const Run history = run(host::runHistoryCommand, {"--resource", "10", "--json"});
  const nlohmann::json lines = nlohmann::json::parse(history.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ACAO"], "RETOMAR");
  EXPECT_EQ(lines[0]["USUARIO"], "DEMO");
  EXPECT_EQ(lines[1]["USUARIO"], "SUPERVISOR");
  EXPECT_EQ(lines[1]["DETALHE"], "rota em revisão");
}

TEST_F(ConsoleCommandsTest, ReexecuteReportsTheSetPerResourceAndEachEntry) {
  const Run pending = run(host::runLogSearchCommand, {"--resource", "4", "--json"});
  const nlohmann::json entries = nlohmann::json::parse(pending.out)["entries"];
  // A pending failure and an entry without one.
  std::string a, b;
  for (const auto& e : entries) {
    const bool waits = e["RESOLVE_INTEGRACAO"] == 1 && e["ID_RESOLVE_INTEGRACAO"].is_null();
    std::string& id = waits ? a : b;
    if (id.empty()) id = std::to_string(e["ID_INTEGRACAO_LOG"].get<int64_t>());
  }
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // An id that names no entry stops the command before any entry runs.
  const Run missing = run(host::runReexecuteCommand, {"--ids", a + "," + b + ",999999"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "Registro de log 999999 não encontrado.\n");
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(run(host::runHistoryCommand, {"--resource", "4", "--json"}).out, "[]\n");

  const Run r = run(host::runReexecuteCommand, {"--ids", a + "," + b, "--yes"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Pedidos: 1\nTotal: 1\nIgnorados: 1 (1 já resolvidos)\nLog " + b +
                            " (Pedidos): já resolvido",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("Log " + a + " (Pedidos): resolve "), std::string::npos) << r.out;
  const Run history = run(host::runHistoryCommand, {"--resource", "4", "--json"});
  EXPECT_EQ(nlohmann::json::parse(history.out)[0]["ACAO"], "REEXECUTAR");
}

TEST_F(ConsoleCommandsTest, BadUsageExitsWithTwoAndSaysWhy) {
  struct Case {
    int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {host::runLogSearchCommand, {"--colour", "red"}, "not expected: red --colour"},
      {host::runLogSearchCommand, {"--resource", "four"}, "--resource: must be a whole number"},
      {host::runLogSearchCommand, {"--limit", "-5"}, "--limit: must be a whole number from 1"},
      {host::runLogSearchCommand, {"--from", "32/13/2024"}, "--from: takes a date"},
      {host::runLogExportCommand, {"--format", "xml"}, "--format: xml not in {csv,json}"},
      {host::runPauseCommand, {"--reason", "x"}, "--resource is required"},
      {host::runHistoryCommand, {"--resource"}, "--resource: 1 required N missing"},
      {host::runReexecuteCommand, {"--ids", "1,x"}, "--ids: must be a whole number"},
  };
  for (const Case& k : cases) {
    const Run r = run(k.command, k.args);
    EXPECT_EQ(r.code, 2) << k.says;
    EXPECT_NE(r.err.find(k.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: ic-host "), std::string::npos);
  }
}

}  // namespace

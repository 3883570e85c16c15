// ic-host's command line over every command that the host parts register: the exit code and the
// text of a success, of usage errors (an unknown option, a missing value or argument, a value that
// fails its check), of --help, and of a resource, log entry, lot or order that is not there. The
// commands run in-process through the same command table main() builds; api-server (which runs
// until stopped) and demo (which opens windows) run as processes of the built ic-host.

#include "CatalogueApi.h"
#include "CommandTable.h"
#include "DemoApiServer.h"
#include "ExitCode.h"
#include "HostParts.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

namespace {

struct Case {
  std::vector<std::string> args;  // {DIR}, {MISSING}, {NEW} and {LOG} are filled in
  int code;
  std::string says;  // on stderr for exit codes 1 and 2, on stdout otherwise
};

std::string describe(const std::vector<std::string>& args) {
  std::string text = "ic-host";
  for (const auto& a : args) text += " " + a;
  return text;
}

class CommandLineTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    auto host = hostdb::HostDatabase::create(dir());
    hostdb::DemoData::create(*host);
    auto session = host->connect(hostdb::DemoData::kAdminUser);
    // The client's operations send to a demo API of this test, on a port of its own.
    const host::CatalogueApi api = host::readCatalogueApi(*session);
    server_ = new host::DemoApiServer({"127.0.0.1", 0, api.user, api.password});
    server_->start();
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", server_->baseUrl()}}});
    // A logged exchange of the slaughter-data API (resource 1, EscalaAbate, whose resolve
    // procedure the demo data lacks), its newest failure still pending, and the newest pending
    // failure of resource 4 (Pedidos).
    auto newest = [&](int resource, const char* condition) {
      return session
          ->queryValue({std::string("SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
                                    "WHERE ID_INTEGRACAO_RECURSO = :r") +
                            condition,
                        {{"r", db::Variant(resource)}}})
          .toString();
    };
    const char* pending = " AND RESOLVE_INTEGRACAO = 1 AND ID_RESOLVE_INTEGRACAO IS NULL";
    falhaId_ = newest(1, pending);
    // Not of the same day as {FALHA}: re-sending {LOG} with success closes the failures of its
    // day, and {FALHA} must stay pending for the re-execution's rows.
    logId_ = newest(1, (" AND CHAVE_CARACTER <> (SELECT l.CHAVE_CARACTER FROM "
                        "KOVRA_MAT.INTEGRACAO_LOG l WHERE l.ID_INTEGRACAO_LOG = " +
                        falhaId_ + ")")
                           .c_str());
    pedidosId_ = newest(4, pending);
    // The alert watcher's settings, readable by their owner alone.
    QFile settings(folder_->filePath(QStringLiteral("vigia-suite.conf")));
    settings.open(QIODevice::WriteOnly);
    settings.write("smtp_url = smtp://127.0.0.1:9\nwebhook_secret = abc\n");
    settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  }
  static void TearDownTestSuite() {
    server_->stop();
    delete server_;
    delete folder_;
  }
  static std::string dir() { return folder_->path().toStdString() + "/db"; }

  void SetUp() override {
    host::registerDatabaseCommands(table_);
    host::registerApiCommands(table_);
    host::registerDemoCommands(table_);
    host::registerConsoleToolCommands(table_);
  }

  std::vector<std::string> filled(std::vector<std::string> args) const {
    const std::string base = folder_->path().toStdString();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"{DIR}", dir()},
        {"{MISSING}", base + "/none"},
        {"{NEW}", base + "/new"},
        {"{LOG}", logId_},
        {"{FALHA}", falhaId_},
        {"{PEDIDOS}", pedidosId_},
        {"{SETTINGS}", base + "/vigia-suite.conf"}};
    for (std::string& a : args)
      for (const auto& [name, value] : values)
        for (auto at = a.find(name); at != std::string::npos; at = a.find(name))
          a.replace(at, name.size(), value);
    return args;
  }

  void expect(const Case& k) {
    const std::vector<std::string> args = filled(k.args);
    std::ostringstream out, err;
    const int code = table_.run(args, out, err);
    EXPECT_EQ(code, k.code) << describe(args) << "\n" << out.str() << err.str();
    const bool failed = k.code == host::ExitCode::Failed || k.code == host::ExitCode::Usage;
    const std::string& where = failed ? err.str() : out.str();
    EXPECT_NE(where.find(filled({k.says})[0]), std::string::npos)
        << describe(args) << " should say: " << k.says << "\n"
        << where;
  }

  std::set<std::string> names() const {
    std::set<std::string> all;
    for (const auto& c : table_.all()) all.insert(c.name);
    return all;
  }

  host::CommandTable table_;
  static QTemporaryDir* folder_;
  static host::DemoApiServer* server_;
  static std::string logId_;
  static std::string pedidosId_;
  static std::string falhaId_;
};

QTemporaryDir* CommandLineTest::folder_ = nullptr;
host::DemoApiServer* CommandLineTest::server_ = nullptr;
std::string CommandLineTest::logId_;
std::string CommandLineTest::pedidosId_;
std::string CommandLineTest::falhaId_;

// The commands that run as a process (CommandLineTest.LongRunningCommandsAsAProcess).
const std::set<std::string> kRunAsProcess = {"api-server", "demo"};

// A command line of every command that succeeds, in order: resume and history follow pause.
std::vector<Case> successes() {
  return {
      {{"create-demo", "{NEW}"}, 0, "Created the demo host database in "},
      {{"sql", "{DIR}", "SELECT 1 X FROM DUAL"}, 0, "X\n1\n"},
      {{"sql", "{DIR}", "--param", "n=7", "SELECT :n X FROM DUAL"}, 0, "X\n7\n"},
      {{"--server", "{DIR}", "sql", "SELECT 1 X FROM DUAL"}, 0, "X\n1\n"},
      {{"sql", "SELECT 1 X FROM DUAL", "--server", "{DIR}"}, 0, "X\n1\n"},
      {{"run-jobs", "{DIR}"}, 0, " run, 0 failed, 0 skipped"},
      {{"integrarEscalaAbate", "{DIR}", "hoje"}, 0, "situacaoIntegracao: Executada"},
      {{"integrarPesagensAbate", "{DIR}", "4001", "hoje"}, 0, "situacaoIntegracao: Executada"},
      {{"integrarRecebimentoGado", "{DIR}", "1001", "--excluir"}, 0, "situacaoIntegracao: "},
      {{"resolverIntegracao", "{DIR}", "{LOG}"}, 0, "situacaoIntegracao: "},
      {{"log-search", "{DIR}", "--limit", "2"}, 0, "2 entries (more match"},
      {{"log-export", "{DIR}", "--format", "csv", "--resource", "1"}, 0, "Id;Id API;API;"},
      {{"health", "{DIR}", "--resource", "13"}, 0, "StatusEntregas"},
      {{"pause", "{DIR}", "--resource", "13", "--reason", "rota em revisão"},
       0,
       "Pausado por DEMO"},
      {{"resume", "{DIR}", "--resource", "13"}, 0, "Recurso 13 retomado."},
      {{"history", "{DIR}", "--resource", "13"}, 0, "RETOMAR"},
      {{"reexecute", "{DIR}", "--ids", "{PEDIDOS}"}, 0, "Pedidos: 1\nTotal: 1\nNada foi executado"},
      {{"resend-diff", "{DIR}", "--id", "{LOG}"}, 0, "Log {LOG} (EscalaAbate"},
      {{"retention", "{DIR}"}, 0, "1\tVIZODIRURID\tmantém tudo\n"},
      {{"shift-report", "{DIR}", "--date", "15/05/2024", "--shift", "3", "--out", "{NEW}.pdf"},
       0,
       "Relatório do Turno: Turno 3 de 15/05/2024: 22:00 às 06:00 de 16/05/2024, 1 página em "},
      {{"trends", "{DIR}", "--resource", "4", "--days", "2"},
       0,
       "Dia de produção a partir das 06:00\n"},
      {{"watch", "{DIR}", "--settings", "{SETTINGS}", "--once"}, 0, ""},
      {{"alerts", "{DIR}"}, 0, "Nenhum incidente.\n"},
  };
}

TEST_F(CommandLineTest, EveryCommandSucceedsWithExitZero) {
  const std::vector<Case> cases = successes();
  std::set<std::string> covered = kRunAsProcess;
  for (const Case& k : cases) {
    expect(k);
    for (const std::string& a : k.args)
      if (names().count(a)) covered.insert(a);
  }
  EXPECT_EQ(covered, names()) << "a command without a case of success";
}

TEST_F(CommandLineTest, HelpOfEveryCommandPrintsItsUsageAndExitsZero) {
  expect({{"--help"}, 0, "usage: ic-host [OPTIONS] SUBCOMMAND"});
  std::ostringstream out, err;
  ASSERT_EQ(table_.run({"--help"}, out, err), 0);
  for (const std::string& name : names()) {
    EXPECT_NE(out.str().find("  " + name + " "), std::string::npos) << name;
    expect({{name, "--help"}, 0, "usage: ic-host " + name + " [OPTIONS]"});
    expect({{name, "-h"}, 0, "usage: ic-host " + name + " [OPTIONS]"});
  }
}

TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndSayWhy) {
  // Each command line that succeeds, with an option no command knows.
  for (Case k : successes()) {
    k.args.push_back("--colour");
    expect({k.args, 2, "The following argument was not expected: --colour"});
  }
  for (const std::string& name : kRunAsProcess) expect({{name, "--colour"}, 2, "--colour"});
  for (const std::string& name : names())
    if (!kRunAsProcess.count(name)) expect({{name}, 2, "DIR is required"});
  const std::vector<Case> cases = {
      {{}, 2, "A subcommand is required"},
      {{"frobnicate", "{DIR}"}, 2, "unknown command 'frobnicate'"},
      {{"sql", "{DIR}", "--user"}, 2, "--user: 1 required NAME missing"},
      {{"sql", "{DIR}", "--user", "DEMO"}, 2, "STATEMENT is required"},
      {{"sql", "{DIR}", "--param", "x", "SELECT 1 FROM DUAL"}, 2, "--param: takes NAME=VALUE"},
      {{"sql", "{DIR}", "SELECT 1 FROM DUAL", "--server", "{DIR}"}, 2, "not expected"},
      {{"--server"}, 2, "--server: 1 required URL missing"},
      {{"run-jobs", "{DIR}", "{DIR}"}, 2, "not expected"},
      {{"log-search", "{DIR}", "--limit", "-5"}, 2, "--limit: must be a whole number from 1 to"},
      {{"log-search", "{DIR}", "--limit", "0"}, 2, "--limit: must be a whole number from 1 to"},
      {{"log-search", "{DIR}", "--limit"}, 2, "--limit: 1 required N missing"},
      {{"log-search", "{DIR}", "--resource", "four"}, 2, "--resource: must be a whole number"},
      {{"log-search", "{DIR}", "--situation", "Perdida"}, 2, "--situation: Perdida not in {"},
      {{"log-search", "{DIR}", "--from", "32/13/2024"}, 2, "--from: takes a date"},
      {{"log-export", "{DIR}"}, 2, "--format is required"},
      {{"log-export", "{DIR}", "--format", "xml"}, 2, "--format: xml not in {csv,json}"},
      {{"health", "{DIR}", "--resource", "-13"}, 2, "--resource: must be a whole number"},
      {{"pause", "{DIR}", "--reason", "x"}, 2, "--resource is required"},
      {{"pause", "{DIR}", "--resource", "13"}, 2, "--reason is required"},
      {{"resume", "{DIR}", "--resource", "1.5"}, 2, "--resource: must be a whole number"},
      {{"history", "{DIR}", "--resource"}, 2, "--resource: 1 required N missing"},
      {{"reexecute", "{DIR}", "--ids", "1,x"}, 2, "--ids: must be a whole number"},
      {{"reexecute", "{DIR}"}, 2, "--ids is required"},
      {{"resend-diff", "{DIR}", "--id", "x"}, 2, "--id: must be a whole number"},
      {{"retention", "{DIR}", "--api", "1"}, 2, "--api N goes with one of --days D and --keep-all"},
      {{"retention", "{DIR}", "--days", "3"}, 2, "--days requires --api"},
      {{"retention", "{DIR}", "--api", "1", "--days", "0"}, 2, "--days: must be a whole number"},
      {{"retention", "{DIR}", "--api", "1", "--days", "3", "--keep-all"}, 2, "excludes"},
      {{"trends", "{DIR}", "--resource", "4", "--days", "0"}, 2, "--days: must be a whole number"},
      {{"trends", "{DIR}"}, 2, "--resource is required"},
      {{"integrarEscalaAbate", "{DIR}", "31/13/2024"}, 2, "must be dd/mm/yyyy, hoje, ontem"},
      {{"integrarEscalaAbate", "{DIR}", "hoje", "--timeout", "0"}, 2, "--timeout: must be"},
      {{"integrarPesagensAbate", "{DIR}", "4001"}, 2, "DATE is required"},
      {{"integrarRecebimentoGado", "{DIR}", "0"}, 2, "ID_ORDEM: must be a whole number"},
      {{"resolverIntegracao", "{DIR}", "1", "--excluir"}, 2, "not expected: --excluir"},
      {{"api-server", "--port", "70000"}, 2, "--port: must be a whole number from 0 to 65535"},
      {{"api-server", "--slow"}, 2, "--slow: 1 required MS missing"},
      {{"api-server", "--server", "{DIR}", "--db", "{DIR}"}, 2, "not expected"},
      {{"demo", "--language", "4"}, 2, "--language: must be a whole number from 1 to 3"},
      {{"demo", "--jobs-every", "0"}, 2, "--jobs-every: must be a whole number"},
      {{"demo", "--tour", "t", "--screenshot", "s.png"}, 2, "excludes"},
      {{"demo", "--editor-screenshot", "e.png"}, 2, "--editor-screenshot requires --screenshot"},
      {{"demo", "--api-port", "1", "--no-api-server"}, 2, "excludes"},
      {{"demo", "--user", ""}, 2, "--user: expects a database user name"},
  };
  for (const Case& k : cases) {
    expect(k);
    expect({k.args, 2, "usage: ic-host"});
  }
}

TEST_F(CommandLineTest, WhatIsNotThereIsAFailureNamedOnStderr) {
  const std::vector<Case> cases = {
      {{"health", "{DIR}", "--resource", "999"}, 1, "Recurso 999 não encontrado."},
      {{"pause", "{DIR}", "--resource", "999", "--reason", "x"}, 1, "Recurso 999 não encontrado."},
      {{"resume", "{DIR}", "--resource", "999"}, 1, "Recurso 999 não encontrado."},
      {{"history", "{DIR}", "--resource", "999"}, 1, "Recurso 999 não encontrado."},
      {{"trends", "{DIR}", "--resource", "999"}, 1, "Recurso 999 não encontrado."},
      {{"log-search", "{DIR}", "--resource", "999"}, 1, "Recurso 999 não encontrado."},
      {{"log-export", "{DIR}", "--format", "csv", "--resource", "999"},
       1,
       "Recurso 999 não encontrado."},
      {{"reexecute", "{DIR}", "--ids", "999999"}, 1, "Registro de log 999999 não encontrado."},
      {{"reexecute", "{DIR}", "--ids", "{PEDIDOS},999998,999999"},
       1,
       "Registros de log 999998, 999999 não encontrados."},
      {{"resend-diff", "{DIR}", "--id", "999999"}, 1, "O registro de log 999999 não existe"},
      {{"resolverIntegracao", "{DIR}", "999999"}, 1, "ID_LOG 999999 not found"},
      {{"integrarPesagensAbate", "{DIR}", "999999", "hoje"}, 1, "ID_LOTE 999999 not found"},
      {{"integrarRecebimentoGado", "{DIR}", "999999"}, 1, "ID_ORDEM 999999 not found"},
      {{"sql", "{MISSING}", "SELECT 1 FROM DUAL"}, 1, "the folder does not exist"},
      {{"run-jobs", "{MISSING}"}, 1, "the folder does not exist"},
      {{"log-search", "{MISSING}"}, 1, "the folder does not exist"},
      {{"api-server", "--db", "{MISSING}"}, 1, "the folder does not exist"},
      {{"--server", "{MISSING}", "health"}, 1, "the folder does not exist"},
      {{"retention", "{DIR}", "--api", "999", "--days", "3"}, 1, "Operação permitida somente"},
  };
  const std::size_t sentBefore = server_->received().size();
  for (const Case& k : cases) expect(k);
  EXPECT_EQ(server_->received().size(), sentBefore) << "sent for an id that is not there";
}

// Without --yes a re-execution only shows what would run and what is left out: nothing is sent
// and nothing is logged.
TEST_F(CommandLineTest, AReexecutionWithoutYesOnlyShowsItsDryRun) {
  const auto entries = [&] {
    std::ostringstream out, err;
    table_.run({"sql", dir(), "SELECT COUNT(*) N FROM KOVRA_MAT.INTEGRACAO_LOG"}, out, err);
    return out.str();
  };
  const std::string before = entries();
  const std::size_t sentBefore = server_->received().size();
  expect({{"reexecute", "{DIR}", "--ids", "{FALHA},{FALHA},{PEDIDOS}"},
          0,
          "EscalaAbate: 1\nPedidos: 1\nTotal: 2\nIgnorados: 1 (1 repetidos)\n"
          "Log {FALHA} (EscalaAbate): repetido na lista\nNada foi executado"});
  EXPECT_EQ(server_->received().size(), sentBefore);
  EXPECT_EQ(entries(), before);
}

// The entry's resolve procedure is not in the demo data: the run goes through, the entry fails,
// said in words, with the database's text to copy.
TEST_F(CommandLineTest, ARunWithFailuresExitsWithThree) {
  const std::vector<std::string> args = filled({"reexecute", "{DIR}", "--ids", "{FALHA}", "--yes"});
  std::ostringstream out, err;
  EXPECT_EQ(table_.run(args, out, err), host::ExitCode::RunWithFailures) << out.str() << err.str();
  const std::string log = "Log " + falhaId_ + " (EscalaAbate)";
  EXPECT_NE(out.str().find(log + ": falhou: o procedimento de resolução "
                                 "/api/escala-abate_RESOLVE falhou"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("\nInformações técnicas:\n" + log + ":\nORA-06550"), std::string::npos)
      << out.str();
}

// The built program: main() registers every part, and the commands that run until stopped or
// open windows.
TEST_F(CommandLineTest, LongRunningCommandsAsAProcess) {
  auto start = [](const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(IC_HOST_PROGRAM), args);
    EXPECT_TRUE(p->waitForStarted());
    return p;
  };
  const QString db = QString::fromStdString(dir());

  auto usage = start({"sql", db, "--user"});
  ASSERT_TRUE(usage->waitForFinished(60000));
  EXPECT_EQ(usage->exitCode(), 2) << usage->readAll().toStdString();

  auto server = start({"api-server", "--db", db, "--port", "0", "--quiet"});
  QByteArray said;
  while (!said.contains("listening on") && server->waitForReadyRead(60000))
    said += server->readAll();
  ASSERT_TRUE(said.contains("Demo slaughter-data API listening on http://127.0.0.1:"))
      << said.toStdString();
  server->terminate();
  ASSERT_TRUE(server->waitForFinished(60000));
  said += server->readAll();
  EXPECT_EQ(server->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server->exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains("stopped after 0 requests")) << said.toStdString();

  const QString picture = folder_->filePath(QStringLiteral("console.png"));
  auto demo = start({"demo", "--db", db, "--screenshot", picture, "--no-api-server"});
  ASSERT_TRUE(demo->waitForFinished(240000));
  const std::string shown = demo->readAll().toStdString();
  EXPECT_EQ(demo->exitCode(), 0) << shown;
  EXPECT_NE(shown.find("Wrote " + picture.toStdString()), std::string::npos) << shown;
  EXPECT_GT(QFileInfo(picture).size(), 0);
}

// The alert watcher runs until the service manager stops it with SIGTERM, and exits 0; it does not
// start on a settings file (which holds its secrets) that others may read.
TEST_F(CommandLineTest, TheWatcherStopsOnSigtermAndRefusesSettingsOthersMayRead) {
  const QString settings = folder_->filePath(QStringLiteral("vigia.conf"));
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("smtp_url = smtp://127.0.0.1:9\nwebhook_secret = abc\n");
  }
  const QString db = QString::fromStdString(dir());
  auto run = [&](QFileDevice::Permissions permissions) {
    QFile::setPermissions(settings, permissions);
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(IC_HOST_PROGRAM),
             {"watch", db, "--settings", settings, "--every", "1"});
    EXPECT_TRUE(p->waitForStarted());
    return p;
  };
  auto refused = run(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  ASSERT_TRUE(refused->waitForFinished(60000));
  const std::string said = refused->readAll().toStdString();
  EXPECT_EQ(refused->exitCode(), 1) << said;
  EXPECT_NE(said.find("chmod 600"), std::string::npos) << said;

  auto watcher = run(QFile::ReadOwner | QFile::WriteOwner);
  // It is running its rounds: still there after a few of them.
  EXPECT_FALSE(watcher->waitForFinished(2500)) << watcher->readAll().toStdString();
  watcher->terminate();
  ASSERT_TRUE(watcher->waitForFinished(60000));
  EXPECT_EQ(watcher->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(watcher->exitCode(), 0) << watcher->readAll().toStdString();
}

}  // namespace

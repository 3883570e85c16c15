// Two workstations on one server database: the console of this program and another program
// (psql, as another workstation's session) that changes the same resource. A save that meets the
// row the other one holds shows Oracle's lock message and keeps what the person typed; once the
// other one commits, the save goes through and both changes are kept. And a session the server
// ended is reported in the window, the next action connecting again. Server only: the stand-in
// lives in this program's memory.

#include "ConsoleFixture.h"

#include "ui/DBControls.h"

#include "ConsoleCommands.h"
#include "pgdb/PgDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>

namespace consoletest {
namespace {

// A psql session of another workstation, fed statements through its standard input.
class OtherWorkstation {
public:
  explicit OtherWorkstation(const std::string& address) {
    const char* bin = std::getenv("IC_PG_BIN");
    const QString psql = QString::fromUtf8(bin ? bin : "/usr/lib/postgresql/15/bin") + "/psql";
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(psql,
                   {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", QString::fromStdString(address)});
  }
  ~OtherWorkstation() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }

  bool started() { return process_.waitForStarted(5000); }
  // Runs `sql` and waits until psql has answered it (a marker echoed after it).
  bool run(const std::string& sql) {
    const QByteArray marker = "-- done " + QByteArray::number(++count_);
    process_.write(QByteArray::fromStdString(sql) + "\n\\echo '" + marker + "'\n");
    while (!output_.contains(marker)) {
      if (!process_.waitForReadyRead(10000)) return false;
      output_ += process_.readAll();
    }
    return true;
  }
  std::string output() const { return output_.toStdString(); }

private:
  QProcess process_;
  QByteArray output_;
  int count_ = 0;
};

class WorkstationsTest : public ConsoleTest {};

TEST_F(WorkstationsTest, ASaveThatMeetsAHeldRowSaysSoAndKeepsBothChanges) {
  startAs(DemoData::kAdminUser);
  if (!stand->onServer()) GTEST_SKIP() << "two programs share a server database only";
  OtherWorkstation other(stand->serverAddressAs(DemoData::kAdminUser));
  ASSERT_TRUE(other.started());
  openConsole();
  select(Pedidos);

  bool stillOpen = false;
  std::string typedAfterRefusal;
  std::vector<std::string> refusal;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Recurso, "Pedidos da estacao A");
    // The other workstation changes the resource and has not committed yet.
    ASSERT_TRUE(
        other.run("BEGIN; UPDATE kovra_mat.integracao_recurso SET ultima_mensagem = "
                  "'gravado pela estação B' WHERE id_integracao_recurso = 4;"))
        << other.output();
    e.B_Grava->click();
    refusal = shown(ui::MessageIcon::Error);
    stillOpen = e.isVisible();
    typedAfterRefusal = e.DBE_Recurso->text().toStdString();

    ASSERT_TRUE(other.run("COMMIT;")) << other.output();
    ui::Dialogs::clearShown();
    e.B_Grava->click();
  });
  console->B_Altera->click();

  ASSERT_EQ(refusal.size(), 1u);
  EXPECT_NE(refusal[0].find("ORA-00054"), std::string::npos) << refusal[0];
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(typedAfterRefusal, "Pedidos da estacao A");
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty()) << "the second save was refused too";
  EXPECT_EQ(resourceValue(Pedidos, "NOME_RECURSO").toString(), "Pedidos da estacao A");
  EXPECT_EQ(resourceValue(Pedidos, "ULTIMA_MENSAGEM").toString(), "gravado pela estação B");
}

// The server ends the console's session (a restart, an administrator): the action that meets it
// says so in the window, and the next action connects again.
TEST_F(WorkstationsTest, ASessionTheServerEndedIsReportedAndTheNextActionReconnects) {
  startAs(DemoData::kAdminUser);
  if (!stand->onServer()) GTEST_SKIP() << "the stand-in has no server to end a session";
  openConsole();
  select(Estoque);
  stand->server()->admin().executeNative(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
      "WHERE usename = 'DEMO' AND datname = current_database()");

  console->B_Executar->click();
  const auto refused = shown(ui::MessageIcon::Information);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("ORA-03113"), std::string::npos) << refused[0];
  EXPECT_TRUE(console->isVisible());

  ui::Dialogs::clearShown();
  console->B_Executar->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information),
            std::vector<std::string>{"Execução das integrações concluida."});
  EXPECT_EQ(currentResource(), Estoque);
}

// The console's commands for scripts take the server's address where they take a folder.
TEST_F(WorkstationsTest, TheConsoleCommandsWorkOnTheServer) {
  startAs(DemoData::kAdminUser);
  if (!stand->onServer()) GTEST_SKIP() << "the folder form is tested in console_commands_test";
  const std::string address = stand->serverAddressAs("postgres");
  std::ostringstream out, err;
  ASSERT_EQ(host::runPauseCommand(
                {address, "--resource", std::to_string(Pedidos), "--reason", "troca do servidor"},
                out, err),
            0)
      << err.str();
  out.str("");
  ASSERT_EQ(
      host::runHealthCommand({address, "--resource", std::to_string(Pedidos), "--json"}, out, err),
      0)
      << err.str();
  const auto health = nlohmann::json::parse(out.str());
  ASSERT_EQ(health.size(), 1u) << out.str();
  EXPECT_TRUE(health[0].value("PAUSADO", false)) << out.str();
  ASSERT_TRUE(job(21).has_value());
  EXPECT_EQ(job(21)->broken, "Y");  // the job of Pedidos
}

}  // namespace
}  // namespace consoletest

// A paused resource's job through ic-host and restarts: `ic-host pause --until`, a database
// opened again (as the demo does when it starts, running what came due while it was closed), the
// job runner of `run-jobs` and of the demo's timer, and the end of the pause lifted by the
// queue's own job. On both backends: the stand-in's folder or the server's database.

#include "CommandTable.h"
#include "ConsoleCommands.h"
#include "HostBackend.h"
#include "dbtool/SqlCommand.h"

#include "console/common/Cells.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "pgdb/HostBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>

namespace {

constexpr int64_t kJobClientes = 23;

class PausaHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (pgdbtest::HostBackend::serverChosen()) {
      server_ = std::make_unique<pgdbtest::HostBackend>(
          "DEMO", pgdbtest::HostBackend::Options{.demoRows = true, .sessionDatabase = false});
      // The server's owner, as retention's command test does; the commands name their user.
      location_ = server_->serverAddressAs("postgres");
    } else {
      location_ = folder_.path().toStdString() + "/db";
      auto created = hostdb::HostDatabase::create(location_);
      hostdb::DemoData::create(*created);
    }
    agora_ = db::DateTime::fromCivil({2030, 3, 10, 9, 0, 0, 0});
  }

  // The database opened as a program that starts does, with the server clock at `quando`.
  std::unique_ptr<host::HostBackend> abrir(db::DateTime quando) {
    if (server_) server_->setFixedNow(quando);
    auto b = host::HostBackend::open(location_);
    if (b->standIn()) b->standIn()->setFixedNow(quando);
    return b;
  }

  struct Saida {
    int code;
    std::string texto;
  };
  Saida pause(std::vector<std::string> args) {
    if (server_) server_->setFixedNow(agora_);
    args.insert(args.begin(), {location_, "--user", "DEMO"});
    std::ostringstream out, err;
    // The stand-in's command reads the machine's clock: its end is checked against it.
    const int code = host::runPauseCommand(args, out, err);
    return {code, out.str() + err.str()};
  }

  // The first column of the first row as text ("" for Null or no row).
  // `ic-host run-jobs` and `ic-host sql`, as the command line runs them.
  Saida ic(std::vector<std::string> args) {
    host::CommandTable tabela;
    tabela.add(host::runJobsCommand());
    tabela.add(host::sqlCommand());
    args.insert(args.begin() + 1, location_);
    std::ostringstream out, err;
    const int code = tabela.run(args, out, err);
    return {code, out.str() + err.str()};
  }

  static std::string valor(host::HostBackend& b, const std::string& sql) {
    auto c = b.connect("DEMO");
    auto rs = c->query({sql, {}});
    return rs->next() ? console::cells::text(rs->cell(0)) : std::string();
  }
  static std::optional<db::DateTime> data(host::HostBackend& b, const std::string& sql) {
    auto c = b.connect("DEMO");
    auto rs = c->query({sql, {}});
    return rs->next() ? console::cells::dateTime(rs->cell(0)) : std::nullopt;
  }

  std::unique_ptr<pgdbtest::HostBackend> server_;
  QTemporaryDir folder_;
  std::string location_;
  db::DateTime agora_;
};

TEST_F(PausaHostTest, APausedJobStaysStoppedThroughRestartsAndTheQueueLiftsItAtItsEnd) {
  // The stand-in's command checks the end against the machine's clock, the server's against the
  // server's: an end two days after the later of the two is later than both.
  const double base = std::max(agora_.days(), db::DateTime::now().days());
  const db::DateTime fim(std::floor((base + 2) * 1440.0) / 1440.0);
  const std::string fimTexto = fim.format("dd/mm/yyyy hh:nn");

  const Saida recusada = pause({"--resource", "6", "--reason", "x", "--until", "01/01/2020 10:00"});
  EXPECT_EQ(recusada.code, 1);
  EXPECT_NE(recusada.texto.find("O fim da pausa deve ser posterior a agora"), std::string::npos)
      << recusada.texto;
  const Saida malFeita = pause({"--resource", "6", "--reason", "x", "--until", "amanhã"});
  EXPECT_EQ(malFeita.code, 1);
  EXPECT_NE(malFeita.texto.find("dd/mm/aaaa hh:mm"), std::string::npos) << malFeita.texto;

  const Saida pausa =
      pause({"--resource", "6", "--reason", "troca do servidor", "--until", fimTexto});
  ASSERT_EQ(pausa.code, 0) << pausa.texto;
  EXPECT_NE(pausa.texto.find(" até " + fimTexto + ": troca do servidor"), std::string::npos)
      << pausa.texto;

  const std::string job = " from DBA_JOBS where JOB = " + std::to_string(kJobClientes);
  const std::optional<db::DateTime> ultimaAntes = data(*abrir(agora_), "select LAST_DATE" + job);
  // The commands that run or start jobs.
  const Saida iniciar = ic({"sql", "BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(23); END;"});
  EXPECT_EQ(iniciar.code, 1);
  EXPECT_NE(iniciar.texto.find("ORA-20010: O job 23 do recurso 6 não foi executado: pausado por "
                               "DEMO em "),
            std::string::npos)
      << iniciar.texto;
  const Saida rodar = ic({"run-jobs"});
  EXPECT_NE(rodar.code, 2) << rodar.texto;
  EXPECT_EQ(valor(*abrir(agora_), "select BROKEN" + job), "Y");
  const double antesDoFim = fim.days() - 1.0 / 24;
  {
    // Opened again an hour before the end: what came due runs, the paused job does not.
    auto b = abrir(db::DateTime(antesDoFim));
    b->runDueJobs();
    b->runDueJobs();  // and the next tick of the runner
    EXPECT_EQ(valor(*b, "select BROKEN" + job), "Y");
    const std::optional<db::DateTime> ultima = data(*b, "select LAST_DATE" + job);
    EXPECT_EQ(ultima.has_value(), ultimaAntes.has_value());
    if (ultima && ultimaAntes) {
      EXPECT_EQ(ultima->days(), ultimaAntes->days());
    }
    EXPECT_EQ(valor(*b,
                    "select count(*) from KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA where "
                    "ID_INTEGRACAO_RECURSO = 6"),
              "1");
    auto c = b->connect("DEMO");
    EXPECT_THROW(c->execute({"BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(23); END;", {}}),
                 db::Error);
    EXPECT_EQ(valor(*b, "select BROKEN" + job), "Y");
  }
  {
    // Opened again after the end: the queue's job lifts the pause.
    const db::DateTime depois(fim.days() + 1.0 / 24);
    auto b = abrir(depois);
    b->runDueJobs();
    EXPECT_EQ(valor(*b, "select BROKEN" + job), "N");
    const double frequencia = std::stod(valor(
        *b, "select FREQUENCIA from KOVRA_MAT.INTEGRACAO_RECURSO where ID_INTEGRACAO_RECURSO = 6"));
    const std::optional<db::DateTime> proxima = data(*b, "select NEXT_DATE" + job);
    ASSERT_TRUE(proxima);
    EXPECT_NEAR(proxima->days(), depois.days() + frequencia / 1440.0, 1.0 / 86400);
    EXPECT_EQ(valor(*b, "select count(*) from KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA"), "0");
    EXPECT_EQ(valor(*b,
                    "select DETALHE from KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO where "
                    "ID_INTEGRACAO_RECURSO = 6 and ACAO = 'RETOMAR'"),
              "Retomado automaticamente (pausa: troca do servidor)");
  }
}

}  // namespace

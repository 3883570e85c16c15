// The demo data set on the server is the stand-in's, row for row: both are written from one
// source (the demo scripts and DemoData's code) at the same server clock, and the server's jobs
// stand where the stand-in's do.
#include "PgServerFixture.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <unistd.h>

namespace {

// Every row of a query as one text per row, for comparing the backends.
std::vector<std::string> rows(db::Connection& c, const std::string& sql) {
  std::vector<std::string> out;
  // Both backends are read through this one function, so the texts differ just where the values
  // do.
  auto rs = c.query({sql, {}});
  while (rs->next()) {
    std::string line;
    for (int i = 0; i < int(rs->columns().size()); ++i) {
      // Dates are written in a fixed format instead of their default text, so two backends compare
      // to the second and a smaller fraction is ignored.
      const db::Variant v = db::cellValue(rs->cell(i), rs->columns()[i].type);
      line += (i ? "|" : "") + (v.type() == db::VariantType::DateTime
                                    ? v.toDateTime().format("dd/mm/yyyy hh:nn:ss")
                                    : v.toString());
    }
    out.push_back(line);
  }
  return out;
}

TEST(PgDemoDataTest, SameRowsAsTheStandIn) {
  const std::string address = pgdbtest::serverAddress();
  if (address.empty()) GTEST_SKIP() << "IC_PG_URL is not set";
  // The process id keeps two test programs running at once on one server out of each other's
  // database.
  const std::string name = "ic_demo_" + std::to_string(getpid());
  auto admin = pgdb::PgSession::open(address);
  // A database left by an earlier process with the same id would make CREATE DATABASE fail. FORCE
  // ends sessions still connected to it.
  admin->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  admin->executeNative("CREATE DATABASE " + name);
  // Drops the database on any way out of the test, a failed ASSERT or an exception included. It is
  // declared after admin and before the server object and sessions, so in reverse order those go
  // first and admin is still open.
  struct Drop {
    pgdb::PgSession& admin;
    std::string name;
    ~Drop() { admin.executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"); }
  } drop{*admin, name};

  pgdb::PgDatabase server(address, name);
  server.create();
  // Both backends get the same fixed clock; without it, dates computed from the current time would
  // differ between them.
  server.setFixedNow(pgdbtest::serverNow());
  {
    auto session = server.connect(hostdb::DemoData::kAdminUser);
    session->startTransaction();
    const auto jobs = hostdb::DemoData::writeRows(*session, hostdb::DemoData::demoScripts());
    // The rows are committed before the jobs run, so the jobs work outside this transaction.
    session->commit();
    hostdb::DemoData::runJobsOnce(*session, jobs);
  }
  auto standIn = hostdb::HostDatabase::inMemory();
  standIn->setFixedNow(pgdbtest::serverNow());
  hostdb::DemoData::create(*standIn);

  auto pg = server.connect(hostdb::DemoData::kAdminUser);
  auto sqlite = standIn->connect(hostdb::DemoData::kAdminUser);
  const char* queries[] = {
      "SELECT ID_INTEGRACAO_API, NOME, URL, USUARIO FROM KOVRA_MAT.INTEGRACAO_API ORDER BY 1",
      "SELECT ID_INTEGRACAO_RECURSO, NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA, ID_JOB, "
      "PONTEIRO_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_RECURSO ORDER BY 1",
      "SELECT ID_INTEGRACAO_API, USERNAME, ADMIN FROM KOVRA_MAT.INTEGRACAO_USUARIO ORDER BY 1, 2",
      "SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_CRIACAO_LOG, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, "
      "SITUACAO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY 1",
      "SELECT ID_INTEGRACAO_LOG, CHAVE, SITUACAO, RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM ORDER BY 1, 2",
      "SELECT JOB, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL FROM DBA_JOBS ORDER BY JOB",
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LENGTH(LOGOTIPO) FROM KOVRA_FIS.EMPRESA ORDER BY 1",
      "SELECT COUNT(*) FROM KOVRA_PEC.CARCACA_PESAGEM",
      "SELECT COUNT(*), MIN(DATA), MAX(DATA) FROM KOVRA_PEC.LOTE_ABATE",
  };
  for (const char* sql : queries) {
    const auto expected = rows(*sqlite, sql);
    EXPECT_FALSE(expected.empty()) << sql;
    EXPECT_EQ(rows(*pg, sql), expected) << sql;
  }
}

}  // namespace

// enviarPesagensAbate of a lot with 50,000 carcass weighings end to end with the host database on
// the PostgreSQL server (IC_PG_URL, a superuser; the benchmark makes a database of its own),
// against the same plain baseline as the stand-in's benchmark (bench/webapi): the same rows in a
// plain SQLite database, read with a sqlite3_step loop, dumped with nlohmann and sent with libcurl.

#include "PesagensExchange.h"

#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using namespace pesagensbench;

struct ServerEnvironment {
  std::string address, name;
  std::unique_ptr<pgdb::PgSession> admin;
  std::unique_ptr<pgdb::PgDatabase> server;
  std::unique_ptr<pgdb::PgSession> session;
  std::unique_ptr<ApiTarget> api;
  std::unique_ptr<db::Database> database;
  std::unique_ptr<PlainBaseline> baseline;

  ServerEnvironment() {
    const char* url = std::getenv("IC_PG_URL");
    if (!url) return;
    address = url;
    name = "ic_bench_pesagens_" + std::to_string(getpid());
    admin = pgdb::PgSession::open(address);
    admin->executeNative("CREATE DATABASE " + name);
    server = std::make_unique<pgdb::PgDatabase>(address, name);
    server->create();
    server->setFixedNow(benchNow());
    server->writeDemo();
    server->admin().executeNative(
        std::string("DELETE FROM kovra_pec.carcaca_pesagem WHERE id_lote_abate = 4001;"
                    "INSERT INTO kovra_pec.carcaca_pesagem (") +
        kWeighingColumns + ") SELECT " + kWeighingValues + " FROM generate_series(1, " +
        std::to_string(kWeighings) + ") n; ANALYZE kovra_pec.carcaca_pesagem");
    session = server->connect(hostdb::DemoData::kAdminUser);
    api = std::make_unique<ApiTarget>(
        db::queryValue(
            *session,
            {"SELECT USUARIO FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}})
            .toString(),
        db::queryValue(
            *session, {"SELECT SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}})
            .toString());
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", api->server->baseUrl()}}});
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(session.get());
    // The baseline's rows come from the stand-in's copy of the same data set.
    auto standIn = standInWithWeighings();
    baseline = std::make_unique<PlainBaseline>(*standIn);
  }
  ~ServerEnvironment() {
    database.reset();
    session.reset();
    server.reset();
    if (admin) admin->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  }
  bool available() const { return server != nullptr; }

  void reset() {
    api->server->clearReceived();
    session->execute({"DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 2", {}});
  }
};

ServerEnvironment& env() {
  static ServerEnvironment e;
  return e;
}

void BM_ServerEnviarPesagensAbate(benchmark::State& state) {
  ServerEnvironment& e = env();
  if (!e.available()) {
    state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server to measure");
    return;
  }
  measureExchange(state, *e.baseline, *e.api, *e.database, [&e] { e.reset(); });
}
BENCHMARK(BM_ServerEnviarPesagensAbate)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
BENCHMARK_MAIN();

// enviarPesagensAbate of a lot with 50,000 carcass weighings end to end with the host database on
// the PostgreSQL server (IC_PG_URL, a superuser; the benchmark makes a database of its own),
// against the same plain baseline as the stand-in's benchmark (bench/webapi): the same rows in a
// plain SQLite database, read with a sqlite3_step loop, dumped with nlohmann and sent with libcurl.

#include "BenchServerDatabase.h"
#include "PesagensExchange.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pesagensbench;

struct ServerEnvironment {
  BenchServerDatabase bench;
  std::unique_ptr<pgdb::PgSession> session;
  std::unique_ptr<ApiTarget> api;
  std::unique_ptr<db::Database> database;
  std::unique_ptr<PlainBaseline> baseline;
  bool textIndex;

  // Without the text index: the log's trigram index and its triggers dropped, so the log record
  // writes the entry alone (the other side of the index's cost).
  ServerEnvironment(const std::string& prefix, bool textIndex)
      : bench(prefix), textIndex(textIndex) {
    if (!bench.available()) return;
    pgdb::PgDatabase& server = bench.server();
    server.setFixedNow(benchNow());
    server.writeDemo();
    if (!textIndex)
      server.admin().executeNative(
          "DROP INDEX kovra_mat.integracao_log_texto_trgm;"
          "DROP TRIGGER integracao_log_texto_longo_ins ON kovra_mat.integracao_log;"
          "DROP TRIGGER integracao_log_texto_longo_upd ON kovra_mat.integracao_log;"
          "DROP TRIGGER integracao_log_texto_longo_del ON kovra_mat.integracao_log");
    server.admin().executeNative(
        std::string("DELETE FROM kovra_pec.carcaca_pesagem WHERE id_lote_abate = 4001;"
                    "INSERT INTO kovra_pec.carcaca_pesagem (") +
        kWeighingColumns + ") SELECT " + kWeighingValues + " FROM generate_series(1, " +
        std::to_string(kWeighings) + ") n; ANALYZE kovra_pec.carcaca_pesagem");
    session = server.connect(hostdb::DemoData::kAdminUser);
    api = std::make_unique<ApiTarget>(*session);
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(session.get());
    // The baseline's rows come from the stand-in's copy of the same data set.
    baseline = std::make_unique<PlainBaseline>(*standInWithWeighings());
  }
  ~ServerEnvironment() {
    database.reset();
    api.reset();
    session.reset();
  }
  void reset() { api->reset(*session); }
};

// One environment at a time: the exchange reads through the database named "Data_Base", so the
// one without the index replaces the other rather than living beside it.
ServerEnvironment& environment(bool textIndex) {
  static std::unique_ptr<ServerEnvironment> e;
  if (!e || e->textIndex != textIndex) {
    e.reset();
    e = std::make_unique<ServerEnvironment>(
        textIndex ? "ic_bench_pesagens_" : "ic_bench_pesagens_sem_", textIndex);
  }
  return *e;
}

void exchange(benchmark::State& state, bool textIndex) {
  ServerEnvironment& e = environment(textIndex);
  if (!e.bench.available()) {
    state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server to measure");
    return;
  }
  measureExchange(state, *e.baseline, *e.api, *e.database, [&e] { e.reset(); });
}

void BM_ServerEnviarPesagensAbate(benchmark::State& state) { exchange(state, true); }
BENCHMARK(BM_ServerEnviarPesagensAbate)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same exchange on a database that does not keep the log's text index: the index's cost is
// BM_ServerEnviarPesagensAbate's time over this one's, repetition by repetition.
void BM_ServerEnviarPesagensAbateSemIndiceTexto(benchmark::State& state) { exchange(state, false); }
BENCHMARK(BM_ServerEnviarPesagensAbateSemIndiceTexto)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
BENCHMARK_MAIN();

// enviarPesagensAbate of a lot with 50,000 carcass weighings, end to end against the local demo
// server (rows read through the data-access layer, document built and written, PUT, reply judged,
// log record written), next to a baseline that reads the same rows with a plain sqlite3_step loop,
// builds the same document with nlohmann, dumps it with dump(2) and sends it with a plain libcurl
// PUT. The host database is the stand-in in memory; bench/pgdb measures the same on the server.

#include "PesagensExchange.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pesagensbench;

struct Environment {
  // Without the text index: the log's text triggers dropped, so the log record writes the entry
  // alone (the other side of the index's cost).
  explicit Environment(bool textIndex) : textIndex(textIndex) {
    if (!textIndex)
      hostDb->executeNative(
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS;"
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD;"
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL;");
    database.adopt(session.get());
  }
  const bool textIndex;
  std::unique_ptr<hostdb::HostDatabase> hostDb = standInWithWeighings();
  std::unique_ptr<hostdb::HostSession> session = hostDb->connect(hostdb::DemoData::kAdminUser);
  ApiTarget api{*session};
  db::Database database{"Data_Base"};
  PlainBaseline baseline{*hostDb};
  void reset() { api.reset(*session); }
};

// One environment at a time: the exchange reads through the database named "Data_Base", so the
// one without the index replaces the other rather than living beside it.
Environment& env(bool textIndex = true) {
  static std::unique_ptr<Environment> e;
  if (!e || e->textIndex != textIndex) {
    e.reset();
    e = std::make_unique<Environment>(textIndex);
  }
  return *e;
}

void BM_BaselinePesagens(benchmark::State& state) {
  Environment& e = env();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = e.baseline.exchange(e.api);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["doc_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BaselinePesagens)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnviarPesagensAbate(benchmark::State& state) {
  Environment& e = env();
  measureExchange(state, e.baseline, e.api, e.database, [&e] { e.reset(); });
}
BENCHMARK(BM_EnviarPesagensAbate)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same exchange on a stand-in that does not keep the log's text index: the text index's
// cost is BM_EnviarPesagensAbate's time over this one's, repetition by repetition.
void BM_EnviarPesagensAbateSemIndiceTexto(benchmark::State& state) {
  Environment& e = env(false);
  measureExchange(state, e.baseline, e.api, e.database, [&e] { e.reset(); });
}
BENCHMARK(BM_EnviarPesagensAbateSemIndiceTexto)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
BENCHMARK_MAIN();

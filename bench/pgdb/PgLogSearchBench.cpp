// The log search and the log's text index with the host database on the PostgreSQL server
// (IC_PG_URL, a superuser; the benchmark makes databases of its own), over the same 1,000,000
// entries of about 1 kB as the stand-in's bench/console/logsearch_bench.cpp
// (bench/support/LogTextBench.h):
//   BM_ServerFirstSearchAfterWriting       the first search after 10,000 entries were written;
//                                          counter first_after_million_ms: the program's first
//                                          search, right after the million were written
//   BM_ServerRareText, BM_ServerCommonText a text one entry holds, a text every entry holds
//   BM_ServerNarrowedAgainstDayScan        a text a third of a day's entries hold, within the day,
//                                          against a plain read of that day's entries
//   BM_ServerRareTextInADayAgainstDayScan  the same with a text one entry of the day holds
//   BM_ServerBrowseLongPeriod              no text over the 100 days, against a read of the
//                                          newest 1,001 entries
//   BM_ServerInserirLog1kB                 INSERIR_LOG of 1 kB with the text index kept and
//                                          without (two small databases)

#include "BenchServerDatabase.h"
#include "LogTextBench.h"

#include "hostdb/DemoData.h"

#include <benchmark/benchmark.h>

namespace {

using namespace logtextbench;

// kNow as the server writes it.
constexpr const char* kServerNow = "TIMESTAMP '2024-05-15 10:30:00'";

struct BigServerLog {
  BenchServerDatabase bench{"ic_bench_logsearch_"};
  std::unique_ptr<pgdb::PgSession> session;
  double firstSearchMs = 0;

  BigServerLog() {
    if (!bench.available()) return;
    pgdb::PgDatabase& server = bench.server();
    server.setFixedNow(kNow);
    server.writeDemo();
    server.admin().executeNative(
        "DELETE FROM kovra_mat.integracao_log_item; DELETE FROM kovra_mat.integracao_log");
    write(1, kEntries,
          std::string(kServerNow) + " - (100 - i * 100.0 / " + std::to_string(kEntries) +
              ") * INTERVAL '1 day'");
    server.admin().executeNative("ANALYZE kovra_mat.integracao_log");
    session = server.connect(hostdb::DemoData::kAdminUser);
    firstSearchMs = timeFirstSearch(*session);
  }
  ~BigServerLog() { session.reset(); }

  // Writes `count` entries from id `first` on, created at `date` (an SQL expression over i).
  void write(int64_t first, int count, const std::string& date) {
    bench.server().admin().executeNative(
        "INSERT INTO kovra_mat.integracao_log (id_integracao_log, timestamp_log, data_criacao_log, " +
        std::string(kEntryColumns) + ") SELECT i, d, d, " + entryValues("i") + " FROM (SELECT i, " +
        date + " d FROM generate_series(" + std::to_string(first) + ", " +
        std::to_string(first + count - 1) + ") i) s");
  }
};

BigServerLog& log() {
  static BigServerLog l;
  return l;
}

bool ready(benchmark::State& state) {
  if (log().bench.available()) return true;
  state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server to measure");
  return false;
}

void searchLoop(benchmark::State& state, const std::string& texto) {
  if (!ready(state)) return;
  console::LogSearchCriteria c;
  c.texto = texto;
  size_t rows = 0;
  for (auto _ : state) rows = console::LogSearch::run(*log().session, c).rows.size();
  state.counters["rows"] = double(rows);
}

void BM_ServerFirstSearchAfterWriting(benchmark::State& s) {
  if (!ready(s)) return;
  BigServerLog& l = log();
  constexpr int kWritten = 10000;
  measureFirstSearch(
      s, *l.session, kWritten,
      [&l](int64_t first) {
        l.write(first, kWritten, kServerNow);
        return "\"pedido\": " + std::to_string(first + kWritten / 2) + ",";
      },
      [&l](int64_t first) {
        l.bench.server().admin().executeNative(
            "DELETE FROM kovra_mat.integracao_log WHERE id_integracao_log >= " +
            std::to_string(first));
      });
  s.counters["first_after_million_ms"] = l.firstSearchMs;
}
void BM_ServerRareText(benchmark::State& s) { searchLoop(s, "\"pedido\": 777777,"); }
void BM_ServerCommonText(benchmark::State& s) { searchLoop(s, "enviar_"); }
void BM_ServerNarrowedAgainstDayScan(benchmark::State& s) {
  if (ready(s)) measureNarrowedAgainstDayScan(s, *log().session, "enviar_produtos");
}
void BM_ServerRareTextInADayAgainstDayScan(benchmark::State& s) {
  // Entry 505,001 is in the day 50 days back.
  if (ready(s)) measureNarrowedAgainstDayScan(s, *log().session, "\"pedido\": 505001,");
}
void BM_ServerBrowseLongPeriod(benchmark::State& s) {
  if (ready(s)) measureBrowseLongPeriod(s, *log().session);
}

// Two small databases of their own: one keeps the text index, the other has lost it.
struct InserirLogPair {
  BenchServerDatabase with{"ic_bench_inserir_com_"}, without{"ic_bench_inserir_sem_"};
  std::unique_ptr<pgdb::PgSession> withSession, withoutSession;
  InserirLogPair() {
    for (BenchServerDatabase* b : {&with, &without}) {
      b->server().setFixedNow(kNow);
      b->server().writeDemo();
    }
    without.server().admin().executeNative(
        "DROP INDEX kovra_mat.integracao_log_texto_trgm;"
        "DROP TRIGGER integracao_log_texto_longo_ins ON kovra_mat.integracao_log;"
        "DROP TRIGGER integracao_log_texto_longo_upd ON kovra_mat.integracao_log;"
        "DROP TRIGGER integracao_log_texto_longo_del ON kovra_mat.integracao_log");
    withSession = with.server().connect(hostdb::DemoData::kAdminUser);
    withoutSession = without.server().connect(hostdb::DemoData::kAdminUser);
  }
  ~InserirLogPair() {
    withSession.reset();
    withoutSession.reset();
  }
};

void BM_ServerInserirLog1kB(benchmark::State& s) {
  if (!ready(s)) return;
  static InserirLogPair pair;
  measureInserirLog(s, *pair.withSession, *pair.withoutSession);
}

}  // namespace

// Each iteration writes and deletes 10,000 entries outside the timing: a few are enough.
BENCHMARK(BM_ServerFirstSearchAfterWriting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerRareText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerCommonText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServerNarrowedAgainstDayScan)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServerRareTextInADayAgainstDayScan)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServerBrowseLongPeriod)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ServerInserirLog1kB)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_MAIN();

// The log search over 1,000,000 log entries of about 1 kB spread over the 13 resources of the
// demo catalogue (100 days, one in fifty still in error), each search as the search window runs
// it (the newest 1,000 entries at most, with their documents):
//   BM_RareText         a text that one entry holds, over every resource and all time
//   BM_TextOf200        a text that 200 entries hold, over every resource and all time
//   BM_CommonText       a text that every entry holds: the newest 1,000
//   BM_TextInADay       a text that a third of the entries hold, within one day
//   BM_PendingFailures  the failures still in error of every resource (no text)
//   BM_OneResourceAWeek one resource over a week, no text
// The goal: every search answers in at most 1 s.
//
// Then what the text index costs and saves (bench/support/LogTextBench.h; the server's form is
// bench/pgdb/PgLogSearchBench.cpp):
//   BM_FirstSearchAfterWriting        the first search after 10,000 entries were written;
//                                     counter first_after_million_ms: the program's first search,
//                                     right after the million were written
//   BM_NarrowedAgainstDayScan         BM_TextInADay against a plain read of that day's entries
//   BM_RareTextInADayAgainstDayScan   the same with a text one entry of the day holds
//   BM_BrowseLongPeriod               no text over the 100 days, against a read of the newest 1,001
//   BM_InserirLog1kB                  INSERIR_LOG of 1 kB with the text index kept and without

#include "LogTextBench.h"

#include "console/logsearch/LogSearch.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace logtextbench;

class BigLog {
public:
  static BigLog& instance() {
    static BigLog log;
    return log;
  }
  hostdb::HostSession& session() { return *session_; }
  hostdb::HostDatabase& host() { return *host_; }
  // The program's first search, right after the million entries were written.
  double firstSearchMilliseconds() const { return firstSearchMs_; }

  // Writes `count` entries from id `first` on, created now.
  void write(int64_t first, int count) {
    insert(first, count, "(" + std::to_string(kNow.days()) + ")");
  }

private:
  BigLog() : host_(hostdb::HostDatabase::inMemory()) {
    host_->setFixedNow(kNow);
    hostdb::DemoData::create(*host_);
    host_->executeNative(
        "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM; DELETE FROM KOVRA_MAT.INTEGRACAO_LOG;");
    // Entry i: created (i / n) of the way through the 100 days before now.
    insert(1, kEntries,
           std::to_string(kNow.days()) + " - 100 + i * 100.0 / " + std::to_string(kEntries));
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
    firstSearchMs_ = timeFirstSearch(*session_);
  }
  void insert(int64_t first, int count, const std::string& date) {
    host_->executeNative("WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                         " UNION ALL SELECT i + 1 FROM n WHERE i < " +
                         std::to_string(first + count - 1) +
                         ") INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, "
                         "TIMESTAMP_LOG, DATA_CRIACAO_LOG, " +
                         std::string(kEntryColumns) + ") SELECT i, d, d, " + entryValues("i") +
                         " FROM (SELECT i, " + date + " d FROM n)");
  }
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  double firstSearchMs_ = 0;
};

void search(benchmark::State& state, const console::LogSearchCriteria& criteria) {
  hostdb::HostSession& session = BigLog::instance().session();
  size_t rows = 0;
  for (auto _ : state) {
    const console::LogSearchResult r = console::LogSearch::run(session, criteria);
    rows = r.rows.size();
    benchmark::DoNotOptimize(r.rows.data());
  }
  state.counters["rows"] = double(rows);
}

console::LogSearchCriteria with(void (*set)(console::LogSearchCriteria&)) {
  console::LogSearchCriteria c;
  set(c);
  return c;
}

void BM_RareText(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "\"pedido\": 777777,"; }));
}
void BM_TextOf200(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "\"l1234\""; }));
}
void BM_CommonText(benchmark::State& s) {
  search(s, with([](auto& c) { c.texto = "enviar_"; }));
}
void BM_TextInADay(benchmark::State& s) {
  search(s, with([](auto& c) {
           c.texto = "enviar_produtos";
           c.inicio = db::DateTime(kNow.days() - 50);
           c.fim = db::DateTime(kNow.days() - 49);
         }));
}
void BM_PendingFailures(benchmark::State& s) {
  search(s, with([](auto& c) { c.somentePendentes = true; }));
}
void BM_OneResourceAWeek(benchmark::State& s) {
  search(s, with([](auto& c) {
           c.recurso = 4;
           c.inicio = db::DateTime(kNow.days() - 7);
         }));
}

void BM_FirstSearchAfterWriting(benchmark::State& s) {
  BigLog& log = BigLog::instance();
  constexpr int kWritten = 10000;
  measureFirstSearch(
      s, log.session(), kWritten,
      [&log](int64_t first) {
        log.write(first, kWritten);
        return "\"pedido\": " + std::to_string(first + kWritten / 2) + ",";
      },
      [&log](int64_t first) {
        log.host().executeNative(
            "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG >= " +
            std::to_string(first));
      });
  s.counters["first_after_million_ms"] = log.firstSearchMilliseconds();
}
void BM_NarrowedAgainstDayScan(benchmark::State& s) {
  measureNarrowedAgainstDayScan(s, BigLog::instance().session(), "enviar_produtos");
}
void BM_RareTextInADayAgainstDayScan(benchmark::State& s) {
  // Entry 505,001 is in the day 50 days back.
  measureNarrowedAgainstDayScan(s, BigLog::instance().session(), "\"pedido\": 505001,");
}
void BM_BrowseLongPeriod(benchmark::State& s) {
  measureBrowseLongPeriod(s, BigLog::instance().session());
}

// Two small logs of their own: one keeps the text index, the other has lost its triggers.
void BM_InserirLog1kB(benchmark::State& s) {
  const auto demo = [](bool textIndex) {
    auto host = hostdb::HostDatabase::inMemory();
    host->setFixedNow(kNow);
    hostdb::DemoData::create(*host);
    if (!textIndex)
      host->executeNative(
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INS;"
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_UPD;"
          "DROP TRIGGER KOVRA_MAT.INTEGRACAO_LOG_TEXTO_DEL;");
    return host;
  };
  auto with = demo(true);
  auto without = demo(false);
  auto withSession = with->connect(hostdb::DemoData::kAdminUser);
  auto withoutSession = without->connect(hostdb::DemoData::kAdminUser);
  measureInserirLog(s, *withSession, *withoutSession);
}

}  // namespace

// Each iteration writes and deletes 10,000 entries outside the timing: a few are enough.
BENCHMARK(BM_FirstSearchAfterWriting)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NarrowedAgainstDayScan)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RareTextInADayAgainstDayScan)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BrowseLongPeriod)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_InserirLog1kB)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RareText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextOf200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CommonText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TextInADay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PendingFailures)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneResourceAWeek)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();

// The console over 10,000 resources, each with a job (one in seven stopped), as user DEMO who
// administers their API:
//   BM_MainQueryAlone        the console's resource list read by a plain query (open, close)
//   BM_ConsoleOpenAndPaint   creating the console, showing it (permissions, list, API filter)
//                            and painting its first screen (support/FirstScreen.h)
//   BM_RefreshKeepsPosition  "Localiza" on the 9,000th resource (list read again, the resource
//                            found again) and painting the window once into the picture it
//                            already has
// The goal: the last two each take at most 1.3 times the first, in the same run. Each iteration
// of the last two also times the main query alone just before, and reports the ratio of the
// window's time to the query's ("ratio"), so both are measured under the same load.

#include "console/ConsoleIntegracao.h"
#include "console/ConsoleStatements.h"

#include "db/Database.h"
#include "db/Query.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "session/SqlSections.h"
#include "support/FirstScreen.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kResources = 10000;

class Catalogue {
public:
  static Catalogue& instance() {
    static Catalogue catalogue;
    return catalogue;
  }

private:
  Catalogue() : host_(hostdb::HostDatabase::inMemory()) {
    hostdb::DemoData::createWithoutRows(*host_);
    host_->executeNative(
        "INSERT INTO KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES "
        "(1, 'TERVALIS-API', 'http://127.0.0.1:8098'), (2, 'VIZODIRURID', 'http://127.0.0.1:8099');"
        "INSERT INTO KOVRA_MAT.INTEGRACAO_USUARIO (ID_INTEGRACAO_API, USERNAME, ADMIN) VALUES "
        "(1, 'DEMO', 1), (2, 'DEMO', 1);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kResources) +
        ") "
        "INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "  FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA, ID_JOB, PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM) "
        "SELECT i, 1 + i % 2, 'Recurso ' || i, CASE i % 3 WHEN 0 THEN 'R' ELSE 'P' END, 'T', "
        "  'KOVRA_MAT.PKG_BENCH.RECURSO_' || i, 15, 100 + i, '2026-12-15 04:26:49', "
        "  'Integração executada: ' || i || ' registros enviados' FROM n;");
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
    session_->startTransaction();
    for (int i = 1; i <= kResources; ++i) {
      session_->execute(
          {"BEGIN DBMS_JOB.ISUBMIT(:job, 'begin null; end;', SYSDATE + 1, '(sysdate + (1/24/60) *15)'); END;",
           {{"job", db::Variant(int64_t(100 + i))}}});
      if (i % 7 == 0)
        session_->execute(
            {"BEGIN DBMS_JOB.BROKEN(:job, TRUE); END;", {{"job", db::Variant(int64_t(100 + i))}}});
    }
    session_->commit();
    database_ = std::make_unique<db::Database>("Data_Base");
    database_->adopt(session_.get());
  }

  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  std::unique_ptr<db::Database> database_;
};

void prepare() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LibraryApplication::instance().ensureQApplication();
  ui::Dialogs::setScripted(true);
  Catalogue::instance();
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The list read by itself, with the section switched off as the console opens it.
struct MainQuery {
  MainQuery() {
    list.setSql(console::statements::resourceList());
    session::AtivaTrechoSQL(list, {console::statements::kApiSection}, false);
  }
  double run() {
    const auto start = Clock::now();
    list.open();
    benchmark::DoNotOptimize(list.recordCount());
    list.close();
    return seconds(start, Clock::now());
  }
  db::Query list{"Data_Base"};
};

void BM_MainQueryAlone(benchmark::State& state) {
  prepare();
  MainQuery query;
  for (auto _ : state) state.SetIterationTime(query.run());
  state.counters["rows"] = kResources;
}
BENCHMARK(BM_MainQueryAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

// Each iteration times the main query alone and then the console, back to back, so the ratio
// compares the two under the same load of the machine. The reported time is the console's.
void reportRatio(benchmark::State& state, double queryTotal, double consoleTotal) {
  const double n = double(state.iterations());
  state.counters["query_ms"] = queryTotal / n * 1e3;
  state.counters["window_ms"] = consoleTotal / n * 1e3;
  state.counters["ratio"] = consoleTotal / queryTotal;
}

void BM_ConsoleOpenAndPaint(benchmark::State& state) {
  prepare();
  MainQuery query;
  double queryTotal = 0, consoleTotal = 0;
  for (auto _ : state) {
    queryTotal += query.run();
    const auto start = Clock::now();
    auto* console = ui::createForm<console::TF_ConsoleIntegracao>();
    console->show();
    QPixmap picture = bench::firstScreen(*console);
    benchmark::DoNotOptimize(picture.cacheKey());
    const double elapsed = seconds(start, Clock::now());
    consoleTotal += elapsed;
    state.SetIterationTime(elapsed);
    console->free();
    QApplication::processEvents();
  }
  reportRatio(state, queryTotal, consoleTotal);
}
BENCHMARK(BM_ConsoleOpenAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RefreshKeepsPosition(benchmark::State& state) {
  prepare();
  MainQuery query;
  auto* console = ui::createForm<console::TF_ConsoleIntegracao>();
  console->show();
  console->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(9000.0));
  // A window that is refreshed repaints into the backing store it already has, so each refresh
  // is painted into one picture kept across iterations, not into fresh memory as a new window
  // (BM_ConsoleOpenAndPaint) is.
  QPixmap picture(console->size());
  double queryTotal = 0, consoleTotal = 0;
  for (auto _ : state) {
    queryTotal += query.run();
    const auto start = Clock::now();
    console->B_Localiza->click();
    QCoreApplication::sendPostedEvents();  // as the event loop does before it paints
    console->render(&picture);
    benchmark::DoNotOptimize(picture.cacheKey());
    const double elapsed = seconds(start, Clock::now());
    consoleTotal += elapsed;
    state.SetIterationTime(elapsed);
  }
  if (console->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger() != 9000)
    state.SkipWithError("the refresh lost the current resource");
  reportRatio(state, queryTotal, consoleTotal);
  console->free();
}
BENCHMARK(BM_RefreshKeepsPosition)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

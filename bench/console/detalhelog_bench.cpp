// The log viewer over a resource whose log holds 1,000,000 entries, 10,000 of them in the period
// the viewer opens with ("Hoje", an hour around the server's clock):
//   BM_QLogAlone              the viewer's Q_Log statement with the same period in a plain query
//                             (open, count, close)
//   BM_SearchAndFirstScreen   "Localiza" in the open viewer (Q_Log read again, the grid rebuilt)
//                             and painting the grid's first screen
//   BM_OpenAndFirstScreen     creating the viewer (with its API client), showing it (Q_Datas,
//                             the search) and painting its first screen: the whole window as
//                             the event loop first paints it (support/FirstScreen.h)
//   BM_LogScrollAndPaint      moving a third of the list on and painting the grid, with about
//                             100,000 and 1,000,000 entries listed
//   BM_OpenPhases             where the open's time goes, no goal: constructing the window,
//                             FormCreate, showing it (Q_Datas and the search included) and
//                             its first screen, each timed on its own beside the plain query
// The goal: the second and third each take at most 1.3 times the first, in the same run, and
// scrolling costs the same at both list sizes. Each iteration of the second and third also
// times the plain query just before (outside the timing): `ratio` compares the two under the
// same load.

#include "console/common/DateEdit.h"
#include "console/logviewer/DetalheLog.h"
#include "console/logviewer/Grid.h"
#include "console/logviewer/Periodos.h"

#include "db/Database.h"
#include "db/Query.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "support/FirstScreen.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kEntries = 1000000;
constexpr int kInPeriod = 10000;
constexpr int64_t kResource = 4;  // "Pedidos" of the demo catalogue

// Wednesday 15/05/2024 10:30 on both clocks.
const db::DateTime kNow = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});

class BigLog {
public:
  static BigLog& instance() {
    static BigLog log;
    return log;
  }
  db::Query& consoleRow() { return consoleRow_; }

private:
  BigLog() : host_(hostdb::HostDatabase::inMemory()) {
    host_->setFixedNow(kNow);
    db::DateTime::setFixedNow(kNow);
    hostdb::DemoData::create(*host_);
    // 990,000 entries over the 99 days before today, 10,000 within 59 minutes of the clock; one in
    // fifty still in error.
    const std::string now = std::to_string(kNow.days());
    const std::string today = std::to_string(kNow.date().days());
    const int before = kEntries - kInPeriod;
    host_->executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kEntries) +
        ") "
        "INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, DATA_CRIACAO_LOG, "
        "  CODIGO_EMPRESA, IDENTIFICADOR, CHAVE_CARACTER, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, "
        "  RESOLVE_INTEGRACAO) "
        "SELECT " +
        std::to_string(kResource) +
        ", d, d, 1, 'ENVIAR_PEDIDOS (Data)', '15/05/2024', "
        "  CASE WHEN i % 50 = 0 THEN 'Falha na Execução' ELSE 'Executada' END, "
        "  '{\"rotina\": \"ENVIAR_PEDIDOS\", \"registros\": ' || (i % 17) || '}', "
        "  '{\"result\": 1, \"status\": \"ok\"}', 'ok', CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END "
        "FROM (SELECT i, CASE WHEN i <= " +
        std::to_string(before) +
        " "
        "  THEN " +
        today + " - 99 + (i - 1) * 99.0 / " + std::to_string(before) +
        " "
        "  ELSE " +
        now + " - 59.0 / 1440 + (i - " + std::to_string(before) + ") * (118.0 / 1440) / " +
        std::to_string(kInPeriod) + " END d FROM n)");
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
    database_ = std::make_unique<db::Database>("Data_Base");
    database_->adopt(session_.get());
    consoleRow_.setSql(
        {"SELECT R.ID_INTEGRACAO_RECURSO, A.NOME NOME_API FROM KOVRA_MAT.INTEGRACAO_RECURSO R",
         "  JOIN KOVRA_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API",
         " WHERE R.ID_INTEGRACAO_RECURSO = " + std::to_string(kResource)});
    consoleRow_.open();
  }

  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  std::unique_ptr<db::Database> database_;
  db::Query consoleRow_{"Data_Base"};
};

void prepare() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LibraryApplication::instance().ensureQApplication();
  ui::Dialogs::setScripted(true);
  BigLog::instance();
}

console::TF_ConsoleIntegracaoDetalheLog* openViewer() {
  auto* viewer =
      ui::createForm<console::TF_ConsoleIntegracaoDetalheLog>(BigLog::instance().consoleRow());
  viewer->setOpensMaximized(false);
  viewer->resize(1280, 800);
  viewer->show();
  return viewer;
}

// The viewer's own Q_Log statement with the period it searches on opening, in a plain query.
class PlainQLog {
public:
  PlainQLog() {
    auto* viewer = openViewer();
    log_.setSql(viewer->Q_Log.sql());
    for (const char* name : {"id_integracao_recurso", "data_ini", "data_fim"})
      log_.paramByName(name).setValue(viewer->Q_Log.paramByName(name).value());
    viewer->free();
    QApplication::processEvents();
  }
  int read() {
    log_.open();
    const int rows = log_.recordCount();
    log_.close();
    return rows;
  }

private:
  db::Query log_{"Data_Base"};
};

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times the plain query just before each timed step (outside the benchmark's timing), so that the
// ratio compares both under the same load of the shared machine.
struct SideBySide {
  double queryMs = 0, viewerMs = 0;
  void report(benchmark::State& state) const {
    const double n = double(state.iterations());
    state.counters["query_ms"] = queryMs / n;
    state.counters["viewer_ms"] = viewerMs / n;
    state.counters["ratio"] = viewerMs / queryMs;
  }
};

void BM_QLogAlone(benchmark::State& state) {
  prepare();
  PlainQLog log;
  int rows = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rows = log.read());
  state.counters["rows"] = rows;
}
BENCHMARK(BM_QLogAlone)->Unit(benchmark::kMillisecond);

void BM_SearchAndFirstScreen(benchmark::State& state) {
  prepare();
  PlainQLog log;
  SideBySide times;
  auto* viewer = openViewer();
  for (auto _ : state) {
    state.PauseTiming();
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(log.read());
    times.queryMs += msSince(start);
    state.ResumeTiming();
    start = Clock::now();
    viewer->B_Localiza->click();
    QPixmap screen = bench::firstScreen(*viewer->grid_log->viewport());
    benchmark::DoNotOptimize(screen.cacheKey());
    times.viewerMs += msSince(start);
  }
  times.report(state);
  state.counters["rows"] = viewer->Q_Log.recordCount();
  viewer->free();
  QApplication::processEvents();
}
BENCHMARK(BM_SearchAndFirstScreen)->Unit(benchmark::kMillisecond);

void BM_OpenAndFirstScreen(benchmark::State& state) {
  prepare();
  PlainQLog log;
  SideBySide times;
  for (auto _ : state) {
    state.PauseTiming();
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(log.read());
    times.queryMs += msSince(start);
    state.ResumeTiming();
    start = Clock::now();
    auto* viewer = openViewer();
    QPixmap picture = bench::firstScreen(*viewer);
    benchmark::DoNotOptimize(picture.cacheKey());
    times.viewerMs += msSince(start);
    state.PauseTiming();
    viewer->free();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  times.report(state);
}
BENCHMARK(BM_OpenAndFirstScreen)->Unit(benchmark::kMillisecond);

// The open of BM_OpenAndFirstScreen in its phases, each a counter in milliseconds; `show_ms`
// holds the viewer's own Q_Datas and Q_Log, `query_ms` the plain query just before.
void BM_OpenPhases(benchmark::State& state) {
  prepare();
  PlainQLog log;
  double query = 0, construct = 0, formCreate = 0, show = 0, paint = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(log.read());
    query += msSince(start);
    start = Clock::now();
    auto* viewer = new console::TF_ConsoleIntegracaoDetalheLog(BigLog::instance().consoleRow());
    construct += msSince(start);
    start = Clock::now();
    viewer->create();
    formCreate += msSince(start);
    viewer->setOpensMaximized(false);
    viewer->resize(1280, 800);
    start = Clock::now();
    viewer->show();
    show += msSince(start);
    start = Clock::now();
    QPixmap picture = bench::firstScreen(*viewer);
    benchmark::DoNotOptimize(picture.cacheKey());
    paint += msSince(start);
    state.PauseTiming();
    viewer->free();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  state.counters["query_ms"] = query / n;
  state.counters["construct_ms"] = construct / n;
  state.counters["formcreate_ms"] = formCreate / n;
  state.counters["show_ms"] = show / n;
  state.counters["paint_ms"] = paint / n;
}
BENCHMARK(BM_OpenPhases)->Unit(benchmark::kMillisecond);

// A viewer listing the entries of the last `days` days before today and today's (about 10,000
// a day): 9 days list about 100,000 entries, 99 days all 1,000,000. Kept open across the
// repetitions: listing a million entries is the set-up, not what is measured.
console::TF_ConsoleIntegracaoDetalheLog* viewerOverDays(int days) {
  static std::map<int, console::TF_ConsoleIntegracaoDetalheLog*> viewers;
  auto& viewer = viewers[days];
  if (!viewer) {
    viewer = openViewer();
    viewer->combo_periodos->setCurrentIndex(
        console::ConsoleIntegracaoDetalheLogPeriodos::Personalizado);
    viewer->edtDataInicial->setValue(db::DateTime(kNow.date().days() - days));
    viewer->edtDataFinal->setValue(kNow.date());
    viewer->B_Localiza->click();
  }
  return viewer;
}

// Moving a third of the list on and painting the grid's screen: the cost must not grow with the
// number of entries listed.
void BM_LogScrollAndPaint(benchmark::State& state) {
  prepare();
  auto* viewer = viewerOverDays(int(state.range(0)));
  db::Query& log = viewer->Q_Log;
  const int rows = log.recordCount();
  int target = 0;
  for (auto _ : state) {
    target = (target + rows / 3 + 17) % rows;
    log.moveTo(target);  // the grid follows the dataset and shows that entry
    QPixmap screen = viewer->grid_log->viewport()->grab();
    benchmark::DoNotOptimize(screen.cacheKey());
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_LogScrollAndPaint)->Arg(9)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The grid over a Query: opening a 100,000-row dataset and painting the grid's first screen,
// against opening the Query alone just before in the same iteration ("ratio"); and the cost of
// scrolling to a far row and painting it, at 10,000 and 100,000 rows (it must not grow with the
// row count).

#include "ui/DbGrid.h"
#include "ui/LibraryApplication.h"

#include "support/BenchRows.h"
#include "support/FirstScreen.h"
#include "support/PairedTiming.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

namespace {

// A ten-column list of resources.
const bench::BenchRows::Table kResources{
    "KOVRA.RESOURCE_LIST",
    "ID NUMBER, API VARCHAR2(40), NOME VARCHAR2(60), METODO VARCHAR2(20), JOB NUMBER, "
    "LAST_DATE DATE, NEXT_DATE DATE, MENSAGEM VARCHAR2(200), URL VARCHAR2(200), FREQUENCIA NUMBER",
    "i, 'API ' || (i % 7), 'Recurso numero ' || i, 'Intervalo de Tempo', i % 500, "
    "45000 + i / 1000.0, 45001 + i / 1000.0, 'Execução concluída sem erros na rodada ' || i, "
    "'http://127.0.0.1:8099/api/v1/recurso/' || i, i % 60"};

const std::vector<std::string> kSql = {
    "select ID, API, NOME, METODO, JOB, LAST_DATE, NEXT_DATE, MENSAGEM, URL, FREQUENCIA",
    "  from KOVRA.RESOURCE_LIST order by ID"};

void addColumns(ui::DbGrid& grid) {
  const char* fields[] = {"ID",        "API",       "NOME",     "METODO", "JOB",
                          "LAST_DATE", "NEXT_DATE", "MENSAGEM", "URL",    "FREQUENCIA"};
  for (const char* f : fields) grid.addColumn({.caption = f, .fieldName = f, .width = 110});
}

void openQueryAlone() {
  db::Query q("Data_Base");
  q.setSql(kSql);
  q.open();
  benchmark::DoNotOptimize(q.recordCount());
}

void BM_QueryOpen(benchmark::State& state) {
  bench::BenchRows::use(kResources, int(state.range(0)));
  for (auto _ : state) openQueryAlone();
  state.counters["rows"] = double(state.range(0));
}

// A grid of 1200 x 700 pixels over the list, opened.
struct OpenGrid {
  OpenGrid() {
    grid.resize(1200, 700);
    addColumns(grid);
    grid.setDataSource(&source);
    q.setSql(kSql);
    q.open();
  }
  ~OpenGrid() { grid.setDataSource(nullptr); }
  OpenGrid(const OpenGrid&) = delete;
  OpenGrid& operator=(const OpenGrid&) = delete;

  db::Query q{"Data_Base"};
  db::DataSource source{&q};
  ui::DbGrid grid{"grd", nullptr, ui::DbGrid::Kind::TableView};
};

void openGridAndPaint() {
  OpenGrid open;
  QPixmap screen = bench::firstScreen(open.grid);
  benchmark::DoNotOptimize(screen.cacheKey());
}

void BM_GridOpenAndFirstPaint(benchmark::State& state) {
  bench::BenchRows::use(kResources, int(state.range(0)));
  bench::PairedTiming timing(state);
  for (auto _ : state) timing.iteration(openQueryAlone, openGridAndPaint);
  timing.report("query", "grid");
  state.counters["rows"] = double(state.range(0));
}

void BM_ScrollFarAndPaint(benchmark::State& state) {
  const int rows = int(state.range(0));
  bench::BenchRows::use(kResources, rows);
  OpenGrid open;
  int target = 0;
  for (auto _ : state) {
    target = (target + rows / 3 + 17) % rows;
    open.q.moveTo(target);  // the grid follows the dataset and shows that row
    QPixmap screen = open.grid.grab();
    benchmark::DoNotOptimize(screen.cacheKey());
  }
  state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_QueryOpen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOpenAndFirstPaint)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFarAndPaint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::LibraryApplication::instance().ensureQApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

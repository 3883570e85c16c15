// A browse window (TF_EntryGrid5 with a ten-column grid) over 100,000 rows:
//   BM_MainTableAlone         opening the window's statement in a plain Query (open, close)
//   BM_BrowseOpenAndPaint     creating the window, showing it (permissions, MainTable, button
//                             rules) and painting its first screen (support/FirstScreen.h),
//                             then freeing it
//   BM_BrowseScrollAndPaint   moving to a far row and painting the window, at 10,000 and
//                             100,000 rows (the cost must not grow with the row count)
// The goal: the second takes at most 1.5 times the first; each of its iterations opens the first
// just before, so the ratio ("ratio") compares both under the same load.

#include "forms/EntryGrid5.h"

#include "support/BenchRows.h"
#include "support/FirstScreen.h"
#include "support/PairedTiming.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A ten-column table of lots.
const bench::BenchRows::Table kLotes{
    "KOVRA_MAT.ABATE_LOTE",
    "ID NUMBER, LOTE VARCHAR2(20), FORNECEDOR VARCHAR2(60), FAZENDA VARCHAR2(60), DATA_ABATE DATE, "
    "CABECAS NUMBER, PESO_VIVO NUMBER, PESO_CARCACA NUMBER, SITUACAO VARCHAR2(20), "
    "OBSERVACAO VARCHAR2(200)",
    "i, 'L' || (100000 + i), 'Pecuarista ' || (i % 977), 'Fazenda Boa Vista ' || (i % 131), "
    "45000 + i / 300.0, 10 + i % 40, 4500.5 + i % 900, 2400.25 + i % 700, "
    "CASE i % 3 WHEN 0 THEN 'Abatido' ELSE 'Programado' END, "
    "'Lote recebido sem ocorrências, curral ' || (i % 48)"};

const std::vector<std::string> kSql = {
    "SELECT ID, LOTE, FORNECEDOR, FAZENDA, DATA_ABATE, CABECAS, PESO_VIVO, PESO_CARCACA, SITUACAO,",
    "       OBSERVACAO",
    "  FROM KOVRA_MAT.ABATE_LOTE",
    "/* Clausula WHERE */",
    "/* Clausula ORDER BY */",
    "ORDER BY ID"};

class LoteBrowse : public forms::TF_EntryGrid5 {
public:
  LoteBrowse() {
    setWindowTitle("Lotes de abate");
    MainTable.setSql(kSql);
    grd_Lote = new ui::DbGrid("grd_Lote", this, ui::DbGrid::Kind::TableView);
    grd_Lote->setDataSource(&DS_MainTable);
    const char* fields[] = {"ID",      "LOTE",      "FORNECEDOR",   "FAZENDA",  "DATA_ABATE",
                            "CABECAS", "PESO_VIVO", "PESO_CARCACA", "SITUACAO", "OBSERVACAO"};
    for (const char* f : fields) grd_Lote->addColumn({.caption = f, .fieldName = f, .width = 110});
    clientLayout()->addWidget(grd_Lote);
    cxGridTV = grd_Lote;
    resize(1200, 700);
  }
  ui::DbGrid* grd_Lote = nullptr;
};

void openMainTableAlone() {
  db::Query q("Data_Base");
  q.setSql(kSql);
  q.open();
  benchmark::DoNotOptimize(q.recordCount());
}

void BM_MainTableAlone(benchmark::State& state) {
  bench::BenchRows::use(kLotes, int(state.range(0)));
  for (auto _ : state) openMainTableAlone();
  state.counters["rows"] = double(state.range(0));
}

void openBrowseAndPaint() {
  LoteBrowse* w = ui::createForm<LoteBrowse>();
  w->show();  // FormShow: permissions, MainTable, button rules
  QPixmap screen = bench::firstScreen(*w);
  benchmark::DoNotOptimize(screen.cacheKey());
  w->free();
}

// Each iteration opens the main query alone just before the window ("ratio").
void BM_BrowseOpenAndPaint(benchmark::State& state) {
  bench::BenchRows::use(kLotes, int(state.range(0)));
  bench::PairedTiming timing(state);
  for (auto _ : state) timing.iteration(openMainTableAlone, openBrowseAndPaint);
  timing.report("query", "window");
  state.counters["rows"] = double(state.range(0));
}

void BM_BrowseScrollAndPaint(benchmark::State& state) {
  const int rows = int(state.range(0));
  bench::BenchRows::use(kLotes, rows);
  LoteBrowse* w = ui::createForm<LoteBrowse>();
  w->show();
  int target = 0;
  for (auto _ : state) {
    target = (target + rows / 3 + 17) % rows;
    w->MainTable.moveTo(target);  // the grid follows the main query to that row
    QPixmap screen = w->grab();
    benchmark::DoNotOptimize(screen.cacheKey());
  }
  w->free();
  state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_MainTableAlone)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseOpenAndPaint)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseScrollAndPaint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::LibraryApplication::instance().ensureQApplication();
  ui::Dialogs::setScripted(true);  // a failure must not wait for a box nobody can click
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

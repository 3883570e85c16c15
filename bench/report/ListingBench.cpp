// The listing of a browse window's grid (TF_Listagem5 over an eight-column table view):
//   BM_OpenQuery         opening the grid's statement alone, for scale
//   BM_ListingToPdf      building the listing from the grid and writing every page to a PDF file,
//                        at 1,000 and 10,000 rows (the cost per row must not grow with the count)
// Counters: pages, the PDF's size, and rows per second.

#include "forms/Listagem5.h"

#include "support/BenchRows.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/Query.h"
#include "report/ReportOutput.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An eight-column table of lots.
const bench::BenchRows::Table kLotes{
    "KOVRA_MAT.ABATE_LOTE",
    "ID NUMBER, LOTE VARCHAR2(20), FORNECEDOR VARCHAR2(60), DATA_ABATE DATE, CABECAS NUMBER, "
    "PESO_VIVO NUMBER, PESO_CARCACA NUMBER, SITUACAO VARCHAR2(20)",
    "i, 'L' || (100000 + i), 'Pecuarista ' || (i % 977), 45000 + i / 300.0, 10 + i % 40, "
    "4500.5 + i % 900, 2400.25 + i % 700, CASE i % 3 WHEN 0 THEN 'Abatido' ELSE 'Programado' END"};

const std::vector<std::string> kSql = {
    "SELECT ID, LOTE, FORNECEDOR, DATA_ABATE, CABECAS, PESO_VIVO, PESO_CARCACA, SITUACAO",
    "  FROM KOVRA_MAT.ABATE_LOTE", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
    "ORDER BY ID"};

void BM_OpenQuery(benchmark::State& state) {
  bench::BenchRows::use(kLotes, int(state.range(0)));
  for (auto _ : state) {
    db::Query q("Data_Base");
    q.setSql(kSql);
    q.open();
    benchmark::DoNotOptimize(q.recordCount());
  }
  state.counters["rows"] = double(state.range(0));
}

void BM_ListingToPdf(benchmark::State& state) {
  const int rows = int(state.range(0));
  bench::BenchRows::use(kLotes, rows);
  db::Query query("Data_Base");
  query.setSql(kSql);
  query.open();
  db::DataSource source(&query);
  ui::DbGrid grid("grd_Lote", nullptr, ui::DbGrid::Kind::TableView);
  grid.setDataSource(&source);
  const char* fields[] = {"ID",      "LOTE",      "FORNECEDOR",   "DATA_ABATE",
                          "CABECAS", "PESO_VIVO", "PESO_CARCACA", "SITUACAO"};
  for (const char* f : fields) {
    ui::GridColumn column;
    column.caption = column.fieldName = f;
    column.width = 80;
    grid.addColumn(column);
  }
  QTemporaryDir dir;
  const QString file = dir.filePath("listagem.pdf");
  int pages = 0;
  for (auto _ : state) {
    forms::TF_Listagem5 listing;
    listing.CriaRelatorio(grid, forms::ListingReport::GridKind::TableView);
    listing.setTitle("Listagem Lotes de abate");
    pages = report::ReportOutput::savePdf(listing, file);
  }
  grid.setDataSource(nullptr);
  state.counters["rows"] = double(rows);
  state.counters["pages"] = double(pages);
  state.counters["pdf_kB"] = double(QFileInfo(file).size()) / 1024.0;
  state.counters["rows_per_s"] =
      benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_OpenQuery)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListingToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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

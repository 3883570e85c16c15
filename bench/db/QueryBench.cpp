// Reading a million rows through a Query against a plain sqlite3_step loop over the same rows,
// the memory the open Query holds against the rows' size in the SQLite file, and applying 10,000
// cached modifications against a loop of prepared UPDATE statements.

#include "BenchDatabase.h"

#include "db/Database.h"
#include "db/HugePageBlock.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using dbbench::BenchDatabase;

// Bytes allocated, from the heap and in separately mapped blocks, malloc's own and the huge-page
// blocks that large query results are stored in.
size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd + db::HugePageBlock::bytesMapped();
}

const char* const kReadSql =
    "SELECT ID, NOME, DESCRICAO, CODIGO, PESO, VALOR, QUANTIDADE, DATA_ABATE, DATA_CRIACAO, DATA_ALTERACAO "
    "FROM LEITURA";

// The baseline: step through the rows and fetch every value, texts without copying. Returns the
// rows read.
int64_t rawStepLoop(sqlite3* raw) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, kReadSql, -1, &st, nullptr);
  int64_t rows = 0;
  double sum = 0;
  size_t textBytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 10; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, c)); break;
        case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
          benchmark::DoNotOptimize(sqlite3_column_text(st, c));
          textBytes += size_t(sqlite3_column_bytes(st, c));
          break;
        default: break;
      }
    }
    ++rows;
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(textBytes);
  return rows;
}

// Open the Query (every row read into it) and read every value of every row by navigation.
int64_t queryOpenAndReadAll() {
  db::Query q;
  q.setSql(
      {"SELECT ID, NOME, DESCRICAO, CODIGO, PESO, VALOR, QUANTIDADE, DATA_ABATE, DATA_CRIACAO, DATA_ALTERACAO",
       "  FROM KOVRA.LEITURA"});
  q.open();
  db::Field* texts[] = {&q.field(1), &q.field(2), &q.field(3)};
  db::Field* numbers[] = {&q.field(0), &q.field(4), &q.field(5), &q.field(6)};
  db::Field* dates[] = {&q.field(7), &q.field(8), &q.field(9)};
  double sum = 0;
  size_t textBytes = 0;
  int64_t rows = 0;
  for (; !q.eof(); q.next()) {
    for (db::Field* f : texts) textBytes += f->asString().size();
    for (db::Field* f : numbers) sum += f->asFloat();
    for (db::Field* f : dates) sum += f->asDateTime().days();
    ++rows;
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(textBytes);
  return rows;
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_RawSqliteStep(benchmark::State& state) {
  sqlite3* raw = BenchDatabase::instance().raw();
  for (auto _ : state) state.SetItemsProcessed(state.items_processed() + rawStepLoop(raw));
}

// Each iteration runs the raw loop and then the Query over the same rows, back to back, so that
// `rate_vs_raw` (the Query's rate over the raw loop's) compares both under the same load. The
// reported time is the Query's.
void BM_QueryOpenAndReadAll(benchmark::State& state) {
  BenchDatabase& bench = BenchDatabase::instance();
  db::Database database("Data_Base");
  database.adopt(&bench.session());
  double rawTotal = 0, queryTotal = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    const int64_t rawRows = rawStepLoop(bench.raw());
    rawTotal += secondsSince(start);
    start = Clock::now();
    const int64_t rows = queryOpenAndReadAll();
    const double elapsed = secondsSince(start);
    queryTotal += elapsed;
    state.SetIterationTime(elapsed);
    if (rows != rawRows) state.SkipWithError("the Query read another number of rows");
    state.SetItemsProcessed(state.items_processed() + rows);
  }
  const double n = double(state.iterations());
  state.counters["raw_ms"] = rawTotal / n * 1e3;
  state.counters["query_ms"] = queryTotal / n * 1e3;
  state.counters["rate_vs_raw"] = rawTotal / queryTotal;
}

// Memory held by an open Query over the million rows, against their pages in the SQLite file.
void BM_QueryMemory(benchmark::State& state) {
  BenchDatabase& bench = BenchDatabase::instance();
  db::Database database("Data_Base");
  database.adopt(&bench.session());
  double held = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = heapInUse();
    db::Query q;
    q.setSql({"SELECT * FROM KOVRA.LEITURA"});
    q.open();
    held = double(heapInUse() - before);
    benchmark::DoNotOptimize(q.recordCount());
  }
  const double file = double(bench.tableBytes("LEITURA"));
  state.counters["query_MB"] = held / 1e6;
  state.counters["file_MB"] = file / 1e6;
  state.counters["ratio"] = held / file;
}

const std::vector<std::string> kModifySql = {"UPDATE KOVRA.APLICA SET NOME = :NOME, VALOR = :VALOR",
                                             " WHERE ID = :OLD_ID"};

// 10,000 modifications cached in a Query, applied and committed in one transaction.
void BM_ApplyCachedModifications(benchmark::State& state) {
  BenchDatabase& bench = BenchDatabase::instance();
  db::Database database("Data_Base");
  database.adopt(&bench.session());
  db::UpdateSql update(kModifySql, {}, {});
  db::Query q;
  q.setSql({"SELECT ID, NOME, VALOR, DATA FROM KOVRA.APLICA"});
  q.setCachedUpdates(true);
  q.setUpdateObject(&update);
  q.open();
  db::Field& nome = q.fieldByName("NOME");
  db::Field& valor = q.fieldByName("VALOR");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (q.first(); !q.eof(); q.next()) {
      q.edit();
      nome.setAsString("Recurso alterado " + std::to_string(round));
      valor.setAsFloat(round * 0.5);
      q.post();
    }
    state.ResumeTiming();
    database.startTransaction();
    q.applyUpdates();
    database.commit();
    q.commitUpdates();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * dbbench::kApplyRows);
}

// The same modifications as a loop of one prepared UPDATE through the stand-in's connection.
void BM_PreparedUpdateLoop(benchmark::State& state) {
  BenchDatabase& bench = BenchDatabase::instance();
  hostdb::HostSession& session = bench.session();
  db::Statement st{kModifySql[0] + "\n" + kModifySql[1],
                   {{"NOME", {}}, {"VALOR", {}}, {"OLD_ID", {}}}};
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    const std::string nome = "Recurso alterado " + std::to_string(round);
    state.ResumeTiming();
    session.startTransaction();
    for (int id = 1; id <= dbbench::kApplyRows; ++id) {
      st.params[0].second = db::Variant(nome);
      st.params[1].second = db::Variant(round * 0.5);
      st.params[2].second = db::Variant(double(id));
      session.execute(st);
    }
    session.commit();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * dbbench::kApplyRows);
}

// For reference: the same loop on SQLite directly, without the stand-in's statement handling.
void BM_RawSqlitePreparedUpdate(benchmark::State& state) {
  sqlite3* raw = BenchDatabase::instance().raw();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, "UPDATE APLICA SET NOME = ?1, VALOR = ?2 WHERE ID = ?3", -1, &st,
                     nullptr);
  int round = 0;
  for (auto _ : state) {
    ++round;
    const std::string nome = "Recurso alterado " + std::to_string(round);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    for (int id = 1; id <= dbbench::kApplyRows; ++id) {
      sqlite3_bind_text(st, 1, nome.c_str(), int(nome.size()), SQLITE_STATIC);
      sqlite3_bind_double(st, 2, round * 0.5);
      sqlite3_bind_int64(st, 3, id);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(int64_t(state.iterations()) * dbbench::kApplyRows);
}

BENCHMARK(BM_RawSqliteStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryOpenAndReadAll)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ApplyCachedModifications)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PreparedUpdateLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSqlitePreparedUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// The stand-in's engine against plain SQLite on the same file:
//   reading 1,000,000 rows of 10 columns through HostResultSet vs a raw sqlite3_step loop;
//   10,000 updates through HostSession::execute (statement cache, bind by name) vs one prepared
//   statement bound by index.
// Both sides touch every cell the same way. Figures go to docs/performance.md.
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Used for the items-per-second figure only: the fill statement in Fixture spells out its own
// 1000000, so both must change together.
constexpr int kRows = 1000000;
// Also the highest id updated, so it must match the 10000 rows that Fixture puts into APLICA.
constexpr int kUpdates = 10000;

// One database shared by the four benchmarks, with two connections to it: the host session and a
// plain SQLite handle. The first instance() call builds and fills it; each benchmark makes that
// call before its timed loop, so the fill is not measured.
class Fixture {
public:
  static Fixture& instance() {
    static Fixture f;
    return f;
  }
  hostdb::HostSession& session() { return *session_; }
  sqlite3* raw() { return raw_; }

  // Both connections and the host must be gone before the folder is removed. The explicit resets
  // are needed because members would otherwise be destroyed only after this body, with the files
  // already deleted.
  ~Fixture() {
    sqlite3_close(raw_);
    session_.reset();
    host_.reset();
    std::filesystem::remove_all(folder_);
  }

private:
  Fixture() {
    // The process id keeps simultaneous runs in separate folders; the removal below clears what an
    // earlier process with the same id may have left.
    folder_ =
        (std::filesystem::temp_directory_path() / ("hostdb_bench_" + std::to_string(::getpid())))
            .string();
    std::filesystem::remove_all(folder_);
    host_ = hostdb::HostDatabase::create(folder_);
    // Values follow from the row number: row 100 gets 'Cidade 3' (100 % 97), VALOR 150, QTDE 0 and
    // CRIADO 45100.
    host_->executeNative(
        "CREATE TABLE KOVRA.LEITURA (ID NUMBER, NOME VARCHAR2(40), CIDADE VARCHAR2(40), OBS VARCHAR2(80),"
        " VALOR NUMBER, PESO NUMBER, QTDE NUMBER, FATOR NUMBER, CRIADO DATE, ALTERADO DATE, VENCE DATE);"
        "CREATE TABLE KOVRA.APLICA (ID NUMBER PRIMARY KEY, VALOR NUMBER, NOME VARCHAR2(40));"
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
        " INSERT INTO KOVRA.LEITURA SELECT i, 'Nome ' || i, 'Cidade ' || (i % 97), 'Observação da linha ' || i,"
        " i * 1.5, i % 1000, i % 50, 0.25, 45000 + i % 365, 45000.5 + i % 30, 45100 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
        " INSERT INTO KOVRA.APLICA SELECT i, i, 'Linha ' || i FROM n;"
        "COMMIT;");
    session_ = host_->connect("BENCH");
    // Without SQLITE_OPEN_CREATE the file must already exist, so this comes after the host has
    // made the tables. The handle opens KOVRA.db directly, hence the raw statements name tables
    // without the schema.
    sqlite3_open_v2((std::filesystem::path(folder_) / "KOVRA.db").string().c_str(), &raw_,
                    SQLITE_OPEN_READWRITE, nullptr);
  }
  std::string folder_;
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  sqlite3* raw_ = nullptr;
};

void BM_RawStepReadAll(benchmark::State& state) {
  sqlite3* db = Fixture::instance().raw();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    // Prepared inside the loop because the other side also issues its query anew on each pass.
    sqlite3_prepare_v2(db, "select * from leitura", -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    int64_t rows = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      ++rows;
      for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
          case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(stmt, i)); break;
          case SQLITE_FLOAT: sum += sqlite3_column_double(stmt, i); break;
          case SQLITE_TEXT:
            // Text adds its byte length plus one for a non-null pointer: 'Nome 7' adds 6 + 1 = 7.
            // Nulls add nothing.
            sum += static_cast<double>(sqlite3_column_bytes(stmt, i)) +
                   (sqlite3_column_text(stmt, i) != nullptr);
            break;
          default: break;
        }
      }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ResultSetReadAll(benchmark::State& state) {
  hostdb::HostSession& s = Fixture::instance().session();
  for (auto _ : state) {
    auto rs = s.query({"select * from kovra.leitura", {}});
    const int n = static_cast<int>(rs->columns().size());
    int64_t rows = 0;
    double sum = 0;
    while (rs->next()) {
      ++rows;
      for (int i = 0; i < n; ++i) {
        // The cases mirror the raw loop's, so both sides do the same arithmetic per cell.
        const db::CellView c = rs->cell(i);
        switch (c.kind) {
          case db::CellView::Kind::Integer: sum += static_cast<double>(c.integer); break;
          case db::CellView::Kind::Float: sum += c.real; break;
          case db::CellView::Kind::Text:
            sum += static_cast<double>(c.bytes.size()) + (c.bytes.data() != nullptr);
            break;
          default: break;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawPreparedUpdate(benchmark::State& state) {
  sqlite3* db = Fixture::instance().raw();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "update aplica set valor = ?1, nome = ?2 where id = ?3", -1, &stmt,
                     nullptr);
  // Changes the values on every pass: id 1 gets 3.0 in round 1 and 4.0 in round 2.
  int round = 0;
  for (auto _ : state) {
    ++round;
    // One transaction per pass, so the cost of a commit is spread over all the updates instead of
    // being paid per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kUpdates; ++i) {
      const std::string nome = "Linha " + std::to_string(i + round);
      sqlite3_bind_double(stmt, 1, i * 2.0 + round);
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so nome must live until the
      // step is done.
      sqlite3_bind_text(stmt, 2, nome.data(), static_cast<int>(nome.size()), SQLITE_STATIC);
      sqlite3_bind_double(stmt, 3, i);
      sqlite3_step(stmt);
      // A stepped statement must be reset before it accepts new bindings; the compiled statement
      // is kept.
      sqlite3_reset(stmt);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(stmt);
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_ExecuteCachedUpdate(benchmark::State& state) {
  hostdb::HostSession& s = Fixture::instance().session();
  int round = 0;
  for (auto _ : state) {
    ++round;
    // Same transaction bounds as the raw loop. Committing each pass also releases the write lock
    // on the file that both connections use.
    s.startTransaction();
    for (int i = 1; i <= kUpdates; ++i) {
      // The text stays constant and only the values vary, which is what lets a cached statement be
      // reused. Building the request is part of the measured time.
      s.execute({"update kovra.aplica set valor = :valor, nome = :nome where id = :id",
                 {{"VALOR", db::Variant(i * 2.0 + round)},
                  {"NOME", db::Variant("Linha " + std::to_string(i + round))},
                  {"ID", db::Variant(static_cast<double>(i))}}});
    }
    s.commit();
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

}  // namespace

// Passes repeat until the minimum time in seconds is reached.
BENCHMARK(BM_RawStepReadAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ResultSetReadAll)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_RawPreparedUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExecuteCachedUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();

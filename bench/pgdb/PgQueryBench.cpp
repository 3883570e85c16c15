// The data-access layer over the server backend against plain libpq loops over the same rows, in
// the same run: opening a Query over 100,000 rows and reading every value against a PQexec loop,
// and applying 10,000 cached modifications against a loop of one prepared UPDATE. The server is
// the one IC_PG_URL names (a superuser); the benchmark makes a database of its own there.

#include "BenchServerDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kReadRows = 100000;
constexpr int kApplyRows = 10000;

// The benchmark's database: the host's objects and two tables of rows.
class BenchServer {
public:
  static BenchServer& instance() {
    static BenchServer server;
    return server;
  }
  bool available() const { return database_.available(); }
  pgdb::PgSession& session() { return *session_; }
  PGconn* raw() { return raw_; }

  ~BenchServer() {
    session_.reset();
    if (raw_) PQfinish(raw_);
  }

private:
  BenchServer() {
    if (!database_.available()) return;
    database_.server().admin().executeNative(
        "CREATE TABLE kovra.leitura AS SELECT g AS id, 'Nome ' || g AS nome, 'Descrição do item ' || g AS descricao, "
        "(g * 1.5)::numeric AS valor, (TIMESTAMP '2024-01-01' + g * INTERVAL '1 minute')::oracle.date AS data "
        "FROM generate_series(1, " +
        std::to_string(kReadRows) +
        ") g;"
        "CREATE TABLE kovra.aplica (id numeric PRIMARY KEY, nome varchar(100), valor numeric);"
        "INSERT INTO kovra.aplica SELECT g, 'Recurso ' || g, g FROM generate_series(1, " +
        std::to_string(kApplyRows) +
        ") g;"
        "GRANT ALL ON kovra.leitura, kovra.aplica TO PUBLIC; ANALYZE");
    session_ = database_.server().connect("BENCH");
    const char* keys[] = {"dbname", "dbname", nullptr};
    const char* values[] = {database_.address().c_str(), database_.name().c_str(), nullptr};
    raw_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(raw_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(raw_));
  }
  BenchServerDatabase database_{"ic_bench_"};
  std::unique_ptr<pgdb::PgSession> session_;
  PGconn* raw_ = nullptr;
};

bool ready(benchmark::State& state) {
  if (BenchServer::instance().available()) return true;
  state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server");
  return false;
}

// The baseline: one PQexec and every value of every row, numbers and dates converted.
void BM_RawLibpqRead(benchmark::State& state) {
  if (!ready(state)) return;
  PGconn* raw = BenchServer::instance().raw();
  for (auto _ : state) {
    PGresult* r = PQexec(raw, "SELECT id, nome, descricao, valor, data FROM kovra.leitura");
    double sum = 0;
    size_t textBytes = 0;
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i) {
      sum += std::strtod(PQgetvalue(r, i, 0), nullptr) + std::strtod(PQgetvalue(r, i, 3), nullptr);
      textBytes += size_t(PQgetlength(r, i, 1) + PQgetlength(r, i, 2) + PQgetlength(r, i, 4));
    }
    PQclear(r);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(textBytes);
    state.SetItemsProcessed(state.items_processed() + rows);
  }
}

// Open the Query (every row read into it) and read every value of every row by navigation.
void BM_QueryOpenAndReadAll(benchmark::State& state) {
  if (!ready(state)) return;
  db::Database database("Data_Base");
  database.adopt(&BenchServer::instance().session());
  for (auto _ : state) {
    db::Query q;
    q.setSql({"SELECT ID, NOME, DESCRICAO, VALOR, DATA FROM KOVRA.LEITURA"});
    q.open();
    db::Field* texts[] = {&q.field(1), &q.field(2)};
    db::Field* numbers[] = {&q.field(0), &q.field(3)};
    double sum = 0;
    size_t textBytes = 0;
    int64_t rows = 0;
    for (; !q.eof(); q.next()) {
      for (db::Field* f : texts) textBytes += f->asString().size();
      for (db::Field* f : numbers) sum += f->asFloat();
      sum += q.field(4).asDateTime().days();
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(textBytes);
    state.SetItemsProcessed(state.items_processed() + rows);
  }
}

// 10,000 modifications cached in a Query, applied and committed in one transaction.
void BM_ApplyCachedModifications(benchmark::State& state) {
  if (!ready(state)) return;
  db::Database database("Data_Base");
  database.adopt(&BenchServer::instance().session());
  db::UpdateSql update(
      {"UPDATE KOVRA.APLICA SET NOME = :NOME, VALOR = :VALOR", " WHERE ID = :OLD_ID"}, {}, {});
  db::Query q;
  q.setSql({"SELECT ID, NOME, VALOR FROM KOVRA.APLICA"});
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
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplyRows);
}

// The baseline: the same modifications as one prepared UPDATE executed in a loop with libpq.
void BM_RawLibpqPreparedUpdate(benchmark::State& state) {
  if (!ready(state)) return;
  PGconn* raw = BenchServer::instance().raw();
  PQclear(PQprepare(raw, "aplica", "UPDATE kovra.aplica SET nome = $1, valor = $2 WHERE id = $3", 0,
                    nullptr));
  int round = 0;
  for (auto _ : state) {
    ++round;
    const std::string nome = "Recurso alterado " + std::to_string(round);
    const std::string valor = std::to_string(round * 0.5);
    PQclear(PQexec(raw, "BEGIN"));
    for (int id = 1; id <= kApplyRows; ++id) {
      const std::string key = std::to_string(id);
      const char* values[] = {nome.c_str(), valor.c_str(), key.c_str()};
      PQclear(PQexecPrepared(raw, "aplica", 3, values, nullptr, nullptr, 0));
    }
    PQclear(PQexec(raw, "COMMIT"));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kApplyRows);
}

}  // namespace

BENCHMARK(BM_RawLibpqRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QueryOpenAndReadAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ApplyCachedModifications)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawLibpqPreparedUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();

// enviarPesagensAbate of a lot with 50,000 carcass weighings, end to end against the local demo
// server (rows read through the data-access layer, document built and written, PUT, reply judged,
// log record written), next to a baseline that reads the same rows with a plain sqlite3_step loop,
// builds the same document with nlohmann, dumps it with dump(2) and sends it with a plain libcurl
// PUT.

#include "DemoApiServer.h"
#include "ThreadHeap.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "webapi/VizodiruRid.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

constexpr int kWeighings = 50000;
constexpr int64_t kLot = 4001;

struct Environment {
  fs::path folder;
  std::unique_ptr<hostdb::HostDatabase> hostDb;
  std::unique_ptr<hostdb::HostSession> session;
  std::unique_ptr<host::DemoApiServer> server;
  std::unique_ptr<db::Database> database;
  std::string user, password;
  db::DateTime slaughterDay = db::DateTime::fromDate(2024, 5, 3);

  sqlite3* baselineDb = nullptr;  // the same rows, in a plain SQLite database in memory

  Environment() {
    folder = fs::temp_directory_path() / ("ic-webapi-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The stand-in in memory, as in the tests: what is measured is the client, not the disk
    // under the log table.
    hostDb = hostdb::HostDatabase::inMemory();
    hostDb->setFixedNow(db::DateTime::fromCivil({2024, 5, 3, 10, 0, 0, 0}));
    hostdb::DemoData::create(*hostDb);
    hostDb->executeNative(
        "DELETE FROM KOVRA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 4001;"
        "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < " +
        std::to_string(kWeighings) +
        ") "
        "INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_CLASSIFICACAO_PESAGEM, CARCACA1, "
        "  CARCACA2, PESO1, PESO2, ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_LOTE_ABATE, "
        "  ID_ESPECIE_GADO, ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO, ORIGEM, MODIFICADO, TARA, "
        "  ID_OCORRENCIA_ABATE, NOME_TERMINAL) "
        "SELECT 100000 + n, 1 + n % 3, 2 * n + 1, 2 * n + 2, 120 + (n % 400) * 0.05, "
        "  121.5 + (n % 300) * 0.05, 1 + n % 4, 3, 4001, 1, 2, 17, 'B', 'N', "
        "  CASE WHEN n % 10 = 0 THEN NULL ELSE 1.2 END, NULL, 'BALANCA-SEBO-01' FROM seq;");
    session = hostDb->connect(hostdb::DemoData::kAdminUser);
    auto rs = session->query(
        {"SELECT USUARIO, SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}});
    if (!rs->next()) throw std::runtime_error("no VIZODIRURID row in the demo catalogue");
    user = std::string(rs->cell(0).bytes);
    password = std::string(rs->cell(1).bytes);
    rs.reset();
    server = std::make_unique<host::DemoApiServer>(
        host::DemoApiServer::Options{"127.0.0.1", 0, user, password});
    server->start();
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                      {{"url", server->baseUrl()}}});
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(session.get());
    copyForBaseline();
  }

  // Copies the baseline's tables into a plain in-memory SQLite database.
  void copyForBaseline() {
    for (const char* schema : {"KOVRA_FIS", "KOVRA_PEC"})
      hostDb->executeNative("VACUUM " + std::string(schema) + " INTO '" +
                            (folder / schema).string() + ".db'");
    sqlite3_open(":memory:", &baselineDb);
    std::string sql;
    for (const char* schema : {"KOVRA_FIS", "KOVRA_PEC"}) {
      const std::string s = schema;
      sql += "ATTACH DATABASE ':memory:' AS " + s + ";ATTACH DATABASE '" + (folder / s).string() +
             ".db' AS SRC_" + s + ";";
    }
    sql +=
        "CREATE TABLE KOVRA_FIS.EMPRESA AS SELECT * FROM SRC_KOVRA_FIS.EMPRESA;"
        "CREATE TABLE KOVRA_PEC.ORDEM_COMPRA_GADO AS SELECT * FROM SRC_KOVRA_PEC.ORDEM_COMPRA_GADO;"
        "CREATE TABLE KOVRA_PEC.LOTE_ABATE AS SELECT * FROM SRC_KOVRA_PEC.LOTE_ABATE;"
        "CREATE TABLE KOVRA_PEC.CARCACA_PESAGEM AS SELECT * FROM SRC_KOVRA_PEC.CARCACA_PESAGEM;"
        "CREATE INDEX KOVRA_PEC.CARCACA_PESAGEM_LOTE ON CARCACA_PESAGEM (ID_LOTE_ABATE);"
        "CREATE UNIQUE INDEX KOVRA_PEC.CARCACA_PESAGEM_PK ON CARCACA_PESAGEM (ID_CARCACA_PESAGEM);"
        "DETACH DATABASE SRC_KOVRA_FIS; DETACH DATABASE SRC_KOVRA_PEC;";
    char* error = nullptr;
    if (sqlite3_exec(baselineDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      throw std::runtime_error(std::string("baseline copy: ") + (error ? error : "?"));
  }

  ~Environment() {
    sqlite3_close(baselineDb);
    database.reset();
    session.reset();
    hostDb.reset();
    server->stop();
    fs::remove_all(folder);
  }

  // Between runs: forget what the server kept and the log rows the runs wrote.
  void reset() {
    server->clearReceived();
    session->execute({"DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 2", {}});
  }
};

Environment& env() {
  static Environment e;
  return e;
}

// --- Baseline --------------------------------------------------------------------------------

nlohmann::ordered_json rows(sqlite3* db, const char* sql, int64_t lot) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_bind_int64(st, 1, lot);
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  const int n = sqlite3_column_count(st);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    std::string name = sqlite3_column_name(st, i);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: row[names[i]] = sqlite3_column_double(st, i); break;
        default: row[names[i]] = reinterpret_cast<const char*>(sqlite3_column_text(st, i)); break;
      }
    }
    list.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return list;
}

// One exchange of the baseline; returns the length of the document sent.
size_t baselineExchange(Environment& e) {
  sqlite3* db = e.baselineDb;
  const std::string proxyHost = "http://127.0.0.1";
  const long proxyPort = e.server->port();
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["cnpj"] = rows(db,
                     "SELECT E.CGC CNPJ FROM KOVRA_FIS.EMPRESA E, KOVRA_PEC.ORDEM_COMPRA_GADO O, "
                     "KOVRA_PEC.LOTE_ABATE L WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND "
                     "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L.ID_LOTE_ABATE = ?",
                     kLot);
  for (auto& r : doc["cnpj"]) {
    std::string digits;
    for (char c : r["cnpj"].get<std::string>())
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    r["cnpj"] = digits.substr(0, 20);
  }
  doc["lote_abate"] =
      rows(db,
           "SELECT OC.ID_ORDEM_COMPRA_INTEGRACAO, L.ID_LOTE_ABATE, L.DATA_ENCERRAMENTO, "
           "L.USUARIO_ENCERRAMENTO FROM KOVRA_PEC.LOTE_ABATE L, KOVRA_PEC.ORDEM_COMPRA_GADO OC "
           "WHERE L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO AND "
           "OC.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL AND L.ID_LOTE_ABATE = ?",
           kLot);
  doc["carcaca_pesagem"] =
      rows(db,
           "SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.CARCACA1, C.CARCACA2, "
           "C.PESO1, C.PESO2, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO, C.ID_LOTE_ABATE, "
           "C.ID_ESPECIE_GADO, C.ID_TIPIFICACAO_CARCACA, C.ID_ENDERECO_ALMOXARIFADO, C.ORIGEM, "
           "C.MODIFICADO, C.TARA, C.ID_OCORRENCIA_ABATE, C.NOME_TERMINAL "
           "FROM KOVRA_PEC.CARCACA_PESAGEM C, KOVRA_PEC.LOTE_ABATE L "
           "WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND L.ID_LOTE_ABATE = ? "
           "ORDER BY C.ID_CARCACA_PESAGEM",
           kLot);
  const std::string body = doc.dump(2);

  CURL* h = curl_easy_init();
  std::string reply;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_URL, (proxyHost + "/api/pesagem-abate").c_str());
  curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.c_str());
  curl_easy_setopt(h, CURLOPT_PROXYPORT, proxyPort);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
  curl_easy_setopt(h, CURLOPT_USERNAME, e.user.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, e.password.c_str());
  curl_easy_setopt(
      h, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
        static_cast<std::string*>(out)->append(d, s * n);
        return s * n;
      });
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  const CURLcode rc = curl_easy_perform(h);
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  benchmark::DoNotOptimize(reply.data());
  if (rc != CURLE_OK) throw std::runtime_error("baseline PUT failed");
  return body.size();
}

void BM_BaselinePesagens(benchmark::State& state) {
  Environment& e = env();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = baselineExchange(e);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
  state.counters["doc_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_BaselinePesagens)->Unit(benchmark::kMillisecond)->UseRealTime();

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration runs the baseline and then the exchange, back to back, so that the ratio
// compares both under the same load of the machine. The reported time is the exchange's (wall
// time, the result freed included); the heap counted is the calling thread's, above its level at
// the start of the exchange, at the highest point of any iteration.
void BM_EnviarPesagensAbate(benchmark::State& state) {
  Environment& e = env();
  webapi::tVizodiruRid api(*e.database);
  size_t bytes = 0;
  double baselineTotal = 0, exchangeTotal = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    baselineExchange(e);
    baselineTotal += secondsSince(start);
    e.reset();

    benchsupport::ThreadHeap::start();
    start = Clock::now();
    {
      webapi::TResultado r = api.integrarPesagensAbate(kLot, e.slaughterDay, webapi::tInsere);
      if (!r.result) state.SkipWithError("the exchange failed");
      bytes = r.jsonEnvio.size();
    }
    const double elapsed = secondsSince(start);
    benchsupport::ThreadHeap::stop();
    peak = std::max(peak, benchsupport::ThreadHeap::peak());
    exchangeTotal += elapsed;
    state.SetIterationTime(elapsed);
    e.reset();
  }
  const double n = double(state.iterations());
  state.counters["doc_MB"] = double(bytes) / 1e6;
  state.counters["baseline_ms"] = baselineTotal / n * 1e3;
  state.counters["exchange_ms"] = exchangeTotal / n * 1e3;
  state.counters["ratio"] = exchangeTotal / baselineTotal;
  state.counters["peak_MB"] = double(peak) / 1e6;
  state.counters["peak_per_doc"] = double(peak) / double(bytes);
}
BENCHMARK(BM_EnviarPesagensAbate)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
BENCHMARK_MAIN();

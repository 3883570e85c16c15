/*
 * Prepares the weighings, the API server and a plain SQLite copy, then times two ways of sending
 * the same lot. ApiTarget starts the server and writes its URL into the catalogue, from which it
 * also reads the credentials. PlainBaseline copies the tables once in its constructor, and its
 * exchange() then reads, builds and sends the document without the data-access layer.
 * measureExchange() alternates that with the client's call and calls reset after either side, so
 * that log rows and received requests do not pile up.
 */
#include "PesagensExchange.h"

#include "ThreadHeap.h"
#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "webapi/VizodiruRid.h"

#include <curl/curl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace pesagensbench {

namespace fs = std::filesystem;

db::DateTime benchNow() { return db::DateTime::fromCivil({2024, 5, 3, 10, 0, 0, 0}); }
db::DateTime slaughterDay() { return db::DateTime::fromDate(2024, 5, 3); }

const char* const kWeighingColumns =
    "ID_CARCACA_PESAGEM, ID_CLASSIFICACAO_PESAGEM, CARCACA1, CARCACA2, PESO1, PESO2, "
    "ID_QUALIDADE_CARCACA, ID_TIPIFICACAO_GADO, ID_LOTE_ABATE, ID_ESPECIE_GADO, "
    "ID_TIPIFICACAO_CARCACA, ID_ENDERECO_ALMOXARIFADO, ORIGEM, MODIFICADO, TARA, "
    "ID_OCORRENCIA_ABATE, NOME_TERMINAL";
// The order must match kWeighingColumns. For n = 10 the row has id 100010, classification 2,
// carcasses 21 and 22, weights 120.5 and 122.0, quality 3 and a null TARA.
const char* const kWeighingValues =
    "100000 + n, 1 + n % 3, 2 * n + 1, 2 * n + 2, 120 + (n % 400) * 0.05, "
    "121.5 + (n % 300) * 0.05, 1 + n % 4, 3, 4001, 1, 2, 17, 'B', 'N', "
    "CASE WHEN n % 10 = 0 THEN NULL ELSE 1.2 END, NULL, 'BALANCA-SEBO-01'";

std::unique_ptr<hostdb::HostDatabase> standInWithWeighings() {
  // In memory, as in the tests: what is measured is the client, not the disk under the log.
  auto hostDb = hostdb::HostDatabase::inMemory();
  // Set before the demo data is created, so that the data is made under the fixed clock.
  hostDb->setFixedNow(benchNow());
  hostdb::DemoData::create(*hostDb);
  // The lot's demo rows go first, which leaves exactly kWeighings rows in it, with ids 100001 to
  // 150000. Other lots keep theirs.
  hostDb->executeNative(
      std::string("DELETE FROM KOVRA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 4001;"
                  "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq "
                  "WHERE n < ") +
      std::to_string(kWeighings) + ") INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (" + kWeighingColumns +
      ") SELECT " + kWeighingValues + " FROM seq;");
  return hostDb;
}

// The order matters: the credentials are needed to construct the server, and its base URL is read
// only once it has started.
ApiTarget::ApiTarget(db::Connection& session) {
  const std::string api = " FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'";
  user = db::queryValue(session, {"SELECT USUARIO" + api, {}}).toString();
  password = db::queryValue(session, {"SELECT SENHA" + api, {}}).toString();
  server = std::make_unique<host::DemoApiServer>(
      host::DemoApiServer::Options{"127.0.0.1", 0, user, password});
  server->start();
  session.execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                   {{"url", server->baseUrl()}}});
}

void ApiTarget::reset(db::Connection& session) {
  server->clearReceived();
  // Removes every log row of resource 2, whichever run wrote it.
  session.execute({"DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 2", {}});
}

ApiTarget::~ApiTarget() { server->stop(); }

// Copies in two steps: VACUUM INTO writes each schema to a file, and a separate connection loads
// the needed tables from those files into memory. The baseline then shares no connection with the
// source.
PlainBaseline::PlainBaseline(hostdb::HostDatabase& source) {
  // The process id keeps two benchmark processes running at once out of each other's folder.
  // Leftovers are removed because VACUUM INTO refuses a target file that already has content.
  folder_ = fs::temp_directory_path() / ("ic-pesagens-baseline-" + std::to_string(::getpid()));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  for (const char* schema : {"KOVRA_FIS", "KOVRA_PEC"})
    source.executeNative("VACUUM " + std::string(schema) + " INTO '" + (folder_ / schema).string() +
                         ".db'");
  sqlite3_open(":memory:", &db_);
  std::string sql;
  for (const char* schema : {"KOVRA_FIS", "KOVRA_PEC"}) {
    const std::string s = schema;
    // Each schema is attached twice: an empty in-memory database under its real name, so that the
    // queries can keep their qualified table names, and the file under the SRC_ prefix.
    sql += "ATTACH DATABASE ':memory:' AS " + s + ";ATTACH DATABASE '" + (folder_ / s).string() +
           ".db' AS SRC_" + s + ";";
  }
  // CREATE TABLE AS copies rows but neither keys nor indexes, so the two indexes on the weighings
  // are created explicitly: one for the filter by lot, one for the order by id. After the DETACH
  // the queries read from memory only.
  sql +=
      "CREATE TABLE KOVRA_FIS.EMPRESA AS SELECT * FROM SRC_KOVRA_FIS.EMPRESA;"
      "CREATE TABLE KOVRA_PEC.ORDEM_COMPRA_GADO AS SELECT * FROM SRC_KOVRA_PEC.ORDEM_COMPRA_GADO;"
      "CREATE TABLE KOVRA_PEC.LOTE_ABATE AS SELECT * FROM SRC_KOVRA_PEC.LOTE_ABATE;"
      "CREATE TABLE KOVRA_PEC.CARCACA_PESAGEM AS SELECT * FROM SRC_KOVRA_PEC.CARCACA_PESAGEM;"
      "CREATE INDEX KOVRA_PEC.CARCACA_PESAGEM_LOTE ON CARCACA_PESAGEM (ID_LOTE_ABATE);"
      "CREATE UNIQUE INDEX KOVRA_PEC.CARCACA_PESAGEM_PK ON CARCACA_PESAGEM (ID_CARCACA_PESAGEM);"
      "DETACH DATABASE SRC_KOVRA_FIS; DETACH DATABASE SRC_KOVRA_PEC;";
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    throw std::runtime_error(std::string("baseline copy: ") + (error ? error : "?"));
}

PlainBaseline::~PlainBaseline() {
  // The connection is closed before the folder with the copied files is deleted.
  sqlite3_close(db_);
  fs::remove_all(folder_);
}

namespace {

// Runs a query with one parameter, the lot, and returns its rows as an array of objects; no rows
// give an empty array.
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
    // The statements name their columns in upper case, while the document's keys are lower case.
    // Converting once here spares doing it for every row.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    nlohmann::ordered_json row = nlohmann::ordered_json::object();
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(st, i)) {
        // A null leaves its key out instead of writing a JSON null: the row with n = 10 has no
        // "tara", and "id_ocorrencia_abate" appears in none of the generated rows.
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
        // Integers are widened to double too, so lot 4001 is dumped as 4001.0.
        case SQLITE_FLOAT: row[names[i]] = sqlite3_column_double(st, i); break;
        // The text is copied into the row at once, because SQLite's pointer is valid only until
        // the next step.
        default: row[names[i]] = reinterpret_cast<const char*>(sqlite3_column_text(st, i)); break;
      }
    }
    list.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return list;
}

}  // namespace

// The whole chain runs on every call: three queries, the document, its text and the PUT. Nothing
// is kept between calls, so each one costs the full work.
size_t PlainBaseline::exchange(const ApiTarget& api) {
  sqlite3* db = db_;
  const std::string proxyHost = "http://127.0.0.1";
  // The demo server is addressed as an HTTP proxy: the URL carries no port, and the connection
  // goes to the server's port through the proxy options below.
  const long proxyPort = api.server->port();
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["cnpj"] = rows(db,
                     "SELECT E.CGC CNPJ FROM KOVRA_FIS.EMPRESA E, KOVRA_PEC.ORDEM_COMPRA_GADO O, "
                     "KOVRA_PEC.LOTE_ABATE L WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA AND "
                     "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO AND L.ID_LOTE_ABATE = ?",
                     kLot);
  // Keeps the digits only, 20 at most: "12.345.678/0001-95" becomes "12345678000195".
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
  // A header name without a value makes libcurl leave that header out, so a large body is sent
  // without first waiting for a "100 Continue" reply.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(h, CURLOPT_URL, (proxyHost + "/api/pesagem-abate").c_str());
  curl_easy_setopt(h, CURLOPT_PROXY, proxyHost.c_str());
  curl_easy_setopt(h, CURLOPT_PROXYPORT, proxyPort);
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  // Changes only the verb; the body still travels through the POST fields.
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
  // libcurl does not copy this buffer, so body must stay alive and unchanged until the transfer
  // ends.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
  curl_easy_setopt(h, CURLOPT_USERNAME, api.user.c_str());
  curl_easy_setopt(h, CURLOPT_PASSWORD, api.password.c_str());
  curl_easy_setopt(
      h, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
        static_cast<std::string*>(out)->append(d, s * n);
        return s * n;
      });
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  const CURLcode rc = curl_easy_perform(h);
  // The list is freed only after the transfer, since libcurl uses it without copying. Both
  // releases come before the check of rc, so the exception skips neither.
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  benchmark::DoNotOptimize(reply.data());
  if (rc != CURLE_OK) throw std::runtime_error("baseline PUT failed");
  return body.size();
}

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

void measureExchange(benchmark::State& state, PlainBaseline& baseline, const ApiTarget& api,
                     db::Database& database, const std::function<void()>& reset) {
  // Made once, so that its construction is in neither the time nor the heap figures.
  webapi::tVizodiruRid client(database);
  size_t bytes = 0;
  double baselineTotal = 0, exchangeTotal = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    baseline.exchange(api);
    baselineTotal += secondsSince(start);
    // Runs outside both timed spans, so clearing up counts for neither side.
    reset();

    // Starting here puts the baseline's allocations outside the count, and start() zeroes the
    // figures again in each iteration.
    benchsupport::ThreadHeap::start();
    start = Clock::now();
    {
      // The inner block destroys the result before the clock is read, so freeing it is part of the
      // measured time.
      webapi::TResultado r = client.integrarPesagensAbate(kLot, slaughterDay(), webapi::tInsere);
      if (!r.result) state.SkipWithError("the exchange failed");
      bytes = r.jsonEnvio.size();
    }
    const double elapsed = secondsSince(start);
    benchsupport::ThreadHeap::stop();
    // The largest peak of all iterations is kept, not an average.
    peak = std::max(peak, benchsupport::ThreadHeap::peak());
    exchangeTotal += elapsed;
    state.SetIterationTime(elapsed);
    reset();
  }
  const double n = double(state.iterations());
  state.counters["doc_MB"] = double(bytes) / 1e6;
  state.counters["baseline_ms"] = baselineTotal / n * 1e3;
  state.counters["exchange_ms"] = exchangeTotal / n * 1e3;
  // Total over total: 2 s against 3 s in 10 iterations gives 200 ms, 300 ms and a ratio of 1.5.
  state.counters["ratio"] = exchangeTotal / baselineTotal;
  state.counters["peak_MB"] = double(peak) / 1e6;
  // Peak heap bytes for each byte of the JSON sent: 30 MB for a 20 MB document gives 1.5.
  state.counters["peak_per_doc"] = double(peak) / double(bytes);
}

}  // namespace pesagensbench

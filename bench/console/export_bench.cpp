// The log export of 1,000,000 entries of about 1 KB with their documents, CSV and JSON, as
// `ic-host log-export --documents --out FILE` writes it (LogSearch::percorrer into
// LogExport::writeFileFrom), on the stand-in and on the server (IC_PG_URL; skipped without it):
//   BM_ExportCsv / BM_ServerExportCsv    each iteration first runs the plain loop that writes the
//                                        same CSV bytes (raw sqlite3 step, or libpq in
//                                        single-row mode, and fwrite), then the export; counter
//                                        `ratio` = plain loop time / export time
//   BM_ExportJson / BM_ServerExportJson  the JSON export
// Memory: `held_MB` is the most the process's resident set rose above its size at rest during
// the export, `largest_entry_MB` the longest entry's texts, and `held_over_largest_MB` the
// difference (the goal). Before each export the C library gives its free memory back
// (malloc_trim) and the kernel's high-water mark is set to the resident set of the moment
// (writing 5 to /proc/self/clear_refs); after it, VmHWM minus the resident set before is what the
// export held. Files written go to the page cache, which the resident set does not count. The
// rows of both sides are checked to be the same bytes once, before the first iteration.

#include "BenchServerDatabase.h"

#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int kEntries = 1000000;
const db::DateTime kNow = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});

// --- Memory -----------------------------------------------------------------------------------

int64_t statusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(status, line))
    if (line.compare(0, n, key) == 0) return std::stoll(line.substr(n + 1));
  return -1;
}

// The resident set now, with the high-water mark brought down to it.
int64_t restKb() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS");
}

// --- The plain loop's CSV ---------------------------------------------------------------------

void plainText(std::string& out, const char* p, size_t n) {
  const bool formula = n > 0 && std::strchr("=+-@\t\r", p[0]) && p[0] != '\0';
  bool quote = false;
  for (size_t i = 0; i < n && !quote; ++i)
    quote = p[i] == ';' || p[i] == '"' || p[i] == '\r' || p[i] == '\n';
  if (quote) out += '"';
  if (formula) out += '\'';
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == '"') out += '"';
    out += p[i];
  }
  if (quote) out += '"';
}

// dd/mm/yyyy hh:mm:ss of a civil time.
void plainDate(std::string& out, int y, int mo, int d, int h, int mi, int s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
  out += buf;
}

// A host day number (days since 30/12/1899) as dd/mm/yyyy hh:mm:ss.
void plainDays(std::string& out, double days) {
  const int64_t ms = std::llround(days * 86400000.0);
  int64_t day = ms / 86400000;
  int64_t sec = (ms % 86400000) / 1000;
  // Days since 1970-01-01, then the civil date (H. Hinnant's algorithm).
  int64_t z = day - 25569 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  const int y = int(yoe + era * 400 + (m <= 2));
  plainDate(out, y, m, d, int(sec / 3600), int(sec / 60 % 60), int(sec % 60));
}

const char* const kHeader =
    "\xEF\xBB\xBFId;Id API;API;Id Recurso;Recurso;Data/Hora do envio;Situação;Identificador;Chave;"
    "Resolve;Id Resolve;Mensagem Retorno;Informações Adicionais;Arquivo (Enviado);"
    "Arquivo (Retorno)\r\n";

// What both plain loops read: the export's columns in its order (DATA_CRIACAO_LOG the 6th), of
// the entries of the user's APIs, newest first, as the export chooses them.
const char* const kPlainColumns =
    "SELECT i.ID_INTEGRACAO_LOG, r.ID_INTEGRACAO_API, a.NOME, i.ID_INTEGRACAO_RECURSO, "
    "r.NOME_RECURSO, i.DATA_CRIACAO_LOG, i.SITUACAO, i.IDENTIFICADOR, "
    "COALESCE(i.CHAVE_CARACTER, CAST(i.CHAVE AS TEXT)), i.RESOLVE_INTEGRACAO, "
    "i.ID_RESOLVE_INTEGRACAO, i.MENSAGEM_RETORNO, i.INFORMACOES, i.JSON_ENVIO, i.JSON_RETORNO "
    "FROM KOVRA_MAT.INTEGRACAO_LOG i JOIN KOVRA_MAT.INTEGRACAO_RECURSO r "
    "ON r.ID_INTEGRACAO_RECURSO = i.ID_INTEGRACAO_RECURSO JOIN KOVRA_MAT.INTEGRACAO_API a "
    "ON a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API JOIN KOVRA_MAT.INTEGRACAO_USUARIO u "
    "ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API AND u.USERNAME = 'DEMO' "
    "ORDER BY i.ID_INTEGRACAO_LOG DESC";

// Which columns are numbers (written as their digits).
constexpr bool kNumber[15] = {true,  true, false, true,  false, false, false, false,
                              false, true, true,  false, false, false, false};

// Writes the text gathered in `line` once it is large.
void flushIf(std::string& line, FILE* f, bool always) {
  if (!always && line.size() < 64 * 1024) return;
  std::fwrite(line.data(), 1, line.size(), f);
  line.clear();
}

// --- The entries ------------------------------------------------------------------------------

// Entry i: resource 1 + i % 13, created i seconds after a day of 2024, a document of about 900
// bytes with quotes and accents, a short reply and message.
std::string documentOf(const char* concat, const char* number) {
  std::string d = std::string("'{\"pedido\": ' ") + concat + " " + number + " " + concat +
                  " ', \"descricao\": \"Ação de teste; lote L' " + concat + " (" + number +
                  " % 5000) " + concat + " '\", \"itens\": [";
  for (int k = 0; k < 16; ++k)
    d += std::string(k ? ", " : "") + "{\"produto\": \"Corte bovino número " + std::to_string(k) +
         "\", \"peso\": 12.5}";
  return d + "]}'";
}

class StandIn {
public:
  static StandIn& instance() {
    static StandIn s;
    return s;
  }
  hostdb::HostSession& session() { return *session_; }
  sqlite3* raw() { return raw_; }
  const std::string& folder() const { return folder_; }
  ~StandIn() {
    sqlite3_close(raw_);
    session_.reset();
    host_.reset();
    std::filesystem::remove_all(folder_);
  }

private:
  StandIn() {
    folder_ =
        (std::filesystem::temp_directory_path() / ("ic-export-bench-" + std::to_string(getpid())))
            .string();
    std::filesystem::remove_all(folder_);
    host_ = hostdb::HostDatabase::create(folder_);
    host_->setFixedNow(kNow);
    hostdb::DemoData::create(*host_);
    host_->executeNative(
        "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM; DELETE FROM KOVRA_MAT.INTEGRACAO_LOG;");
    host_->executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(kEntries) +
        ") INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
        "TIMESTAMP_LOG, DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE_CARACTER, "
        "SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, "
        "ID_RESOLVE_INTEGRACAO) SELECT i, 1 + i % 13, 45000 + i / 86400.0, 45000 + i / 86400.0, "
        "1, 'ENVIAR (Pedido)', 'P' || i, CASE WHEN i % 50 = 0 THEN 'Falha na Execução' ELSE "
        "'Executada' END, " +
        documentOf("||", "i") +
        ", '{\"result\": 1, \"status\": \"ok\"}', CASE WHEN i % 50 = 0 THEN "
        "'=recusado pelo servidor' ELSE 'ok' END, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN i % 50 = 1 THEN i - 1 END FROM n");
    session_ = host_->connect(hostdb::DemoData::kAdminUser);
    sqlite3_open_v2((folder_ + "/KOVRA.db").c_str(), &raw_, SQLITE_OPEN_READONLY, nullptr);
    for (const auto& f : std::filesystem::directory_iterator(folder_)) {
      const std::string stem = f.path().stem().string();
      if (f.path().extension() != ".db" || stem == "KOVRA") continue;
      sqlite3_exec(raw_, ("ATTACH DATABASE '" + f.path().string() + "' AS " + stem).c_str(),
                   nullptr, nullptr, nullptr);
    }
  }
  std::string folder_;
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  sqlite3* raw_ = nullptr;
};

// The plain SQLite loop: prepare, step, the same CSV bytes with fwrite.
void plainSqlite(sqlite3* db, const std::string& file) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kPlainColumns, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  FILE* f = std::fopen(file.c_str(), "wb");
  std::string line = kHeader;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < 15; ++c) {
      if (c) line += ';';
      if (sqlite3_column_type(st, c) == SQLITE_NULL) continue;
      if (c == 5) {
        plainDays(line, sqlite3_column_double(st, c));
      } else if (kNumber[c]) {
        line += std::to_string(sqlite3_column_int64(st, c));
      } else {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        plainText(line, p, size_t(sqlite3_column_bytes(st, c)));
      }
    }
    line += "\r\n";
    flushIf(line, f, false);
  }
  flushIf(line, f, true);
  std::fclose(f);
  sqlite3_finalize(st);
}

// --- The server -------------------------------------------------------------------------------

class Server {
public:
  static Server& instance() {
    static Server s;
    return s;
  }
  bool available() const { return bench_.available(); }
  pgdb::PgSession& session() { return *session_; }
  PGconn* raw() { return raw_; }
  ~Server() {
    session_.reset();
    if (raw_) PQfinish(raw_);
  }

private:
  Server() {
    if (!bench_.available()) return;
    pgdb::PgDatabase& server = bench_.server();
    server.setFixedNow(kNow);
    server.writeDemo();
    // The text index is not part of the export: its triggers are left out of the filling.
    server.admin().executeNative(
        "DELETE FROM kovra_mat.integracao_log_item; DELETE FROM kovra_mat.integracao_log;"
        "ALTER TABLE kovra_mat.integracao_log DISABLE TRIGGER USER;"
        "INSERT INTO kovra_mat.integracao_log (id_integracao_log, id_integracao_recurso, "
        "timestamp_log, data_criacao_log, codigo_empresa, identificador, chave_caracter, "
        "situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao, "
        "id_resolve_integracao) SELECT i, 1 + i % 13, TIMESTAMP '2023-03-15' + i * INTERVAL "
        "'1 second', TIMESTAMP '2023-03-15' + i * INTERVAL '1 second', 1, 'ENVIAR (Pedido)', "
        "'P' || i, CASE WHEN i % 50 = 0 THEN 'Falha na Execução' ELSE 'Executada' END, " +
        documentOf("||", "i") +
        ", '{\"result\": 1, \"status\": \"ok\"}', CASE WHEN i % 50 = 0 THEN "
        "'=recusado pelo servidor' ELSE 'ok' END, CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END, "
        "CASE WHEN i % 50 = 1 THEN i - 1 END FROM generate_series(1, " +
        std::to_string(kEntries) +
        ") i; ALTER TABLE kovra_mat.integracao_log ENABLE TRIGGER USER; "
        "ANALYZE kovra_mat.integracao_log");
    session_ = server.connect(hostdb::DemoData::kAdminUser);
    const char* keys[] = {"dbname", "dbname", "options", nullptr};
    const char* values[] = {bench_.address().c_str(), bench_.name().c_str(),
                            "-c search_path=kovra_mat,public", nullptr};
    raw_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(raw_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(raw_));
  }
  BenchServerDatabase bench_{"ic_bench_export_"};
  std::unique_ptr<pgdb::PgSession> session_;
  PGconn* raw_ = nullptr;
};

// The plain libpq loop: the same statement in single-row mode (a plain PQexec would hold the
// whole result), the same CSV bytes with fwrite.
void plainLibpq(PGconn* conn, const std::string& file) {
  if (PQsendQuery(conn, kPlainColumns) != 1 || PQsetSingleRowMode(conn) != 1)
    throw std::runtime_error(PQerrorMessage(conn));
  FILE* f = std::fopen(file.c_str(), "wb");
  std::string line = kHeader;
  while (PGresult* r = PQgetResult(conn)) {
    if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
      for (int c = 0; c < 15; ++c) {
        if (c) line += ';';
        if (PQgetisnull(r, 0, c)) continue;
        const char* p = PQgetvalue(r, 0, c);
        const size_t n = size_t(PQgetlength(r, 0, c));
        if (c == 5) {
          int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
          std::sscanf(p, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
          plainDate(line, y, mo, d, h, mi, s);
        } else if (kNumber[c]) {
          line.append(p, n);
        } else {
          plainText(line, p, n);
        }
      }
      line += "\r\n";
      flushIf(line, f, false);
    } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
      std::fclose(f);
      throw std::runtime_error(PQresultErrorMessage(r));
    }
    PQclear(r);
  }
  flushIf(line, f, true);
  std::fclose(f);
}

// --- The benchmarks ---------------------------------------------------------------------------

double msSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int64_t largestEntry(db::Connection& c) {
  std::unique_ptr<db::ResultSet> rs =
      c.query({"SELECT MAX(NVL(LENGTH(JSON_ENVIO), 0) + NVL(LENGTH(JSON_RETORNO), 0) + "
               "NVL(LENGTH(MENSAGEM_RETORNO), 0) + NVL(LENGTH(INFORMACOES), 0) + 200) "
               "FROM KOVRA_MAT.INTEGRACAO_LOG",
               {}});
  rs->next();
  const db::CellView v = rs->cell(0);
  return v.kind == db::CellView::Kind::Integer ? v.integer : int64_t(v.real);
}

// Runs the export (and, for CSV, the plain loop first in the same iteration).
void exportBench(benchmark::State& state, db::Connection& connection,
                 console::LogExport::Format format,
                 const std::function<void(const std::string&)>& plain) {
  const std::string out = std::filesystem::temp_directory_path() /
                          ("ic-export-bench-" + std::to_string(getpid()) + ".out");
  const std::string plainOut = out + ".plain";
  console::LogSearchCriteria criteria;
  const console::LogExport::Source entries = [&](const console::LogSearchVisitor& write) {
    console::LogSearch::percorrer(connection, criteria, write);
  };
  if (plain) {
    // Both sides write the same bytes, or the ratio means nothing.
    plain(plainOut);
    console::LogExport::writeFileFrom(out, entries, format, true);
    if (fileBytes(out) != fileBytes(plainOut)) {
      state.SkipWithError("the plain loop's CSV differs from the export's");
      return;
    }
  }
  const double largest = double(largestEntry(connection)) / 1e6;
  double held = 0, plainMs = 0, exportMs = 0;
  int64_t written = 0;
  for (auto _ : state) {
    if (plain) {
      const auto start = std::chrono::steady_clock::now();
      plain(plainOut);
      plainMs = msSince(start);
    }
    const int64_t rest = restKb();
    const auto start = std::chrono::steady_clock::now();
    written = console::LogExport::writeFileFrom(out, entries, format, true);
    exportMs = msSince(start);
    held = std::max(held, double(statusKb("VmHWM") - rest) / 1024.0);
    state.SetIterationTime(exportMs / 1000.0);
  }
  state.counters["entries"] = double(written);
  state.counters["export_ms"] = exportMs;
  state.counters["held_MB"] = held;
  state.counters["largest_entry_MB"] = largest;
  state.counters["held_over_largest_MB"] = held - largest;
  state.counters["file_MB"] = double(std::filesystem::file_size(out)) / 1e6;
  if (plain) {
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = plainMs / exportMs;
  }
  std::filesystem::remove(out);
  std::filesystem::remove(plainOut);
}

void BM_ExportCsv(benchmark::State& state) {
  StandIn& s = StandIn::instance();
  exportBench(state, s.session(), console::LogExport::Format::Csv,
              [&s](const std::string& file) { plainSqlite(s.raw(), file); });
}
void BM_ExportJson(benchmark::State& state) {
  exportBench(state, StandIn::instance().session(), console::LogExport::Format::Json, {});
}

bool serverReady(benchmark::State& state) {
  if (Server::instance().available()) return true;
  state.SkipWithError("IC_PG_URL is not set: no PostgreSQL server");
  return false;
}
void BM_ServerExportCsv(benchmark::State& state) {
  if (!serverReady(state)) return;
  Server& s = Server::instance();
  exportBench(state, s.session(), console::LogExport::Format::Csv,
              [&s](const std::string& file) { plainLibpq(s.raw(), file); });
}
void BM_ServerExportJson(benchmark::State& state) {
  if (!serverReady(state)) return;
  exportBench(state, Server::instance().session(), console::LogExport::Format::Json, {});
}

}  // namespace

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExportJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ServerExportCsv)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ServerExportJson)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();

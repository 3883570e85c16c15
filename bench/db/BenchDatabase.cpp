/*
 * Builds a throwaway database on disk once per process and removes it at exit. The first call to
 * instance() creates the folder, fills both tables through the host and then opens the session and
 * the direct SQLite handle, so both read the same stored rows. tableBytes() works on the direct
 * handle alone.
 */
#include "BenchDatabase.h"

#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <stdexcept>

namespace dbbench {

namespace {

void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

BenchDatabase& BenchDatabase::instance() {
  static BenchDatabase db;
  return db;
}

BenchDatabase::BenchDatabase() {
  // The process id keeps runs at the same time apart; a folder left by an earlier process with the
  // same id is cleared next.
  folder_ = (std::filesystem::temp_directory_path() / ("ic-db-bench-" + std::to_string(getpid())))
                .string();
  std::filesystem::remove_all(folder_);
  host_ = hostdb::HostDatabase::create(folder_);
  host_->executeNative(
      "CREATE TABLE KOVRA.LEITURA (ID NUMBER, NOME VARCHAR2(40), DESCRICAO VARCHAR2(60), CODIGO VARCHAR2(10), "
      "PESO NUMBER, VALOR NUMBER, QUANTIDADE NUMBER, DATA_ABATE DATE, DATA_CRIACAO DATE, DATA_ALTERACAO DATE)");
  // Values follow from the row number, so each run reads the same data: row 50001 gets CODIGO
  // C000001, as row 1 does, and PESO 12500.375.
  host_->executeNative(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kReadRows) +
      ") "
      "INSERT INTO KOVRA.LEITURA SELECT i, 'Produto ' || i, 'Descricao do item ' || (i % 1000), "
      "printf('C%06d', i % 50000), i * 0.25 + 0.125, (i % 997) * 1.5 + 0.01, i % 100 + 0.5, "
      "45000 + (i % 3650) + 0.25, 45000 + (i % 365), 45000.5 + (i % 30) FROM n");
  host_->executeNative(
      "CREATE TABLE KOVRA.APLICA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40), VALOR NUMBER, DATA DATE)");
  host_->executeNative(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(kApplyRows) +
      ") "
      "INSERT INTO KOVRA.APLICA SELECT i, 'Recurso ' || i, i * 1.5, 45000 + i FROM n");
  session_ = host_->connect("BENCH");
  // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
  check(sqlite3_open_v2((folder_ + "/KOVRA.db").c_str(), &raw_, SQLITE_OPEN_READWRITE, nullptr),
        raw_, "open");
}

BenchDatabase::~BenchDatabase() {
  // Both connections go before the folder, so no open handle is left on the files being deleted.
  sqlite3_close(raw_);
  session_.reset();
  host_.reset();
  std::filesystem::remove_all(folder_);
}

int64_t BenchDatabase::tableBytes(const std::string& table) {
  // Without the dbstat table: the file holds nothing else of size, so its pages in use count.
  sqlite3_stmt* st = nullptr;
  int64_t bytes = 0;
  const std::string sql = "SELECT SUM(pgsize) FROM dbstat WHERE name = '" + table + "'";
  // Where SQLite lacks dbstat, the prepare fails and the page count is used. An unknown name still
  // yields a row, whose NULL sum reads as 0.
  if (sqlite3_prepare_v2(raw_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    bytes = sqlite3_column_int64(st, 0);
  } else {
    sqlite3_finalize(st);
    st = nullptr;
    int64_t pages = 0, size = 0, freePages = 0;
    for (auto [pragma, out] : {std::pair{"PRAGMA page_count", &pages},
                               {"PRAGMA page_size", &size},
                               {"PRAGMA freelist_count", &freePages}}) {
      sqlite3_prepare_v2(raw_, pragma, -1, &st, nullptr);
      if (sqlite3_step(st) == SQLITE_ROW) *out = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
      st = nullptr;
    }
    // For example, 1000 pages of 4096 bytes with 10 free give 4,055,040.
    bytes = (pages - freePages) * size;
  }
  // After the fallback st is null, which sqlite3_finalize ignores.
  sqlite3_finalize(st);
  return bytes;
}

}  // namespace dbbench

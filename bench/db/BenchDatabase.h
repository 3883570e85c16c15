#pragma once
// The data the benchmarks read and update: a stand-in database in a temporary folder with
//   KOVRA.LEITURA  1,000,000 rows of 10 columns (3 texts, 4 numbers, 3 dates)
//   KOVRA.APLICA   10,000 rows keyed by ID
// created once per run, plus a plain SQLite handle on the same KOVRA schema file.

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <memory>
#include <string>

struct sqlite3;

namespace dbbench {

constexpr int kReadRows = 1000000;
constexpr int kApplyRows = 10000;

class BenchDatabase {
public:
  static BenchDatabase& instance();
  ~BenchDatabase();

  hostdb::HostSession& session() { return *session_; }
  sqlite3* raw() { return raw_; }  // the KOVRA schema file, opened directly
  // Bytes of the table's pages in its SQLite file.
  int64_t tableBytes(const std::string& table);

private:
  BenchDatabase();
  std::string folder_;
  std::unique_ptr<hostdb::HostDatabase> host_;
  std::unique_ptr<hostdb::HostSession> session_;
  sqlite3* raw_ = nullptr;
};

}  // namespace dbbench

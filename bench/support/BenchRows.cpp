/*
 * Generates a table in an in-memory host on the first request and keeps it in a static map, so
 * later requests only change which session "Data_Base" adopts.
 */
#include "support/BenchRows.h"

#include "db/Database.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <map>
#include <memory>
#include <utility>

namespace bench {

namespace {

// Members are destroyed in reverse order, so the session goes before the host it came from.
struct Stored {
  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

Stored make(const BenchRows::Table& table, int count) {
  Stored s;
  s.host = hostdb::HostDatabase::inMemory();
  hostdb::DemoData::registerRoutines(*s.host);
  s.host->executeNative("CREATE TABLE " + table.name + " (" + table.columns + ")");
  // The recursion counts from 1 while i < count: a count of 3 gives rows 1, 2 and 3. The first
  // SELECT is unconditional, so even a count of 0 makes one row.
  s.host->executeNative(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(count) + ") INSERT INTO " + table.name + " SELECT " + table.rowOfI +
      " FROM n");
  s.session = s.host->connect(hostdb::DemoData::kAdminUser);
  return s;
}

}  // namespace

void BenchRows::use(const Table& table, int count) {
  static std::map<std::pair<std::string, int>, Stored> all;
  static std::unique_ptr<db::Database> database;
  // Only name and count form the key; a different column list under the same pair gets the table
  // made first.
  auto key = std::make_pair(table.name, count);
  auto it = all.find(key);
  if (it == all.end()) it = all.emplace(key, make(table, count)).first;
  // The old Database is destroyed first, so two objects named "Data_Base" do not overlap.
  database.reset();
  database = std::make_unique<db::Database>("Data_Base");
  database->adopt(it->second.session.get());
}

}  // namespace bench

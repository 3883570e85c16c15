#pragma once
// What the weighings benchmarks of both host backends share: lot 4001 with 50,000 carcass
// weighings, the plain baseline over the same rows (a sqlite3_step loop, nlohmann's dump(2) and a
// plain libcurl PUT), and the measured loop that runs the baseline and integrarPesagensAbate
// back to back in every iteration.

#include "DemoApiServer.h"

#include "db/Database.h"
#include "db/DateTime.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace hostdb {
class HostDatabase;
}

namespace pesagensbench {

inline constexpr int kWeighings = 50000;
inline constexpr int64_t kLot = 4001;

// The server clock of the benchmarks' demo data and the slaughter day of lot 4001.
db::DateTime benchNow();
db::DateTime slaughterDay();

// The SELECT list of lot 4001's weighings over a series `n` = 1..kWeighings, in the SQL that
// SQLite and PostgreSQL both read (column list in kWeighingColumns).
extern const char* const kWeighingColumns;
extern const char* const kWeighingValues;

// The stand-in in memory with the demo data at benchNow() and lot 4001's weighings replaced.
std::unique_ptr<hostdb::HostDatabase> standInWithWeighings();

// The demo API server, started with the catalogue's credentials of the slaughter-data API, and
// the catalogue's URL pointed at it (through `session`, of either backend).
struct ApiTarget {
  explicit ApiTarget(db::Connection& session);
  ~ApiTarget();
  // Between runs: forgets what the server kept and the log rows the runs wrote.
  void reset(db::Connection& session);
  std::string user, password;
  std::unique_ptr<host::DemoApiServer> server;
};

// The baseline's tables copied out of a stand-in into a plain SQLite database in memory.
class PlainBaseline {
public:
  explicit PlainBaseline(hostdb::HostDatabase& source);
  ~PlainBaseline();
  PlainBaseline(const PlainBaseline&) = delete;
  PlainBaseline& operator=(const PlainBaseline&) = delete;

  // One exchange of the baseline to `api`; returns the length of the document sent.
  size_t exchange(const ApiTarget& api);

private:
  std::filesystem::path folder_;
  sqlite3* db_ = nullptr;
};

// The measured loop: each iteration runs the baseline, then integrarPesagensAbate through
// `database`, back to back, so that the ratio compares both under the same load of the machine.
// The reported time is the exchange's (wall time, the result freed included); the heap counted
// is the calling thread's, above its level at the start of the exchange, at the highest point
// of any iteration. `reset` runs after each side (forget what the server kept, the log rows).
void measureExchange(benchmark::State& state, PlainBaseline& baseline, const ApiTarget& api,
                     db::Database& database, const std::function<void()>& reset);

}  // namespace pesagensbench

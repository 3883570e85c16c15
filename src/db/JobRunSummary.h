#pragma once
// What one tick of a host database's job runner did, told the same way by both backends: the
// jobs that ran, the ones that failed (with their errors) and the due ones left due because the
// database was busy.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace db {

struct JobRunSummary {
  std::vector<int64_t> succeeded;                       // jobs that ran without error
  std::vector<std::pair<int64_t, std::string>> failed;  // jobs whose run failed, with the error
  std::vector<int64_t> busy;  // due jobs left due because the database was busy
  bool queueBusy = false;     // the queue itself could not be read: nothing was run
  int runs() const { return static_cast<int>(succeeded.size() + failed.size()); }
};

}  // namespace db

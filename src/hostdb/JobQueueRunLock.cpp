#include "hostdb/JobQueueRunLock.h"

#include "hostdb/HostDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace hostdb {

namespace {

std::mutex& runningMutex() {
  static std::mutex mutex;
  return mutex;
}

// Jobs being run in databases in memory, by database and job.
std::set<std::string>& runningInMemory() {
  static std::set<std::string> running;
  return running;
}

}  // namespace

std::unique_ptr<JobQueueRunLock> JobQueueRunLock::tryTake(const HostDatabase& database,
                                                          int64_t job) {
  if (database.folder().empty()) {
    std::string key =
        std::to_string(reinterpret_cast<std::uintptr_t>(&database)) + ":" + std::to_string(job);
    std::lock_guard guard(runningMutex());
    if (!runningInMemory().insert(key).second) return nullptr;
    return std::unique_ptr<JobQueueRunLock>(new JobQueueRunLock(std::move(key), -1));
  }
  const std::string path = database.folder() + "/job-" + std::to_string(job) + ".run";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A folder where the file cannot be made cannot take the job's writes either: the run goes
  // on unmarked and fails there.
  if (fd < 0) return std::unique_ptr<JobQueueRunLock>(new JobQueueRunLock({}, -1));
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<JobQueueRunLock>(new JobQueueRunLock({}, fd));
}

JobQueueRunLock::~JobQueueRunLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the flock
  if (key_.empty()) return;
  std::lock_guard guard(runningMutex());
  runningInMemory().erase(key_);
}

}  // namespace hostdb

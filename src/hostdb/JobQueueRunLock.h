#pragma once
// The mark a job runner holds while it runs a job, so that another runner can tell a run in
// progress from a claim left behind by a runner that died between the job's own COMMIT and its
// bookkeeping. In a database folder it is an exclusive flock() on a file per job, which the
// system releases when the process ends however it ends; a database in memory lives in one
// process, where a set of the jobs being run stands in for the files.

#include <cstdint>
#include <memory>
#include <string>

namespace hostdb {

class HostDatabase;

class JobQueueRunLock {
public:
  // The job's mark, or null when another runner (of this process or another) holds it.
  static std::unique_ptr<JobQueueRunLock> tryTake(const HostDatabase& database, int64_t job);
  ~JobQueueRunLock();
  JobQueueRunLock(const JobQueueRunLock&) = delete;
  JobQueueRunLock& operator=(const JobQueueRunLock&) = delete;

private:
  JobQueueRunLock(std::string key, int fd) : key_(std::move(key)), fd_(fd) {}
  std::string key_;  // in memory: the entry of the set of running jobs
  int fd_ = -1;      // in a folder: the locked file
};

}  // namespace hostdb

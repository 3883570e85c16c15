#pragma once
// The host database's job queue with Oracle's DBMS_JOB semantics, shown to SQL as DBA_JOBS
// (JOB, LOG_USER, LAST_DATE, THIS_DATE, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT).
//
// - A job runs its PL/SQL block ("WHAT") first at NEXT_DATE. After a successful run its next date
//   is the value of its INTERVAL expression (an Oracle date expression such as
//   "(sysdate + (1/24/60) *15)") evaluated just before the run started, so a schedule does not
//   drift by the runs' length; a NULL interval removes the job after a successful run.
// - Each due run happens once, also with several runners at once: a runner claims the job in
//   the transaction that runs it (under the write lock, after checking again that it is due) and
//   moves NEXT_DATE on before the block runs, so the block's own COMMIT commits the claim with
//   the work. A runner that cannot get the lock (another program holds it longer than the lock
//   wait) leaves the job due and counts no failure. While it runs a job the runner holds the
//   job's run lock (JobQueueRunLock), so a claim whose runner died before its bookkeeping can
//   be told from a run under way: such a job is due again once its claim is older than the lock
//   time-out.
// - A failed run is rolled back and counted in FAILURES; it is retried after 1, 2, 4 ... minutes
//   (never later than the interval would schedule it), and after 16 failures in a row the job is
//   broken (BROKEN = 'Y') and no longer run by the runner. A successful run resets FAILURES and
//   BROKEN (NEXT_DATE 01/01/4000 once broken). A job whose interval cannot be evaluated at its
//   run fails alone, the same way.
// - Changes to the queue are part of the calling session's transaction, as with DBMS_JOB.

#include "db/DateTime.h"
#include "db/JobRunSummary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostdb {

class HostDatabase;
class HostSession;

using JobRunSummary = db::JobRunSummary;

struct JobInfo {
  int64_t job = 0;
  std::string logUser;  // the user who submitted it; runs in a session of this user
  std::optional<db::DateTime> lastDate;
  std::optional<db::DateTime> thisDate;  // the start of the run under way, claimed by a runner
  std::optional<db::DateTime> nextDate;
  bool broken = false;
  std::string interval;
  std::string what;
  int failures = 0;
};

class JobQueue {
public:
  static constexpr int kFailuresUntilBroken = 16;

  explicit JobQueue(HostDatabase& database) : database_(database) {}

  // Adds a job with the caller's number. "ORA-00001: unique constraint violated" when it exists.
  void submit(HostSession& session, int64_t job, db::DateTime nextDate, std::string_view interval,
              std::string_view what);
  // Adds a job with the next free number (DBMS_JOB.SUBMIT) and returns it. An interval that
  // cannot be evaluated is refused with ORA-23319, a block naming an unknown procedure with
  // PLS-00201, by both forms of submit.
  int64_t submit(HostSession& session, db::DateTime nextDate, std::string_view interval,
                 std::string_view what);
  // DBMS_JOB.CHANGE (and WHAT, NEXT_DATE, INTERVAL alone): what is not given stays; what is
  // given is checked as submit checks it.
  void change(HostSession& session, int64_t job, const std::optional<std::string>& what,
              std::optional<db::DateTime> nextDate, const std::optional<std::string>& interval);
  // "ORA-23421: job number N is not a job in the job queue" when it does not exist.
  void remove(HostSession& session, int64_t job);
  // Runs the job now in the calling session (like DBMS_JOB.RUN); a failure is counted and raised
  // as "ORA-12011: execution of 1 jobs failed" followed by the job's own error.
  void run(HostSession& session, int64_t job);
  void setBroken(HostSession& session, int64_t job, bool broken,
                 std::optional<db::DateTime> nextDate = std::nullopt);

  std::optional<JobInfo> find(HostSession& session, int64_t job);
  std::vector<JobInfo> list(HostSession& session);

  // The runner: runs every job that is not broken and whose NEXT_DATE is at or before the server
  // clock, each in a new session of its LOG_USER, committing its work, and says what it did.
  // A job whose run was claimed longer than the lock time-out ago by a runner that is gone (it
  // holds no run lock: it died between the job's own COMMIT and its bookkeeping) is due again.
  // The demo host calls it from a timer; tests call it with a fixed server clock.
  JobRunSummary runDueJobs();

private:
  // Claims made before this moment are older than the lock time-out.
  double abandonedBefore(double now) const;
  // Runs one due job if it is still due once this runner holds the lock.
  void runIfDue(const JobInfo& listed, JobRunSummary& summary);

  HostDatabase& database_;
};

}  // namespace hostdb

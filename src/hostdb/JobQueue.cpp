#include "hostdb/JobQueue.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/BlockRunner.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/JobQueueRunLock.h"
#include "hostdb/OracleCalendar.h"

#include <algorithm>
#include <cmath>

namespace hostdb {

namespace {

constexpr const char* kSelectJob =
    "SELECT JOB, LOG_USER, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL, WHAT, FAILURES, THIS_DATE "
    "FROM IC_JOB_QUEUE";

// Oracle marks a broken job's next date as 01/01/4000.
const double kNeverDate = OracleCalendar::fromDate(4000, 1, 1);

db::Error notAJob(int64_t job) {
  return db::Error("ORA-23421: job number " + std::to_string(job) +
                   " is not a job in the job queue");
}

// A job's WHAT as a block: Oracle accepts "proc(args);" as well as "BEGIN ... END;".
std::string asBlock(std::string_view what) {
  std::string text(db::AsciiText::trim(what));
  if (db::AsciiText::startsWithIgnoringCase(text, "BEGIN")) return text;
  if (text.empty() || text.back() != ';') text += ';';
  return "BEGIN " + text + " END;";
}

std::vector<JobInfo> readJobs(HostSession& session, const std::string& where,
                              const db::ParamList& params) {
  std::vector<JobInfo> jobs;
  std::unique_ptr<db::ResultSet> rs = session.query({std::string(kSelectJob) + where, params});
  const auto& cols = rs->columns();
  while (rs->next()) {
    auto value = [&](int i) {
      return HostSession::Impl::toVariant(rs->cell(i), cols[static_cast<std::size_t>(i)].type);
    };
    JobInfo info;
    info.job = value(0).toInt();
    info.logUser = value(1).toString();
    if (db::Variant v = value(2); !v.isNull()) info.lastDate = v.toDateTime();
    if (db::Variant v = value(3); !v.isNull()) info.nextDate = v.toDateTime();
    info.broken = value(4).toString() == "Y";
    info.interval = value(5).toString();
    info.what = value(6).toString();
    info.failures = static_cast<int>(value(7).toInt());
    if (db::Variant v = value(8); !v.isNull()) info.thisDate = v.toDateTime();
    jobs.push_back(std::move(info));
  }
  return jobs;
}

// The interval expression's value at the session's clock; nullopt for a NULL interval. An
// interval that cannot be evaluated fails with ORA-23319 and the reason, at a submit as at a run.
std::optional<double> evaluateInterval(HostSession& session, const std::string& interval) {
  const std::string text(db::AsciiText::trim(interval));
  if (text.empty()) return std::nullopt;
  try {
    std::unique_ptr<db::ResultSet> rs = session.query({"SELECT " + text + " FROM DUAL", {}});
    // One date expression: a decimal comma ("... *7,5") makes two values, which Oracle refuses.
    if (rs->columns().size() != 1 || !rs->next()) throw db::Error("not one date expression");
    const db::Variant v = HostSession::Impl::toVariant(rs->cell(0), rs->columns()[0].type);
    if (v.isNull()) return std::nullopt;
    if (v.type() == db::VariantType::DateTime) return v.toDateTime().days();
    if (v.type() == db::VariantType::Float || v.type() == db::VariantType::Integer)
      return v.toDouble();
    throw db::Error("not a date");
  } catch (const db::Error& e) {
    if (e.category() == db::ErrorCategory::Busy) throw;
    throw db::Error("ORA-23319: parameter value \"" + text + "\" is not appropriate\n" + e.what());
  }
}

// As DBMS_JOB does, an interval is checked when it is given, not at the job's first run.
void checkInterval(HostSession& session, std::string_view interval) {
  evaluateInterval(session, std::string(interval));
}

// A block naming an unknown procedure is refused when it is given (PLS-00201).
void checkWhat(HostSession& session, std::string_view what) {
  const auto block = BlockRunner::parse(asBlock(what));
  BlockRunner::check(session, *block, {});
}

}  // namespace

void JobQueue::submit(HostSession& session, int64_t job, db::DateTime nextDate,
                      std::string_view interval, std::string_view what) {
  if (find(session, job)) throw db::Error("ORA-00001: unique constraint (SYS.I_JOB_JOB) violated");
  checkInterval(session, interval);
  checkWhat(session, what);
  session.execute(
      {"INSERT INTO IC_JOB_QUEUE (JOB, LOG_USER, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT) "
       "VALUES (:job, :log_user, :next_date, 'N', :interval, 0, :what)",
       {{"job", db::Variant(job)},
        {"log_user", db::Variant(session.userName())},
        {"next_date", db::Variant(nextDate)},
        {"interval", db::Variant(std::string(db::AsciiText::trim(interval)))},
        {"what", db::Variant(std::string(what))}}});
}

int64_t JobQueue::submit(HostSession& session, db::DateTime nextDate, std::string_view interval,
                         std::string_view what) {
  const db::Variant last = session.queryValue({"SELECT MAX(JOB) FROM IC_JOB_QUEUE", {}});
  const int64_t job = last.isNull() ? 1 : last.toInt() + 1;
  submit(session, job, nextDate, interval, what);
  return job;
}

void JobQueue::change(HostSession& session, int64_t job, const std::optional<std::string>& what,
                      std::optional<db::DateTime> nextDate,
                      const std::optional<std::string>& interval) {
  if (!find(session, job)) throw notAJob(job);
  if (interval) checkInterval(session, *interval);
  if (what) checkWhat(session, *what);
  session.execute(
      {"UPDATE IC_JOB_QUEUE SET WHAT = NVL(:what, WHAT), NEXT_DATE = NVL(:next_date, NEXT_DATE), "
       "INTERVAL = NVL(:interval, INTERVAL) WHERE JOB = :job",
       {{"what", what ? db::Variant(*what) : db::Variant()},
        {"next_date", nextDate ? db::Variant(*nextDate) : db::Variant()},
        {"interval",
         interval ? db::Variant(std::string(db::AsciiText::trim(*interval))) : db::Variant()},
        {"job", db::Variant(job)}}});
}

void JobQueue::remove(HostSession& session, int64_t job) {
  // The affected row count tells whether the job existed, which saves a separate lookup.
  if (session.execute({"DELETE FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}}) ==
      0)
    throw notAJob(job);
}

std::optional<JobInfo> JobQueue::find(HostSession& session, int64_t job) {
  auto jobs = readJobs(session, " WHERE JOB = :job", {{"job", db::Variant(job)}});
  if (jobs.empty()) return std::nullopt;
  return jobs.front();
}

std::vector<JobInfo> JobQueue::list(HostSession& session) {
  return readJobs(session, " ORDER BY JOB", {});
}

void JobQueue::setBroken(HostSession& session, int64_t job, bool broken,
                         std::optional<db::DateTime> nextDate) {
  // Breaking a job ignores nextDate and parks it at the year 4000. Mending it without a date makes
  // it due immediately. The update also clears the failure count on mending, so the job gets its
  // full number of retries again, but keeps the count on breaking.
  const double next =
      broken ? kNeverDate : (nextDate ? nextDate->days() : session.sysdate().days());
  if (session.execute(
          {"UPDATE IC_JOB_QUEUE SET BROKEN = :broken, NEXT_DATE = :next_date, "
           "FAILURES = CASE WHEN :broken = 'N' THEN 0 ELSE FAILURES END WHERE JOB = :job",
           {{"broken", db::Variant(broken ? "Y" : "N")},
            {"next_date", db::Variant(db::DateTime(next))},
            {"job", db::Variant(job)}}}) == 0)
    throw notAJob(job);
}

namespace {

// Runs a job's block in `session`; returns the error text or "".
std::string execute(HostSession& session, const JobInfo& info) {
  try {
    session.impl().runBlock(asBlock(info.what), {});
    return {};
  } catch (const db::Error& e) {
    return e.what();
  }
}

// Another session holds the lock a run needs: the job stays due and the next tick runs it.
bool isBusy(std::string_view message) {
  return db::Error::categoryOf(message) == db::ErrorCategory::Busy;
}

// The next date of a successful run, from the interval evaluated before the run; a job without
// an interval runs once.
void recordSuccess(HostSession& session, const JobInfo& info, double started,
                   std::optional<double> next) {
  // When the block has removed its own job, this delete or the update below matches no row, and
  // that is not treated as an error.
  if (!next) {
    session.execute(
        {"DELETE FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(info.job)}}});
    return;
  }
  // Dates count in days, hence the 86400 seconds per day. The lower bound of zero keeps a clock
  // that was set back during the run from reducing TOTAL_TIME.
  const double seconds = std::max(0.0, (session.sysdate().days() - started) * 86400.0);
  session.execute(
      {"UPDATE IC_JOB_QUEUE SET LAST_DATE = :last_date, THIS_DATE = NULL, NEXT_DATE = :next_date, "
       "FAILURES = 0, BROKEN = 'N', TOTAL_TIME = NVL(TOTAL_TIME, 0) + :seconds WHERE JOB = :job",
       {{"last_date", db::Variant(db::DateTime(started))},
        {"next_date", db::Variant(db::DateTime(*next))},
        {"seconds", db::Variant(seconds)},
        {"job", db::Variant(info.job)}}});
}

// Counts one more failure and sets the retry date, or marks the job broken once the limit is
// reached. The count is read afresh from the table, because this runs after a rollback or after
// the calling block has ended, when an earlier copy could be out of date.
void recordFailure(HostSession& session, int64_t job) {
  const db::Variant current = session.queryValue(
      {"SELECT FAILURES FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}});
  const int failures = static_cast<int>(current.isNull() ? 0 : current.toInt()) + 1;
  const double now = session.sysdate().days();
  double next = kNeverDate;
  const bool broken = failures >= JobQueue::kFailuresUntilBroken;
  if (!broken) {
    // Retried after 1, 2, 4 ... minutes, but never later than the interval would run it.
    next = now + std::pow(2.0, failures - 1) / 1440.0;
    // The earlier of the two dates wins: after the third failure the delay is 2^2 = 4 minutes, but
    // an interval of "SYSDATE + 1/1440" brings the retry forward to one minute from now.
    const db::Variant interval = session.queryValue(
        {"SELECT INTERVAL FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}});
    try {
      if (auto byInterval = evaluateInterval(session, interval.toString());
          byInterval && *byInterval < next)
        next = *byInterval;
    } catch (const db::Error&) {
      // A broken interval expression only loses the cap on the retry time.
    }
  }
  session.execute(
      {"UPDATE IC_JOB_QUEUE SET FAILURES = :failures, BROKEN = :broken, NEXT_DATE = :next_date, "
       "THIS_DATE = NULL WHERE JOB = :job",
       {{"failures", db::Variant(int64_t(failures))},
        {"broken", db::Variant(broken ? "Y" : "N")},
        {"next_date", db::Variant(db::DateTime(next))},
        {"job", db::Variant(job)}}});
}

}  // namespace

void JobQueue::run(HostSession& session, int64_t job) {
  const std::optional<JobInfo> info = find(session, job);
  if (!info) throw notAJob(job);
  const double started = session.sysdate().days();
  std::optional<double> next;
  std::string error;
  try {
    next = evaluateInterval(session, info->interval);
  } catch (const db::Error& e) {
    if (e.category() == db::ErrorCategory::Busy) throw;
    error = e.what();
  }
  if (error.empty()) error = execute(session, *info);
  if (error.empty()) {
    recordSuccess(session, *info, started, next);
    return;
  }
  if (isBusy(error)) throw db::Error(error);
  // The failure count must survive the rollback of the block that called us.
  session.impl().deferAfterBlock([&session, job] { recordFailure(session, job); });
  throw db::Error("ORA-12011: execution of 1 jobs failed\n" + error);
}

double JobQueue::abandonedBefore(double now) const {
  return now - database_.lockWaitMilliseconds() / 86400000.0;
}

void JobQueue::runIfDue(const JobInfo& listed, JobRunSummary& summary) {
  const int64_t job = listed.job;
  std::unique_ptr<HostSession> session;
  try {
    session = database_.connect(listed.logUser.empty() ? "SYS" : listed.logUser);
    // The claim: under the write lock, the job is checked again and its next date moved on in
    // the transaction that runs it. A runner that got here second finds it no longer due.
    session->startTransaction();
    const std::optional<JobInfo> info = find(*session, job);
    const double now = database_.now().days();
    const bool due = info && !info->broken &&
                     ((info->nextDate && info->nextDate->days() <= now) ||
                      (info->thisDate && info->thisDate->days() <= abandonedBefore(now)));
    // A job another runner is running is left to it, even when its next date has come again.
    const std::unique_ptr<JobQueueRunLock> running =
        due ? JobQueueRunLock::tryTake(database_, job) : nullptr;
    if (!running) {
      session->rollback();
      return;
    }
    const double started = session->sysdate().days();
    std::optional<double> next;
    std::string error;
    try {
      next = evaluateInterval(*session, info->interval);
    } catch (const db::Error& e) {
      if (e.category() == db::ErrorCategory::Busy) throw;
      error = e.what();
    }
    if (error.empty()) {
      session->execute(
          {"UPDATE IC_JOB_QUEUE SET THIS_DATE = :started, NEXT_DATE = :next_date WHERE JOB = :job",
           {{"started", db::Variant(db::DateTime(started))},
            {"next_date", db::Variant(db::DateTime(next.value_or(kNeverDate)))},
            {"job", db::Variant(job)}}});
      error = execute(*session, *info);
    }
    if (isBusy(error)) throw db::Error(error);
    if (error.empty()) {
      recordSuccess(*session, *info, started, next);
      session->commit();
      summary.succeeded.push_back(job);
      return;
    }
    session->rollback();
    session->startTransaction();
    recordFailure(*session, job);
    session->commit();
    summary.failed.emplace_back(job, error);
  } catch (const db::Error& e) {
    if (e.category() != db::ErrorCategory::Busy) throw;
    if (session && session->inTransaction()) session->rollback();
    summary.busy.push_back(job);
  }
}

JobRunSummary JobQueue::runDueJobs() {
  JobRunSummary summary;
  std::vector<JobInfo> due;
  try {
    auto reader = database_.connect("SYS");
    const double now = database_.now().days();
    due = readJobs(*reader,
                   " WHERE BROKEN = 'N' AND (NEXT_DATE <= :now OR THIS_DATE <= :abandoned) "
                   "ORDER BY NEXT_DATE, JOB",
                   {{"now", db::Variant(db::DateTime(now))},
                    {"abandoned", db::Variant(db::DateTime(abandonedBefore(now)))}});
  } catch (const db::Error& e) {
    if (e.category() != db::ErrorCategory::Busy) throw;
    summary.queueBusy = true;
    return summary;
  }
  for (const JobInfo& info : due) runIfDue(info, summary);
  return summary;
}

}  // namespace hostdb

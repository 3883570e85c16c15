#include "hostdb/JobQueue.h"

#include "db/Error.h"
#include "hostdb/BlockRunner.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/OracleCalendar.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace hostdb {

namespace {

constexpr const char* kSelectJob =
    "SELECT JOB, LOG_USER, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL, WHAT, FAILURES FROM IC_JOB_QUEUE";

// Oracle marks a broken job's next date as 01/01/4000.
const double kNeverDate = OracleCalendar::fromDate(4000, 1, 1);

db::Error notAJob(int64_t job) {
  return db::Error("ORA-23421: job number " + std::to_string(job) + " is not a job in the job queue");
}

std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

// A job's WHAT as a block: Oracle accepts "proc(args);" as well as "BEGIN ... END;".
std::string asBlock(std::string_view what) {
  std::string text = trim(what);
  std::string head = text.substr(0, 5);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head == "BEGIN") return text;
  if (text.empty() || text.back() != ';') text += ';';
  return "BEGIN " + text + " END;";
}

std::vector<JobInfo> readJobs(HostSession& session, const std::string& where, const db::ParamList& params) {
  std::vector<JobInfo> jobs;
  std::unique_ptr<db::ResultSet> rs = session.query({std::string(kSelectJob) + where, params});
  const auto& cols = rs->columns();
  while (rs->next()) {
    auto value = [&](int i) { return HostSession::Impl::toVariant(rs->cell(i), cols[static_cast<std::size_t>(i)].type); };
    JobInfo info;
    info.job = value(0).toInt();
    info.logUser = value(1).toString();
    if (db::Variant v = value(2); !v.isNull()) info.lastDate = db::DateTime(v.toDateTime().days());
    if (db::Variant v = value(3); !v.isNull()) info.nextDate = db::DateTime(v.toDateTime().days());
    info.broken = value(4).toString() == "Y";
    info.interval = value(5).toString();
    info.what = value(6).toString();
    info.failures = static_cast<int>(value(7).toInt());
    jobs.push_back(std::move(info));
  }
  return jobs;
}

// The interval expression's value at the session's clock; nullopt for a NULL interval.
std::optional<double> evaluateInterval(HostSession& session, const std::string& interval) {
  const std::string text = trim(interval);
  if (text.empty()) return std::nullopt;
  const db::Variant v = session.queryValue({"SELECT " + text + " FROM DUAL", {}});
  if (v.isNull()) return std::nullopt;
  if (v.type() == db::VariantType::DateTime) return v.toDateTime().days();
  if (v.type() == db::VariantType::Float || v.type() == db::VariantType::Integer) return v.toDouble();
  throw db::Error("ORA-23319: parameter value \"" + text + "\" is not appropriate (not a date)");
}

}  // namespace

void JobQueue::submit(HostSession& session, int64_t job, db::DateTime nextDate, std::string_view interval,
                      std::string_view what) {
  if (find(session, job)) throw db::Error("ORA-00001: unique constraint (SYS.I_JOB_JOB) violated");
  // As DBMS_JOB does, the interval and the block are checked now, not at the first run.
  try {
    evaluateInterval(session, std::string(interval));
  } catch (const db::Error& e) {
    throw db::Error("ORA-23319: parameter value \"" + trim(interval) + "\" is not appropriate\n" + e.what());
  }
  const auto block = BlockRunner::parse(asBlock(what));
  BlockRunner::check(session, *block, {});
  session.execute({"INSERT INTO IC_JOB_QUEUE (JOB, LOG_USER, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT) "
                   "VALUES (:job, :log_user, :next_date, 'N', :interval, 0, :what)",
                   {{"job", db::Variant(job)},
                    {"log_user", db::Variant(session.userName())},
                    {"next_date", db::Variant(nextDate)},
                    {"interval", db::Variant(trim(interval))},
                    {"what", db::Variant(std::string(what))}}});
}

void JobQueue::remove(HostSession& session, int64_t job) {
  if (session.execute({"DELETE FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}}) == 0)
    throw notAJob(job);
}

std::optional<JobInfo> JobQueue::find(HostSession& session, int64_t job) {
  auto jobs = readJobs(session, " WHERE JOB = :job", {{"job", db::Variant(job)}});
  if (jobs.empty()) return std::nullopt;
  return jobs.front();
}

std::vector<JobInfo> JobQueue::list(HostSession& session) { return readJobs(session, " ORDER BY JOB", {}); }

void JobQueue::setBroken(HostSession& session, int64_t job, bool broken, std::optional<db::DateTime> nextDate) {
  const double next = broken ? kNeverDate : (nextDate ? nextDate->days() : session.sysdate().days());
  if (session.execute({"UPDATE IC_JOB_QUEUE SET BROKEN = :broken, NEXT_DATE = :next_date, "
                       "FAILURES = CASE WHEN :broken = 'N' THEN 0 ELSE FAILURES END WHERE JOB = :job",
                       {{"broken", db::Variant(broken ? "Y" : "N")},
                        {"next_date", db::Variant(db::DateTime(next))},
                        {"job", db::Variant(job)}}}) == 0)
    throw notAJob(job);
}

std::string JobQueue::execute(HostSession& session, const JobInfo& info) {
  try {
    session.impl().runBlock(asBlock(info.what), {});
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

namespace {

void recordSuccess(HostSession& session, const JobInfo& info, double started) {
  const std::optional<double> next = evaluateInterval(session, info.interval);
  if (!next) {
    // A job without an interval runs once.
    session.execute({"DELETE FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(info.job)}}});
    return;
  }
  const double seconds = std::max(0.0, (session.sysdate().days() - started) * 86400.0);
  session.execute({"UPDATE IC_JOB_QUEUE SET LAST_DATE = :last_date, THIS_DATE = NULL, NEXT_DATE = :next_date, "
                   "FAILURES = 0, BROKEN = 'N', TOTAL_TIME = NVL(TOTAL_TIME, 0) + :seconds WHERE JOB = :job",
                   {{"last_date", db::Variant(db::DateTime(started))},
                    {"next_date", db::Variant(db::DateTime(*next))},
                    {"seconds", db::Variant(seconds)},
                    {"job", db::Variant(info.job)}}});
}

void recordFailure(HostSession& session, int64_t job) {
  const db::Variant current =
      session.queryValue({"SELECT FAILURES FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}});
  const int failures = static_cast<int>(current.isNull() ? 0 : current.toInt()) + 1;
  const double now = session.sysdate().days();
  double next = kNeverDate;
  const bool broken = failures >= JobQueue::kFailuresUntilBroken;
  if (!broken) {
    // Retried after 1, 2, 4 ... minutes, but never later than the interval would run it.
    next = now + std::pow(2.0, failures - 1) / 1440.0;
    const db::Variant interval =
        session.queryValue({"SELECT INTERVAL FROM IC_JOB_QUEUE WHERE JOB = :job", {{"job", db::Variant(job)}}});
    try {
      if (auto byInterval = evaluateInterval(session, interval.toString()); byInterval && *byInterval < next)
        next = *byInterval;
    } catch (const db::Error&) {
      // A broken interval expression only loses the cap on the retry time.
    }
  }
  session.execute({"UPDATE IC_JOB_QUEUE SET FAILURES = :failures, BROKEN = :broken, NEXT_DATE = :next_date, "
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
  const std::string error = execute(session, *info);
  if (error.empty()) {
    recordSuccess(session, *info, started);
    return;
  }
  // The failure count must survive the rollback of the block that called us.
  session.impl().deferAfterBlock([&session, job] { recordFailure(session, job); });
  throw db::Error("ORA-12011: execution of 1 jobs failed\n" + error);
}

namespace {

// Another session holds the rows a run needs: the job stays due and the next tick runs it.
bool isBusy(const db::Error& e) { return std::string_view(e.what()).substr(0, 9) == "ORA-00054"; }

}  // namespace

int JobQueue::runDueJobs() {
  std::vector<int64_t> due;
  try {
    auto reader = database_.connect("SYS");
    for (const JobInfo& info : readJobs(*reader, " WHERE BROKEN = 'N' AND NEXT_DATE <= :now ORDER BY NEXT_DATE, JOB",
                                        {{"now", db::Variant(database_.now())}}))
      due.push_back(info.job);
  } catch (const db::Error& e) {
    if (isBusy(e)) return 0;
    throw;
  }
  int runs = 0;
  for (int64_t job : due) {
    try {
      std::optional<JobInfo> info;
      {
        auto reader = database_.connect("SYS");
        info = find(*reader, job);
      }
      if (!info || info->broken || !info->nextDate || info->nextDate->days() > database_.now().days()) continue;
      auto session = database_.connect(info->logUser.empty() ? "SYS" : info->logUser);
      const double started = session->sysdate().days();
      const std::string error = execute(*session, *info);
      try {
        if (error.empty()) recordSuccess(*session, *info, started);
        else recordFailure(*session, job);
      } catch (const db::Error& e) {
        if (isBusy(e) || !error.empty()) throw;
        // An interval that no longer evaluates counts as a failure of the run.
        recordFailure(*session, job);
      }
      ++runs;
    } catch (const db::Error& e) {
      if (!isBusy(e)) throw;
    }
  }
  return runs;
}

}  // namespace hostdb

/*
 * Takes the SQL text from the statements functions and runs it on a query that lives only for the
 * call, so nothing is kept from one call to the next. Lookups open the query and read its result,
 * changes execute it, and dropIfExists does the lookup before the change.
 */
#include "console/ResourceJobs.h"

#include "console/ConsoleStatements.h"

#include "db/Query.h"

namespace console {
namespace {

constexpr const char* kSessionDatabase = "Data_Base";

void executeBlock(statements::Lines lines) {
  db::Query q(kSessionDatabase);
  q.setSql(std::move(lines));
  q.execute();
}

}  // namespace

bool ResourceJobs::exists(int64_t job) {
  db::Query q(kSessionDatabase);
  q.setSql(statements::jobExists(job));
  q.open();
  return !q.isEmpty();
}

bool ResourceJobs::dropIfExists(int64_t job) {
  // A missing job is a normal outcome: no drop block is sent and the caller gets false.
  if (!exists(job)) return false;
  executeBlock(statements::dropJob(job));
  return true;
}

int64_t ResourceJobs::nextNumber() {
  db::Query q(kSessionDatabase);
  q.setSql(statements::highestJob());
  // With 41 as the highest job, the result is 42.
  q.open();
  // An empty queue gives Null, read as 0.
  return q.fieldByName("MAIOR_JOB").asInteger() + 1;
}

void ResourceJobs::create(double job, db::DateTime nextDate, const std::string& interval,
                          const std::string& what) {
  db::Query q(kSessionDatabase);
  q.setSql(statements::createJob());
  q.paramByName("job").setAsFloat(job);
  q.paramByName("p_nextDate").setAsDateTime(nextDate);
  q.paramByName("p_interval").setAsString(interval);
  q.paramByName("p_what").setAsString(what);
  q.execute();
}

void ResourceJobs::runNow(int64_t job) { executeBlock(statements::runJob(job)); }

}  // namespace console

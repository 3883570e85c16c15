// `ic-host run-jobs` tells the same on both backends: how many jobs ran, failed and were left
// due as busy, each failed job with its error, and exit code 3 when one failed; a job whose
// interval cannot be evaluated fails alone while the queue's other jobs run.

#include "CommandTable.h"
#include "ExitCode.h"
#include "dbtool/SqlCommand.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "pgdb/HostBackend.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <memory>
#include <sstream>
#include <utility>

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

const std::pair<int, const char*> kJobs[] = {{900, "sysdate +"}, {901, "sysdate + 1"}};

class RunJobsCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Two jobs due long ago written straight into the queue: one with an interval DBMS_JOB
    // would refuse, one sound.
    auto job = [](int number, const std::string& interval) {
      return " (JOB, LOG_USER, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT) VALUES (" +
             std::to_string(number) + ", 'DEMO', TO_DATE('01/01/2024', 'DD/MM/YYYY'), 'N', '" +
             interval + "', 0, 'NULL;')";
    };
    if (pgdbtest::HostBackend::serverChosen()) {
      server_ = std::make_unique<pgdbtest::HostBackend>(
          "DEMO", pgdbtest::HostBackend::Options{.demoRows = true, .sessionDatabase = false});
      location_ = server_->serverAddressAs("postgres");
      for (const auto& [number, interval] : kJobs)
        server_->execAsOwner("INSERT INTO ic.job" + job(number, interval));
      return;
    }
    location_ = folder_.path().toStdString() + "/db";
    auto created = hostdb::HostDatabase::create(location_);
    hostdb::DemoData::create(*created);
    auto session = created->connect("DEMO");
    for (const auto& [number, interval] : kJobs)
      session->execute({"INSERT INTO IC_JOB_QUEUE" + job(number, interval), {}});
  }

  std::unique_ptr<pgdbtest::HostBackend> server_;
  QTemporaryDir folder_;
  std::string location_;
};

TEST_F(RunJobsCommandTest, SaysWhatRanAndWhatFailedTheSameOnBothBackends) {
  host::CommandTable table;
  table.add(host::runJobsCommand());
  std::ostringstream out, err;
  const int code = table.run({"run-jobs", location_}, out, err);
  EXPECT_EQ(code, host::ExitCode::RunWithFailures) << out.str() << err.str();
  EXPECT_THAT(out.str(), MatchesRegex("[1-9][0-9]* jobs? run, 1 failed, 0 skipped because the "
                                      "database was busy\n"));
  EXPECT_THAT(err.str(), HasSubstr("Job 900 failed: "));
  EXPECT_THAT(err.str(), HasSubstr("ORA-23319: parameter value \"sysdate +\" is not appropriate"));
}

}  // namespace

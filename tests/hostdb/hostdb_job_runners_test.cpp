// Several job runners over one database folder (like several `ic-host run-jobs` started together)
// while another program holds the write lock part of the time: each due run happens exactly
// once and a busy database is no failure of a healthy job.
#include "HostDbFixture.h"
#include "hostdb/JobQueue.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int kJobs = 10;
constexpr double kHour = 1.0 / 24.0;

std::string what(int job) {
  return " begin     KOVRA_MAT.PRC_EXECUCAO(" + std::to_string(job) +
         ");     COMMIT;        end;             ";
}

// The job's work: one row per run, after reading the table first (as INSERIR_LOG reads before
// it writes).
void registerWork(hostdb::HostDatabase& host) {
  host.procedures().addProcedure(
      "KOVRA_MAT.PRC_EXECUCAO", {"P_JOB"},
      [](hostdb::HostSession& s, const hostdb::CallArguments& a) {
        s.queryValue({"select count(*) from kovra_mat.execucao", {}});
        s.execute(
            {"insert into kovra_mat.execucao (job, quando) values (:j, sysdate)", {{"j", a[0]}}});
      });
}

class JobRunnersTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("hostdb_runners_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    auto host = hostdb::HostDatabase::create(folder.string());
    host->executeNative("CREATE TABLE KOVRA_MAT.EXECUCAO (JOB NUMBER, QUANDO DATE)");
    registerWork(*host);
    host->setFixedNow(hostdbtest::serverNow());
    auto session = host->connect("ANA");
    for (int job = 1; job <= kJobs; ++job)
      host->jobs().submit(*session, job, hostdbtest::serverNow(), "sysdate + 1/24", what(job));
  }
  void TearDown() override { fs::remove_all(folder); }

  std::unique_ptr<hostdb::HostDatabase> openAt(double now) {
    auto host = hostdb::HostDatabase::open(folder.string());
    registerWork(*host);
    host->setFixedNow(db::DateTime(now));
    return host;
  }
  fs::path folder;
};

TEST_F(JobRunnersTest, ManyRunnersRunEachDueJobOnceWhileAnotherProgramHoldsTheLockAtTimes) {
  for (int round = 0; round < 2; ++round) {
    const double now = hostdbtest::serverNow().days() + round * kHour;
    std::atomic<bool> go{false};
    std::atomic<int> runnersLeft{4};
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r) {
      threads.emplace_back([&] {
        try {
          auto host = openAt(now);
          while (!go) std::this_thread::yield();
          for (int tick = 0; tick < 3; ++tick) {
            const hostdb::JobRunSummary summary = host->jobs().runDueJobs();
            for (const auto& [job, error] : summary.failed)
              ADD_FAILURE() << "job " << job << ": " << error;
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
        --runnersLeft;
      });
    }
    // Another program takes the write lock on the catalogue schema now and then.
    threads.emplace_back([&] {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open((folder / "KOVRA_MAT.db").string().c_str(), &other), SQLITE_OK);
      sqlite3_busy_timeout(other, 5000);
      while (!go) std::this_thread::yield();
      while (runnersLeft > 0) {
        if (sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      sqlite3_close(other);
    });
    go = true;
    for (auto& t : threads) t.join();

    // What was skipped as busy runs at the next tick.
    auto host = openAt(now);
    host->jobs().runDueJobs();
    auto session = host->connect("ANA");
    for (int job = 1; job <= kJobs; ++job) {
      SCOPED_TRACE("round " + std::to_string(round) + ", job " + std::to_string(job));
      EXPECT_EQ(session
                    ->queryValue({"select count(*) from kovra_mat.execucao where job = :j",
                                  {{"j", db::Variant(int64_t(job))}}})
                    .toInt(),
                round + 1);
      const auto info = host->jobs().find(*session, job);
      ASSERT_TRUE(info.has_value());
      EXPECT_EQ(info->failures, 0);
      EXPECT_FALSE(info->broken);
      EXPECT_NEAR(info->nextDate->days(), now + kHour, 1e-9);
    }
  }
}

// Another program holds the write lock on a schema for longer than the lock wait.
class LockHolder {
public:
  explicit LockHolder(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.string().c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { release(); }
  void release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

TEST_F(JobRunnersTest, ABusyDatabaseLeavesEveryJobDueAndCountsNoFailure) {
  auto host = openAt(hostdbtest::serverNow().days());
  host->setLockWaitMilliseconds(50);
  {
    LockHolder other(folder / "KOVRA_MAT.db");
    const hostdb::JobRunSummary busy = host->jobs().runDueJobs();
    EXPECT_EQ(busy.runs(), 0);
    EXPECT_EQ(busy.busy.size(), std::size_t(kJobs));
  }
  auto session = host->connect("ANA");
  for (const hostdb::JobInfo& info : host->jobs().list(*session)) {
    EXPECT_EQ(info.failures, 0) << "job " << info.job;
    EXPECT_EQ(info.nextDate->days(), hostdbtest::serverNow().days()) << "job " << info.job;
  }
  const hostdb::JobRunSummary later = host->jobs().runDueJobs();
  EXPECT_EQ(later.succeeded.size(), std::size_t(kJobs));
  EXPECT_TRUE(later.failed.empty());
  EXPECT_TRUE(later.busy.empty());
}

// A block that reads a schema before it writes it waits for the lock like a plain insert, and
// fails with ORA-00054 only once the wait is over.
TEST_F(JobRunnersTest, ABlockThatReadsBeforeItWritesWaitsForTheLock) {
  auto host = openAt(hostdbtest::serverNow().days());
  auto session = host->connect("ANA");
  LockHolder other(folder / "KOVRA_MAT.db");
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.release();
  });
  EXPECT_NO_THROW(session->execute({"BEGIN KOVRA_MAT.PRC_EXECUCAO(1); END;", {}}));
  releaser.join();
  EXPECT_EQ(session->queryValue({"select count(*) from kovra_mat.execucao", {}}).toInt(), 1);

  host->setLockWaitMilliseconds(50);
  auto impatient = host->connect("ANA");
  LockHolder longer(folder / "KOVRA_MAT.db");
  try {
    impatient->execute({"BEGIN KOVRA_MAT.PRC_EXECUCAO(2); END;", {}});
    ADD_FAILURE() << "no error while another program holds the lock";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ORA-00054", 0), 0u) << e.what();
  }
}

}  // namespace

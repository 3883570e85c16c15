// A job runner killed between the job's own COMMIT and its bookkeeping: the job's claim stays
// (THIS_DATE set, NEXT_DATE moved on), and the job is due again once the claim is older than the
// lock time-out and no runner holds the job, and then only once. A runner that is alive keeps
// its job. The runner is a real process killed with SIGKILL. Only the stand-in has this window:
// the server runs a job and its bookkeeping in one transaction, which a killed runner rolls back.
#include "HostDbFixture.h"
#include "hostdb/JobQueue.h"
#include "hostdb/JobQueueRunLock.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr double kMinute = 1.0 / 1440.0;

// The job writes its row, commits, then (in the runner that is to be killed) says so through
// `signalFd` and waits to be killed.
void registerWork(hostdb::HostDatabase& host, int signalFd) {
  host.procedures().addProcedure(
      "KOVRA_MAT.PRC_EXECUCAO", {"P_JOB"},
      [](hostdb::HostSession& s, const hostdb::CallArguments& a) {
        s.execute(
            {"insert into kovra_mat.execucao (job, quando) values (:j, sysdate)", {{"j", a[0]}}});
      });
  host.procedures().addProcedure("KOVRA_MAT.PRC_AGUARDA", {},
                                 [signalFd](hostdb::HostSession&, const hostdb::CallArguments&) {
                                   if (signalFd < 0) return;
                                   const char done = 'x';
                                   if (::write(signalFd, &done, 1) != 1) ::_exit(2);
                                   ::pause();
                                 });
}

class KilledRunnerTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("hostdb_killed_runner_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto host = hostdb::HostDatabase::create(folder.string());
    host->executeNative("CREATE TABLE KOVRA_MAT.EXECUCAO (JOB NUMBER, QUANDO DATE)");
    registerWork(*host, -1);
    host->setFixedNow(hostdbtest::serverNow());
    auto session = host->connect("ANA");
    host->jobs().submit(*session, 1, hostdbtest::serverNow(), "sysdate + 1/24",
                        "begin KOVRA_MAT.PRC_EXECUCAO(1); COMMIT; KOVRA_MAT.PRC_AGUARDA; end;");
  }
  void TearDown() override { fs::remove_all(folder); }

  std::unique_ptr<hostdb::HostDatabase> openAt(double now, int signalFd = -1) {
    auto host = hostdb::HostDatabase::open(folder.string());
    registerWork(*host, signalFd);
    host->setFixedNow(db::DateTime(now));
    return host;
  }
  // Starts a runner process at `now` and returns once its job has committed its work.
  pid_t runnerInsideTheJob(double now) {
    int fds[2];
    if (::pipe(fds) != 0) ADD_FAILURE() << "pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      try {
        openAt(now, fds[1])->jobs().runDueJobs();
      } catch (...) {
      }
      ::_exit(1);  // the job did not reach its wait
    }
    ::close(fds[1]);
    char done = 0;
    EXPECT_EQ(::read(fds[0], &done, 1), 1) << "the runner did not reach the job's wait";
    ::close(fds[0]);
    return pid;
  }
  int64_t runs(hostdb::HostDatabase& host) {
    return host.connect("ANA")->queryValue({"select count(*) from kovra_mat.execucao", {}}).toInt();
  }
  std::optional<hostdb::JobInfo> job(hostdb::HostDatabase& host) {
    return host.jobs().find(*host.connect("ANA"), 1);
  }
  fs::path folder;
};

TEST_F(KilledRunnerTest, AJobWhoseRunnerIsGoneIsDueAgainOnce) {
  double now = hostdbtest::serverNow().days();
  for (int round = 1; round <= 4; ++round) {
    const pid_t runner = runnerInsideTheJob(now);
    {
      // Alive, its claim older than the lock time-out: the job is still its runner's.
      auto other = openAt(now + kMinute);
      other->setLockWaitMilliseconds(100);
      EXPECT_EQ(other->jobs().runDueJobs().runs(), 0) << "round " << round;
    }
    ASSERT_EQ(::kill(runner, SIGKILL), 0);
    int status = 0;
    ::waitpid(runner, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

    auto host = openAt(now);
    EXPECT_EQ(runs(*host), 2 * round - 1) << "round " << round;
    ASSERT_TRUE(job(*host)->thisDate) << "round " << round;
    // A claim younger than the lock time-out may be a runner that is still at its bookkeeping.
    EXPECT_EQ(host->jobs().runDueJobs().runs(), 0) << "round " << round;

    host = openAt(now + kMinute);
    const hostdb::JobRunSummary again = host->jobs().runDueJobs();
    EXPECT_EQ(again.succeeded, std::vector<int64_t>{1}) << "round " << round;
    EXPECT_EQ(runs(*host), 2 * round) << "round " << round;
    EXPECT_FALSE(job(*host)->thisDate) << "round " << round;
    EXPECT_EQ(host->jobs().runDueJobs().runs(), 0) << "round " << round;  // once
    EXPECT_NEAR(job(*host)->nextDate->days(), now + kMinute + 1.0 / 24, 1e-6);
    now = job(*host)->nextDate->days();
    host.reset();  // the next runner starts from a process with no database open
  }
}

// The mark that tells a live runner from a dead one, also for a runner that holds no lock of
// the database at the moment another looks (between a COMMIT and the next statement).
TEST_F(KilledRunnerTest, AJobsRunLockIsHeldUntilItsHolderEndsHoweverItEnds) {
  auto host = openAt(hostdbtest::serverNow().days());
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(fds[0]);
    auto lock = hostdb::JobQueueRunLock::tryTake(*host, 1);
    const char taken = lock ? 'y' : 'n';
    if (::write(fds[1], &taken, 1) != 1) ::_exit(2);
    ::pause();
  }
  ::close(fds[1]);
  char taken = 0;
  ASSERT_EQ(::read(fds[0], &taken, 1), 1);
  ::close(fds[0]);
  EXPECT_EQ(taken, 'y');
  EXPECT_FALSE(hostdb::JobQueueRunLock::tryTake(*host, 1));
  EXPECT_TRUE(hostdb::JobQueueRunLock::tryTake(*host, 2));  // another job's is its own
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(hostdb::JobQueueRunLock::tryTake(*host, 1));

  // In memory, by database: held until the holder lets it go.
  auto memory = hostdb::HostDatabase::inMemory();
  auto other = hostdb::HostDatabase::inMemory();
  {
    auto lock = hostdb::JobQueueRunLock::tryTake(*memory, 1);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(hostdb::JobQueueRunLock::tryTake(*memory, 1));
    EXPECT_TRUE(hostdb::JobQueueRunLock::tryTake(*other, 1));
  }
  EXPECT_TRUE(hostdb::JobQueueRunLock::tryTake(*memory, 1));
}

}  // namespace

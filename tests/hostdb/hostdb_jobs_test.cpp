// The job queue with DBMS_JOB's rules: runs at NEXT_DATE, the next date from the interval
// evaluated when the run starts, failures counted and retried, broken after 16 failures.
#include "HostDbFixture.h"
#include "hostdb/JobQueue.h"

namespace {

using hostdbtest::at;
using hostdbtest::dateText;

// Takes the job queue through submitting, running, rescheduling, failing, breaking and removing
// jobs. The fixture registers one procedure that works and one that fails; the members they update
// tell how often and as whom a job ran, while rows in kovra_mat.evento tell what was committed.
// Time is the host's fixed clock: a test moves it with advanceTo, calls runDueJobs and then reads
// the job's record back. Dates are counted in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440.0;

class JobTest : public hostdbtest::HostDbTest {
protected:
  void SetUp() override {
    // The base class must run first, since the procedures below are registered on its host.
    HostDbTest::SetUp();
    host->procedures().addProcedure(
        "KOVRA_MAT.PRC_TICK", {"P_TEXTO"},
        [this](hostdb::HostSession& s, const hostdb::CallArguments& a) {
          // This counter lives outside the database, so it also counts runs whose rows were rolled
          // back.
          ++runs;
          runUser = s.userName();
          s.execute(
              {"insert into kovra_mat.evento (texto, quando) values (:t, sysdate)", {{"t", a[0]}}});
        });
    host->procedures().addProcedure(
        "KOVRA_MAT.PRC_QUEBRA", {}, [this](hostdb::HostSession& s, const hostdb::CallArguments&) {
          ++runs;
          // The row is written before the error, so a rollback that did not happen would show up
          // as a leftover row.
          s.execute({"insert into kovra_mat.evento (texto) values ('parcial')", {}});
          throw db::Error("ORA-20010: destino fora do ar");
        });
  }
  hostdb::JobQueue& jobs() { return host->jobs(); }
  void advanceTo(db::DateTime t) { host->setFixedNow(t); }
  // The console's job block for a target, exactly as it builds it.
  static std::string what(const std::string& target) {
    return " begin     " + target + "; " + "    COMMIT;       " + " end;             ";
  }
  // EXPECT_TRUE does not stop the function, so an unknown job yields an empty JobInfo and no
  // access to an empty optional.
  hostdb::JobInfo job(int64_t n) {
    auto info = jobs().find(*session, n);
    EXPECT_TRUE(info.has_value());
    return info.value_or(hostdb::JobInfo{});
  }
  int runs = 0;
  std::string runUser;
};

TEST_F(JobTest, RunsWhenDueAndSchedulesFromTheIntervalAtTheStartOfTheRun) {
  const db::DateTime first(hostdbtest::serverNow().days() + 15 * kMinute);
  jobs().submit(*session, 1, first, "(sysdate + (1/24/60) *15)", what("KOVRA_MAT.PRC_TICK('a')"));
  // It is 10:30 and the job is due at 10:45.
  EXPECT_EQ(jobs().runDueJobs().runs(), 0);

  advanceTo(db::DateTime(first.days() + 2 * kMinute));  // the runner comes a little late
  EXPECT_EQ(jobs().runDueJobs().runs(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(runUser, "ANA");
  const hostdb::JobInfo info = job(1);
  EXPECT_EQ(dateText(info.lastDate->days()), "14/03/2024 10:47:00");
  // The interval counts from the start of the run, 10:47 + 15 minutes, and not from the planned
  // 10:45, which would give 11:00.
  EXPECT_EQ(dateText(info.nextDate->days()), "14/03/2024 11:02:00");
  EXPECT_FALSE(info.broken);
  // The job's work was committed by its own session.
  EXPECT_EQ(count("kovra_mat.evento"), 1);
  // The clock has not moved and the next date is now 11:02, so a second call at the same moment
  // finds nothing due.
  EXPECT_EQ(jobs().runDueJobs().runs(), 0);

  {  // DBA_JOBS shows the job as the console reads it (the cursor ends before the next run).
    auto rs = session->query(
        {"SELECT JOB, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL, WHAT, FAILURES FROM DBA_JOBS", {}});
    ASSERT_TRUE(rs->next());
    EXPECT_EQ(rs->columns()[1].type, db::FieldType::DateTime);
    EXPECT_EQ(rs->columns()[2].type, db::FieldType::DateTime);
    EXPECT_EQ(rs->cell(0).real, 1.0);
    EXPECT_EQ(rs->cell(3).bytes, "N");
    EXPECT_EQ(rs->cell(4).bytes, "(sysdate + (1/24/60) *15)");
    EXPECT_EQ(rs->cell(6).real, 0.0);
  }
  EXPECT_EQ(text("SELECT max(JOB) maior_job FROM DBA_JOBS"), "1");

  // A run that takes 3 minutes does not move the schedule (the runner and EXECUTA_JOB alike).
  host->procedures().addProcedure("KOVRA_MAT.PRC_LENTO", {},
                                  [this](hostdb::HostSession& s, const hostdb::CallArguments&) {
                                    // Moves the clock from inside the run, which makes the job
                                    // appear to take 3 minutes without any waiting.
                                    advanceTo(db::DateTime(s.sysdate().days() + 3 * kMinute));
                                  });
  const db::DateTime tenFifty = hostdbtest::at(2024, 3, 14, 10, 50);
  jobs().submit(*session, 2, tenFifty, "(sysdate + (1/24/60) *15)", what("KOVRA_MAT.PRC_LENTO"));
  advanceTo(tenFifty);
  EXPECT_EQ(jobs().runDueJobs().runs(), 1);
  // The run lasts from 10:50 to 10:53; an interval evaluated at its end would give 11:08.
  EXPECT_EQ(dateText(job(2).nextDate->days()), "14/03/2024 11:05:00");
  // Running a job by hand does not wait for its date, here 11:05. The next date becomes 10:53 + 15
  // minutes, although the clock shows 10:56 at the end.
  jobs().run(*session, 2);  // starts at 10:53
  EXPECT_EQ(dateText(job(2).nextDate->days()), "14/03/2024 11:08:00");
}

TEST_F(JobTest, FailuresAreRetriedAndBreakTheJobAfterSixteen) {
  jobs().submit(*session, 24, hostdbtest::serverNow(), "(sysdate + (1/24/60) *15)",
                what("KOVRA_MAT.PRC_QUEBRA"));
  double now = hostdbtest::serverNow().days();
  for (int failure = 1; failure <= 16; ++failure) {
    advanceTo(db::DateTime(now));
    ASSERT_EQ(jobs().runDueJobs().runs(), 1) << "failure " << failure;
    const hostdb::JobInfo info = job(24);
    EXPECT_EQ(info.failures, failure);
    EXPECT_EQ(info.broken, failure == 16);
    if (failure < 16) {
      // 1, 2, 4, 8 minutes, then never later than the interval's 15 minutes.
      const double expected = failure <= 4 ? (1 << (failure - 1)) : 15;
      // The wait doubles with each failure, 1 << 3 = 8 minutes after the fourth. The fifth would
      // wait 16, more than the interval's 15, so the interval wins from there on. The tolerance
      // absorbs the rounding of day fractions.
      EXPECT_NEAR((info.nextDate->days() - now) / kMinute, expected, 1e-6) << "failure " << failure;
      // The clock jumps straight to the retry date, so each pass of the loop makes exactly one
      // more attempt.
      now = info.nextDate->days();
    } else {
      EXPECT_EQ(dateText(info.nextDate->days()), "01/01/4000 00:00:00");
    }
  }
  EXPECT_EQ(runs, 16);
  EXPECT_EQ(count("kovra_mat.evento"), 0);  // every failed run was rolled back
  // After the last failure now still holds the time of that run, so this is one day later, well
  // past any retry.
  advanceTo(db::DateTime(now + 1));
  EXPECT_EQ(jobs().runDueJobs().runs(), 0);  // broken: no longer run
  EXPECT_EQ(text("SELECT BROKEN FROM DBA_JOBS WHERE JOB = 24"), "Y");
}

TEST_F(JobTest, RunNowInTheCallersSessionCountsAFailureEvenWhenTheCallerIsUndone) {
  // Runs the job inside the calling session, so the job's error travels up through the caller's
  // block.
  host->procedures().addProcedure("KOVRA_MAT.PKG_TESTE.EXECUTA_JOB", {"JOB"},
                                  [this](hostdb::HostSession& s, const hostdb::CallArguments& a) {
                                    jobs().run(s, a[0].toInt());
                                  });
  // The job is due only tomorrow, so nothing but the explicit call can run it.
  jobs().submit(*session, 5, db::DateTime(hostdbtest::serverNow().days() + 1), "sysdate + 1",
                what("KOVRA_MAT.PRC_QUEBRA"));
  const std::string e = failure("BEGIN\n  KOVRA_MAT.PKG_TESTE.EXECUTA_JOB(5); \nEND;");
  EXPECT_EQ(e.rfind("ORA-12011: execution of 1 jobs failed\nORA-20010: destino fora do ar", 0), 0u)
      << e;
  // The error undoes the caller's block and the job's row, yet the failure stays counted, so the
  // count must not be part of the work that is undone.
  EXPECT_EQ(job(5).failures, 1);
  EXPECT_EQ(count("kovra_mat.evento"), 0);

  jobs().submit(*session, 6, db::DateTime(hostdbtest::serverNow().days() + 1), "sysdate + 1",
                what("KOVRA_MAT.PRC_TICK('agora')"));
  session->execute({"BEGIN KOVRA_MAT.PKG_TESTE.EXECUTA_JOB(6); END;", {}});
  EXPECT_EQ(dateText(job(6).lastDate->days()), "14/03/2024 10:30:00");
  // The run by hand also moves the schedule: 14/03 10:30 plus one day.
  EXPECT_EQ(dateText(job(6).nextDate->days()), "15/03/2024 10:30:00");
  EXPECT_EQ(count("kovra_mat.evento"), 1);
}

TEST_F(JobTest, SubmitAndRemoveCheckTheirArguments) {
  jobs().submit(*session, 1, hostdbtest::serverNow(), "sysdate + 1", "KOVRA_MAT.PRC_TICK('x');");
  // A job number can be in the queue only once; a second submit fails and does not replace the
  // first job.
  EXPECT_THROW(jobs().submit(*session, 1, hostdbtest::serverNow(), "sysdate + 1",
                             "KOVRA_MAT.PRC_TICK('x');"),
               db::Error);
  try {
    // The block is checked when the job is submitted, so a wrong name shows up here and not at the
    // first run.
    jobs().submit(*session, 2, hostdbtest::serverNow(), "sysdate + 1",
                  what("KOVRA_MAT.NAO_EXISTE"));
    ADD_FAILURE() << "unknown procedure accepted";
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("PLS-00201"), std::string::npos) << e.what();
  }
  // The interval is checked at submission too, and this one ends in the middle of an expression.
  EXPECT_THROW(jobs().submit(*session, 3, hostdbtest::serverNow(), "sysdate +", what("NULL")),
               db::Error);
  // A decimal comma makes two values, not an interval of seven and a half minutes.
  try {
    jobs().submit(*session, 4, hostdbtest::serverNow(), "sysdate + (1/24/60) *7,5", what("NULL"));
    ADD_FAILURE() << "an interval with a decimal comma accepted";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "ORA-23319: parameter value \"sysdate + (1/24/60) *7,5\" is not appropriate", 0),
              0u)
        << e.what();
  }
  jobs().remove(*session, 1);
  // An empty list also proves that the refused submits of jobs 2, 3 and 4 left nothing in the
  // queue.
  EXPECT_TRUE(jobs().list(*session).empty());
  try {
    jobs().remove(*session, 1);
    ADD_FAILURE() << "removed a job twice";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-23421: job number 1 is not a job in the job queue");
  }
}

TEST_F(JobTest, AJobWithoutIntervalRunsOnceAndQueueChangesAreTransactional) {
  jobs().submit(*session, 9, hostdbtest::serverNow(), "", what("KOVRA_MAT.PRC_TICK('uma vez')"));
  EXPECT_EQ(jobs().runDueJobs().runs(), 1);
  // With no interval there is no next date, so the job leaves the queue after its successful run.
  EXPECT_FALSE(jobs().find(*session, 9).has_value());

  session->startTransaction();
  // The doubled quotes stand for single ones inside the SQL text, so the stored block is
  // KOVRA_MAT.PRC_TICK('x');
  session->execute(
      {"BEGIN DBMS_JOB.ISUBMIT(10, 'KOVRA_MAT.PRC_TICK(''x'');', SYSDATE, 'SYSDATE + 1'); END;",
       {}});
  // The session sees its own uncommitted job, and the rollback then takes it away like any other
  // row.
  EXPECT_TRUE(jobs().find(*session, 10).has_value());
  session->rollback();
  EXPECT_FALSE(jobs().find(*session, 10).has_value());
}

}  // namespace

namespace {

// The runner meets a queue another session is changing: it runs nothing now and the job later.
TEST_F(JobTest, RunnerWaitsForAQueueAnotherSessionIsChanging) {
  // The transaction stays open across the runner's first call, so the new job is not yet committed
  // when the runner looks.
  session->startTransaction();
  jobs().submit(*session, 3, hostdbtest::serverNow(), "sysdate + 1",
                what("KOVRA_MAT.PRC_TICK('depois')"));
  const hostdb::JobRunSummary busy = jobs().runDueJobs();
  EXPECT_EQ(busy.runs(), 0);
  // Zero runs alone could mean that no job was due; queueBusy tells the caller that the queue
  // could not be worked on and is worth another try.
  EXPECT_TRUE(busy.queueBusy);
  session->commit();
  EXPECT_EQ(jobs().runDueJobs().runs(), 1);
  EXPECT_EQ(runs, 1);
}

}  // namespace

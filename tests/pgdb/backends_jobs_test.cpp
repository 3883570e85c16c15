// The job queue on both backends: DBMS_JOB refuses an interval it cannot evaluate and a block
// naming an unknown procedure; a job whose interval or work fails at its run fails alone
// (counted, broken after 16 failures with its next date at 01/01/4000) while the others run;
// SUBMIT, CHANGE and INTERVAL; and the runner says what it did the same way on both.
#include "BackendFixture.h"

#include "hostdb/CallArguments.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"
#include "pgdb/PgDatabase.h"

#include <gmock/gmock.h>

namespace {

using pgdbtest::Backend;
using pgdbtest::serverNow;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class JobQueueTest : public pgdbtest::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    // The jobs' work: KOVRA_MAT.PKG_TESTE.MARCA(n) writes a row for job n.
    if (hostdb::HostDatabase* standIn = backend().standIn()) {
      standIn->executeNative("CREATE TABLE KOVRA_MAT.EXECUCAO (JOB NUMBER, QUEM VARCHAR2(30))");
      standIn->procedures().addProcedure(
          "KOVRA_MAT.PKG_TESTE.MARCA", {"P_JOB"},
          [](hostdb::HostSession& s, const hostdb::CallArguments& a) {
            s.execute({"INSERT INTO KOVRA_MAT.EXECUCAO (JOB) VALUES (:j)", {{"j", a[0]}}});
          });
      return;
    }
    backend().server()->admin().executeNative(R"(
      CREATE TABLE kovra_mat.execucao (job numeric, quem text);
      GRANT ALL ON kovra_mat.execucao TO PUBLIC;
      CREATE PROCEDURE kovra_mat.pkg_teste$marca(p_job numeric) LANGUAGE plpgsql AS $$
      BEGIN INSERT INTO kovra_mat.execucao VALUES (p_job); END $$;)");
    static_cast<pgdb::PgSession&>(session()).refreshRoutines();
  }

  void clockAt(double minutesAfterStart) {
    setNow(db::DateTime(serverNow().days() + minutesAfterStart / 1440.0));
  }
  // A job written straight into the queue, as a queue that took it unchecked holds it.
  void plantJob(int job, const std::string& interval, const std::string& what) {
    const std::string table = backend().onServer() ? "ic.job" : "IC_JOB_QUEUE";
    backend().execAsOwner("INSERT INTO " + table +
                          " (JOB, LOG_USER, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT) VALUES (" +
                          std::to_string(job) +
                          ", 'ANA', TO_DATE('14/03/2024 10:30', 'DD/MM/YYYY HH24:MI'), 'N', '" +
                          interval + "', 0, '" + what + "')");
  }
  std::string dateOf(const std::string& sql) {
    return value(sql).toDateTime().format("dd/mm/yyyy hh:nn:ss");
  }
  db::JobRunSummary tick() { return backend().runJobTick(); }
  int64_t runsOf(int job) {
    return value("SELECT COUNT(*) FROM KOVRA_MAT.EXECUCAO WHERE JOB = :j", {{"j", job}}).toInt();
  }
};

std::string submitCall(const std::string& procedure, const std::string& interval,
                       const std::string& what = "KOVRA_MAT.PKG_TESTE.MARCA(1);") {
  if (procedure == "ISUBMIT")
    return "BEGIN DBMS_JOB.ISUBMIT(40, '" + what + "', SYSDATE, '" + interval + "'); END;";
  if (procedure == "SUBMIT")
    return "BEGIN DBMS_JOB.SUBMIT(NULL, '" + what + "', SYSDATE, '" + interval + "'); END;";
  if (procedure == "CHANGE")
    return "BEGIN DBMS_JOB.CHANGE(41, '" + what + "', NULL, '" + interval + "'); END;";
  return "BEGIN DBMS_JOB.INTERVAL(41, '" + interval + "'); END;";
}

TEST_P(JobQueueTest, DbmsJobRefusesAnIntervalItCannotEvaluateAndAnUnknownProcedure) {
  run("BEGIN DBMS_JOB.ISUBMIT(41, 'KOVRA_MAT.PKG_TESTE.MARCA(41);', SYSDATE, 'SYSDATE + 1'); END;");
  for (const char* procedure : {"ISUBMIT", "SUBMIT", "CHANGE", "INTERVAL"}) {
    // A decimal comma, an unfinished expression.
    for (const char* interval : {"SYSDATE + 7,5", "sysdate +", "(SYSDATE + 1"}) {
      EXPECT_THAT(errorOf(submitCall(procedure, interval)),
                  HasSubstr(std::string("ORA-23319: parameter value \"") + interval +
                            "\" is not appropriate"))
          << procedure << " " << interval;
    }
    if (std::string(procedure) == "INTERVAL") continue;
    EXPECT_THAT(errorOf(submitCall(procedure, "SYSDATE + 1", "KOVRA_MAT.PKG_NADA.ROTINA(1);")),
                HasSubstr("PLS-00201: identifier 'KOVRA_MAT.PKG_NADA.ROTINA' must be declared"))
        << procedure;
  }
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS").toInt(), 1);
  EXPECT_EQ(value("SELECT INTERVAL || ' ' || WHAT FROM DBA_JOBS").toString(),
            "SYSDATE + 1 KOVRA_MAT.PKG_TESTE.MARCA(41);");
}

TEST_P(JobQueueTest, DivisionByZeroInAnIntervalIsRefused) {
  if (!backend().onServer())
    GTEST_SKIP() << "the stand-in's division by zero gives NULL, as SQLite's does, so 1/0 reads "
                    "as an interval without a next run";
  EXPECT_THAT(errorOf(submitCall("ISUBMIT", "SYSDATE + 1/0")),
              HasSubstr("ORA-23319: parameter value \"SYSDATE + 1/0\" is not appropriate"));
}

TEST_P(JobQueueTest, AJobWhoseIntervalOrWorkFailsFailsAloneAndIsBrokenAfterSixteen) {
  run("BEGIN DBMS_JOB.ISUBMIT(1, 'KOVRA_MAT.PKG_TESTE.MARCA(1);', SYSDATE, 'SYSDATE + 1/1440'); "
      "END;");
  plantJob(2, "sysdate +", "KOVRA_MAT.PKG_TESTE.MARCA(2);");
  plantJob(3, "SYSDATE + 7,5", "KOVRA_MAT.PKG_TESTE.MARCA(3);");
  plantJob(4, "SYSDATE + 1/1440", "KOVRA_MAT.PKG_NADA.ROTINA(4);");
  run("BEGIN DBMS_JOB.ISUBMIT(5, 'KOVRA_MAT.PKG_TESTE.MARCA(5);', SYSDATE, 'SYSDATE + 1/1440'); "
      "END;");

  const db::JobRunSummary first = tick();
  EXPECT_THAT(first.succeeded, ElementsAre(1, 5));
  ASSERT_EQ(first.failed.size(), 3u);
  EXPECT_EQ(first.failed[0].first, 2);
  EXPECT_EQ(first.failed[1].first, 3);
  EXPECT_EQ(first.failed[2].first, 4);
  EXPECT_THAT(first.failed[2].second, HasSubstr("PKG_NADA"));
  EXPECT_TRUE(first.busy.empty());
  EXPECT_EQ(value("SELECT SUM(FAILURES) FROM DBA_JOBS WHERE JOB IN (2, 3, 4)").toInt(), 3);
  EXPECT_EQ(value("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 1").toInt(), 0);

  // Retried after 1, 2, 4 ... minutes: ticks far enough apart run every job each time.
  double minute = 0;
  for (int failure = 2; failure <= 16; ++failure) {
    minute += 60 * 24 * 40;  // past any retry delay
    clockAt(minute);
    const db::JobRunSummary summary = tick();
    ASSERT_EQ(summary.failed.size(), 3u) << "failure " << failure;
    EXPECT_THAT(summary.succeeded, ElementsAre(1, 5)) << "failure " << failure;
  }
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS WHERE BROKEN = 'Y' AND FAILURES = 16").toInt(), 3);
  EXPECT_EQ(dateOf("SELECT MIN(NEXT_DATE) FROM DBA_JOBS WHERE BROKEN = 'Y'"),
            "01/01/4000 00:00:00");
  EXPECT_EQ(dateOf("SELECT MAX(NEXT_DATE) FROM DBA_JOBS WHERE BROKEN = 'Y'"),
            "01/01/4000 00:00:00");
  clockAt(minute + 60 * 24 * 40);
  const db::JobRunSummary afterBroken = tick();
  EXPECT_THAT(afterBroken.succeeded, ElementsAre(1, 5));
  EXPECT_TRUE(afterBroken.failed.empty());
  EXPECT_EQ(runsOf(1), 17);
  EXPECT_EQ(runsOf(5), 17);
  EXPECT_EQ(runsOf(2) + runsOf(3), 0);
}

TEST_P(JobQueueTest, SubmitChangeAndIntervalEditAJob) {
  run("BEGIN DBMS_JOB.ISUBMIT(7, 'KOVRA_MAT.PKG_TESTE.MARCA(7);', SYSDATE, 'SYSDATE + 1'); END;");
  run("BEGIN DBMS_JOB.SUBMIT(NULL, 'KOVRA_MAT.PKG_TESTE.MARCA(8);', SYSDATE + 1/24, "
      "'SYSDATE + 2'); END;");
  EXPECT_EQ(value("SELECT WHAT FROM USER_JOBS WHERE JOB = 8").toString(),
            "KOVRA_MAT.PKG_TESTE.MARCA(8);");
  EXPECT_EQ(dateOf("SELECT NEXT_DATE FROM USER_JOBS WHERE JOB = 8"), "14/03/2024 11:30:00");

  // CHANGE keeps what it is given as NULL.
  run("BEGIN DBMS_JOB.CHANGE(8, NULL, NULL, 'SYSDATE + 3'); END;");
  EXPECT_EQ(value("SELECT INTERVAL || ' ' || WHAT FROM USER_JOBS WHERE JOB = 8").toString(),
            "SYSDATE + 3 KOVRA_MAT.PKG_TESTE.MARCA(8);");
  run("BEGIN DBMS_JOB.CHANGE(8, 'KOVRA_MAT.PKG_TESTE.MARCA(80);', SYSDATE, NULL); END;");
  EXPECT_EQ(value("SELECT INTERVAL || ' ' || WHAT FROM USER_JOBS WHERE JOB = 8").toString(),
            "SYSDATE + 3 KOVRA_MAT.PKG_TESTE.MARCA(80);");
  EXPECT_EQ(dateOf("SELECT NEXT_DATE FROM USER_JOBS WHERE JOB = 8"), "14/03/2024 10:30:00");
  run("BEGIN DBMS_JOB.INTERVAL(8, 'SYSDATE + 1/24'); END;");

  EXPECT_EQ(tick().runs(), 2);
  EXPECT_EQ(runsOf(80), 1);
  EXPECT_EQ(dateOf("SELECT NEXT_DATE FROM USER_JOBS WHERE JOB = 8"), "14/03/2024 11:30:00");

  for (const char* call : {"BEGIN DBMS_JOB.CHANGE(9, NULL, NULL, 'SYSDATE + 1'); END;",
                           "BEGIN DBMS_JOB.INTERVAL(9, 'SYSDATE + 1'); END;"})
    EXPECT_THAT(errorOf(call), HasSubstr("ORA-23421: job number 9 is not a job in the job queue"))
        << call;
}

// As Oracle runs a job in a session of its LOG_USER, with that user's rights, not the runner's.
TEST_P(JobQueueTest, AJobRunsAsItsUser) {
  run("BEGIN DBMS_JOB.ISUBMIT(3, 'INSERT INTO KOVRA_MAT.EXECUCAO (JOB, QUEM) VALUES (3, USER);', "
      "SYSDATE, 'SYSDATE + 1'); END;");
  ASSERT_EQ(tick().runs(), 1);
  EXPECT_EQ(value("SELECT QUEM FROM KOVRA_MAT.EXECUCAO WHERE JOB = 3").toString(), "ANA");
  if (!backend().onServer()) return;  // the stand-in has no rights beyond a user's to take
  // Everyone may write the queue's table; naming another user there does not lend their rights.
  run("UPDATE ic.job SET log_user = 'postgres', what = 'INSERT INTO KOVRA_MAT.EXECUCAO (JOB, "
      "QUEM) VALUES (4, USER);', next_date = ic.sysdate() WHERE job = 3");
  ASSERT_EQ(tick().runs(), 1);
  EXPECT_EQ(value("SELECT QUEM FROM KOVRA_MAT.EXECUCAO WHERE JOB = 4").toString(), "ANA");
}

INSTANTIATE_TEST_SUITE_P(Backends, JobQueueTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

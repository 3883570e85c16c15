// The job queue inside the server: the catalogue package creates, runs and drops jobs that
// DBA_JOBS shows with Oracle's columns; the runner runs each due job once even with several
// runners at once, leaves a job whose row is busy due without counting a failure, and breaks a
// job after 16 failures in a row.
#include "PgServerFixture.h"

#include <atomic>
#include <thread>

namespace {

using pgdbtest::PgServerTest;

class JobTest : public PgServerTest {
protected:
  void SetUp() override {
    PgServerTest::SetUp();
    // A skip in the base SetUp just returns from that function, so this one has to stop by itself
    // before it uses the server.
    if (IsSkipped()) return;
    // MARCA leaves one row per run, so runs can be counted; CONTA updates a single shared row,
    // which another session can lock; FALHA fails on every call. The grants let sessions of other
    // users, such as OUTRO, reach the tables.
    server->admin().executeNative(R"(
      CREATE TABLE kovra_mat.execucao (job numeric, quando oracle.date);
      CREATE TABLE kovra_mat.contador (id numeric PRIMARY KEY, valor numeric);
      INSERT INTO kovra_mat.contador VALUES (1, 0);
      GRANT ALL ON kovra_mat.execucao, kovra_mat.contador TO PUBLIC;
      CREATE PROCEDURE kovra_mat.pkg_teste$marca(p_job numeric) LANGUAGE plpgsql AS $$
      BEGIN INSERT INTO kovra_mat.execucao VALUES (p_job, ic.sysdate()); END $$;
      CREATE PROCEDURE kovra_mat.pkg_teste$conta() LANGUAGE plpgsql AS $$
      BEGIN UPDATE kovra_mat.contador SET valor = valor + 1 WHERE id = 1; END $$;
      CREATE PROCEDURE kovra_mat.pkg_teste$falha() LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION '%', 'ORA-20010: destino fora do ar'; END $$;)");
    // The procedures were created over the admin connection while this session was already open,
    // so it must reread the routines before a job names them.
    session->refreshRoutines();
  }
  // Queues a job that calls the target. The same number of minutes sets the first due date and the
  // repeat: with 15, the job is due at start + 15/1440 of a day, and the interval expression adds
  // 15 times one minute (1/24/60) to sysdate.
  void createJob(int job, const std::string& target, double minutes = 15) {
    session->execute(
        {"BEGIN\n KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO(:job, :p_nextDate, "
         ":p_interval, :p_what);\nEND;",
         {{"job", double(job)},
          {"p_nextDate", db::DateTime(pgdbtest::serverNow().days() + minutes / 1440.0)},
          {"p_interval", "(sysdate + (1/24/60) *" + db::Variant(minutes).toString() + ")"},
          {"p_what",
           " begin     " + target + "; " + "    COMMIT;       " + " end;             "}}});
  }
  // Counts from the fixed start and not from the last setting, so clockAt(15) followed by
  // clockAt(16) moves the clock by one minute.
  void clockAt(double minutesAfterStart) {
    server->setFixedNow(db::DateTime(pgdbtest::serverNow().days() + minutesAfterStart / 1440.0));
  }
  // Works for jobs that call MARCA with their own number; the other procedures write nothing to
  // execucao.
  int64_t runs(int job) {
    return value("SELECT COUNT(*) FROM kovra_mat.execucao WHERE job = :j", {{"j", job}}).toInt();
  }
};

TEST_F(JobTest, CatalogueJobRunsOnScheduleAndShowsInDbaJobs) {
  createJob(5, "KOVRA_MAT.PKG_TESTE.MARCA(5)");
  auto row = session->query(
      {"SELECT JOB, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL, FAILURES, WHAT FROM DBA_JOBS", {}});
  ASSERT_TRUE(row->next());
  EXPECT_EQ(row->columns()[2].name, "NEXT_DATE");
  EXPECT_EQ(row->columns()[2].type, db::FieldType::DateTime);
  EXPECT_EQ(row->cell(1).kind, db::CellView::Kind::Null);
  EXPECT_EQ(std::string(row->cell(3).bytes), "N");

  EXPECT_EQ(server->runDueJobs().runs(), 0);  // not due yet
  clockAt(15);
  EXPECT_EQ(server->runDueJobs().runs(), 1);
  EXPECT_EQ(server->runDueJobs().runs(), 0);  // ran once; next at +30
  EXPECT_EQ(runs(5), 1);
  EXPECT_DOUBLE_EQ(value("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 5").toDouble(),
                   pgdbtest::serverNow().days() + 15 / 1440.0);
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 5").toDouble(),
              pgdbtest::serverNow().days() + 30 / 1440.0, 1e-6);

  session->execute({"BEGIN\nKOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(5)\n;\nEND;", {}});
  EXPECT_EQ(runs(5), 2);
  session->execute(
      {"BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(5); END;", {}});
  EXPECT_TRUE(value("SELECT MAX(JOB) FROM DBA_JOBS").isNull());
  EXPECT_EQ(failure("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(5); END;"),
            "ORA-23421: job number 5 is not a job in the job queue");
}

TEST_F(JobTest, SameJobNumberTwiceFailsAsOracle) {
  createJob(7, "KOVRA_MAT.PKG_TESTE.MARCA(7)");
  try {
    createJob(7, "KOVRA_MAT.PKG_TESTE.MARCA(7)");
    // Reached when the second job is accepted; without it the test would pass with no exception at
    // all.
    ADD_FAILURE() << "no error";
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "ORA-00001: unique constraint (SYS.I_JOB_JOB) violated");
  }
}

TEST_F(JobTest, BrokenAfterSixteenFailuresInARow) {
  createJob(9, "KOVRA_MAT.PKG_TESTE.FALHA", 1);
  double minute = 1;
  for (int i = 1; i <= 16; ++i) {
    clockAt(minute);
    EXPECT_EQ(server->runDueJobs().runs(), 1) << "failure " << i;
    EXPECT_EQ(value("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 9").toInt(), i);
    minute = (value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 9").toDouble() -
              pgdbtest::serverNow().days()) *
             1440;
  }
  EXPECT_EQ(value("SELECT BROKEN FROM DBA_JOBS WHERE JOB = 9").toString(), "Y");
  clockAt(minute + 60);
  EXPECT_EQ(server->runDueJobs().runs(), 0);
  // Run by hand, a failing job reports its own error behind ORA-12011.
  const std::string message =
      failure("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(9); END;");
  EXPECT_NE(message.find("ORA-12011: execution of 1 jobs failed"), std::string::npos) << message;
  EXPECT_NE(message.find("ORA-20010: destino fora do ar"), std::string::npos) << message;
}

TEST_F(JobTest, ABusyRowIsNotAFailure) {
  createJob(11, "KOVRA_MAT.PKG_TESTE.CONTA", 1);
  clockAt(1);
  auto holder = server->connect("OUTRO");
  holder->startTransaction();
  holder->execute({"UPDATE kovra_mat.contador SET valor = 100 WHERE id = 1", {}});
  EXPECT_EQ(server->runDueJobs().runs(),
            0);  // waits for the lock time-out, then leaves the job due
  EXPECT_EQ(value("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 11").toInt(), 0);
  holder->commit();
  EXPECT_EQ(server->runDueJobs().runs(), 1);
  // The person's change and the job's work are both kept.
  EXPECT_EQ(value("SELECT valor FROM kovra_mat.contador").toInt(), 101);
}

TEST_F(JobTest, SeveralRunnersRunEachDueJobOnce) {
  constexpr int kJobs = 40;
  for (int j = 1; j <= kJobs; ++j)
    createJob(j, "KOVRA_MAT.PKG_TESTE.MARCA(" + std::to_string(j) + ")");
  clockAt(15);
  std::atomic<int> total{0};
  std::vector<std::thread> runners;
  for (int r = 0; r < 4; ++r)
    runners.emplace_back([&] {
      pgdb::PgDatabase runner(pgdbtest::serverAddress(), database);
      total += runner.runDueJobs().runs();
    });
  for (auto& t : runners) t.join();
  EXPECT_EQ(total.load(), kJobs);
  EXPECT_EQ(value("SELECT COUNT(*) FROM kovra_mat.execucao").toInt(), kJobs);
  EXPECT_EQ(value("SELECT COUNT(DISTINCT job) FROM kovra_mat.execucao").toInt(), kJobs);
}

TEST_F(JobTest, TwoSessionsSavingTheSameRow) {
  auto other = server->connect("OUTRO");
  // Both sessions are driven by this one thread, so a wait without limit would hang the test: the
  // commit that frees the row comes later. After 300 ms the server gives up and reports an error.
  other->executeNative("SET lock_timeout = 300");
  session->startTransaction();
  session->execute({"UPDATE kovra_mat.contador SET valor = 1 WHERE id = 1", {}});
  other->startTransaction();
  EXPECT_EQ(failure(*other, "UPDATE kovra_mat.contador SET valor = 2 WHERE id = 1"),
            "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
  session->commit();
  // The second session's transaction is still usable: it saves again once the row is free.
  other->execute({"UPDATE kovra_mat.contador SET valor = valor + 2 WHERE id = 1", {}});
  other->commit();
  // The second session adds 2 to the committed 1; a sum of 3 shows that it built on the first save
  // and did not overwrite it.
  EXPECT_EQ(value("SELECT valor FROM kovra_mat.contador").toInt(), 3);
}

}  // namespace

// The unit of work: a transaction that is rolled back by every way out except commit(), joins a
// transaction the caller already opened, and keeps the error that ended the work.

#include "ScriptedConnection.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "db/Transaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using dbtest::ScriptedConnection;

TEST(TransactionTest, CommitsOnlyWhenToldAndRollsBackByEveryOtherWayOut) {
  ScriptedConnection c;
  {
    db::Transaction t(c);
    EXPECT_TRUE(c.inTransaction());
    t.commit();
  }
  EXPECT_EQ(c.commits, 1);
  EXPECT_EQ(c.rollbacks, 0);

  { db::Transaction t(c); }  // an early return
  EXPECT_EQ(c.rollbacks, 1);

  EXPECT_THROW(
      {
        db::Transaction t(c);
        throw std::runtime_error("gravação falhou");
      },
      std::runtime_error);
  EXPECT_EQ(c.rollbacks, 2);
  EXPECT_EQ(c.commits, 1);
  EXPECT_FALSE(c.inTransaction());
}

TEST(TransactionTest, JoinsTheCallersTransactionAndDoesNotEndOneTheWorkEndedItself) {
  ScriptedConnection c;
  c.startTransaction();
  {
    db::Transaction t(c);
    t.commit();
  }
  EXPECT_EQ(c.transactionsStarted, 1);
  EXPECT_EQ(c.commits, 1);

  {
    db::Transaction t(c);
    c.commit();  // the work committed on its own (a block ending with COMMIT)
  }
  EXPECT_EQ(c.commits, 2);
  EXPECT_EQ(c.rollbacks, 0);
}

TEST(TransactionTest, ExplicitRollbackRunsOnceAndAFailedRollbackInTheDestructorIsSwallowed) {
  struct FailingRollback : ScriptedConnection {
    void rollback() override {
      ScriptedConnection::rollback();
      throw db::Error("ORA-03113: end-of-file on communication channel");
    }
  } c;
  {
    db::Transaction t(c);
    EXPECT_THROW(t.rollback(), db::Error);
  }
  EXPECT_EQ(c.rollbacks, 1);

  // Unwinding from the work's own error: the rollback's failure must not replace it.
  try {
    db::Transaction t(c);
    throw std::runtime_error("a gravação falhou");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "a gravação falhou");
  }
  EXPECT_EQ(c.rollbacks, 2);
}

TEST(TransactionTest, OnADatabaseGoesThroughItsChecks) {
  db::Database database("Data_Base");
  EXPECT_THROW(db::Transaction t(database), db::Error);  // not connected: nothing to start

  ScriptedConnection host;
  database.adopt(&host);
  {
    db::Transaction t(database);
    EXPECT_TRUE(database.inTransaction());
  }
  EXPECT_EQ(host.rollbacks, 1);
}

TEST(ScopeExitTest, RunsOnceWhenTheScopeEndsNormallyOrByAnException) {
  int runs = 0;
  {
    db::ScopeExit done([&] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(
      {
        db::ScopeExit done([&] { ++runs; });
        throw std::runtime_error("x");
      },
      std::runtime_error);
  EXPECT_EQ(runs, 2);
}

}  // namespace

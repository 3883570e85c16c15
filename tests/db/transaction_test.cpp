// The unit of work: a transaction that is rolled back by every way out except commit(), joins a
// transaction the caller already opened and leaves its commit to the caller, and keeps the error
// that ended the work. The record editor's save commits a joined transaction on purpose.

#include "ScriptedConnection.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "db/ScopeExit.h"
#include "db/Transaction.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

#include <memory>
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

TEST(TransactionTest, DoesNotEndATransactionTheWorkEndedItself) {
  for (const bool callersTransaction : {false, true}) {
    SCOPED_TRACE(callersTransaction ? "joined" : "owned");
    ScriptedConnection c;
    if (callersTransaction) c.startTransaction();
    {
      db::Transaction t(c);
      c.commit();  // the work committed on its own (a block ending with COMMIT)
    }
    EXPECT_EQ(c.commits, 1);
    EXPECT_EQ(c.rollbacks, 0);
  }
}

// Real rows on the stand-in: what a joined helper wrote is undone or kept with its owner's work.
class JoinedTransactionTest : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->executeNative("CREATE TABLE KOVRA.NOTA (ID NUMBER PRIMARY KEY)");
    session = host->connect("ANA");
  }

  void insert(int64_t id) {
    session->execute({"INSERT INTO KOVRA.NOTA (ID) VALUES (:id)", {{"id", db::Variant(id)}}});
  }
  // The rows another session sees: only committed ones.
  int64_t committedRows() {
    auto other = host->connect("BIA");
    return db::queryValue(*other, {"SELECT COUNT(*) FROM KOVRA.NOTA", {}}).toInt();
  }
  // A helper of ours that joins whatever transaction is in progress.
  void helperWrites(int64_t id) {
    db::Transaction t(*session);
    insert(id);
    t.commit();
  }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

TEST_F(JoinedTransactionTest, TheOwnerCommitsItsWorkAndAJoinedHelpersWork) {
  {
    db::Transaction owner(*session);
    insert(1);
    helperWrites(2);
    EXPECT_TRUE(session->inTransaction());
    owner.commit();
  }
  EXPECT_FALSE(session->inTransaction());
  EXPECT_EQ(committedRows(), 2);
}

TEST_F(JoinedTransactionTest, AJoinedHelpersCommitLeavesTheTransactionToItsOwner) {
  {
    db::Transaction owner(*session);
    insert(1);
    helperWrites(2);
    EXPECT_TRUE(session->inTransaction());  // still the owner's
    owner.rollback();
  }
  EXPECT_EQ(committedRows(), 0);  // the owner's rollback undid the helper's work too

  // A transaction the host began is the host's in the same way.
  session->startTransaction();
  helperWrites(3);
  EXPECT_TRUE(session->inTransaction());
  session->rollback();
  EXPECT_EQ(committedRows(), 0);
}

TEST_F(JoinedTransactionTest, TheEditorsSaveCommitsTheTransactionInProgress) {
  session->startTransaction();  // the caller's own pending work
  insert(1);
  {
    db::Transaction save(*session);
    insert(2);
    save.commitSessionEvenIfJoined();
  }
  EXPECT_FALSE(session->inTransaction());
  EXPECT_EQ(committedRows(), 2);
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

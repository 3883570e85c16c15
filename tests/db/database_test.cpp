// The named database: registry, adopting the host's connection, connecting by itself,
// the parameter list and transactions.

#include "ScriptedConnection.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace {

using dbtest::ScriptedConnection;

class DatabaseTest : public ::testing::Test {
protected:
  // The factory is shared by all databases, and the lambdas set here hold references to a test's
  // locals. Left in place, it would be called with dead references and would break the test that
  // expects no factory.
  void TearDown() override { db::Database::setConnectionFactory(nullptr); }
};

TEST_F(DatabaseTest, IsFoundByNameWithoutRegardToCaseAndOnlyWhileItLives) {
  {
    db::Database database("Data_Base");
    EXPECT_EQ(db::Database::find("data_base"), &database);
    EXPECT_EQ(&db::Database::byName("DATA_BASE"), &database);
    // A name that differs only in case counts as taken, and the constructor itself throws.
    EXPECT_THROW(db::Database second("DATA_base"), db::Error);
  }
  // The destructor removed the name. For an unknown name find returns null, while byName throws.
  EXPECT_EQ(db::Database::find("Data_Base"), nullptr);
  try {
    db::Database::byName("Data_Base");
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "Unknown database: 'Data_Base'");
  }
}

TEST_F(DatabaseTest, AnAdoptedConnectionIsSharedNeverClosedAndFiresNoAfterConnect) {
  bool destroyed = false;
  ScriptedConnection host(&destroyed);
  int connects = 0;
  {
    db::Database database;
    database.afterConnect = [&](db::Database&) { ++connects; };
    database.adopt(&host);
    EXPECT_TRUE(database.adopted());
    EXPECT_EQ(&database.connection(), &host);
    EXPECT_THROW(database.adopt(&host), db::Error);  // close first
    database.detach();
    EXPECT_FALSE(database.connected());
    database.adopt(&host);
  }
  EXPECT_EQ(connects, 0);
  EXPECT_FALSE(destroyed);
}

TEST_F(DatabaseTest, ConnectsByItselfThroughTheFactoryAndFiresAfterConnect) {
  bool destroyed = false;
  std::vector<std::string> seenParams;
  db::Database::setConnectionFactory([&](const db::Database& d) {
    seenParams = d.params();
    return std::make_unique<ScriptedConnection>(&destroyed);
  });
  db::Database database;
  database.setParams({"USER NAME=ana", "DEFAULT COMPANY=7"});
  std::vector<std::string> afterConnectRan;
  database.afterConnect = [&](db::Database& d) {
    db::Query q;  // statements of the after-connect event run on the new session
    q.setSql({"BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;"});
    q.paramByName("empresa").setAsFloat(db::Variant(d.paramValue("default company")).toDouble());
    q.execute();
    afterConnectRan.push_back(d.name());
  };

  db::Query query;  // a query on an unconnected database connects it
  query.setSql({"SELECT 1 FROM DUAL"});
  query.open();
  EXPECT_TRUE(database.connected());
  EXPECT_FALSE(database.adopted());
  EXPECT_EQ(afterConnectRan, std::vector<std::string>{"Data_Base"});
  EXPECT_EQ(seenParams, (std::vector<std::string>{"USER NAME=ana", "DEFAULT COMPANY=7"}));
  auto& own = dynamic_cast<ScriptedConnection&>(database.connection());
  ASSERT_EQ(own.statements.size(), 2u);
  EXPECT_EQ(own.statements[0].params[0].second, db::Variant(7.0));

  database.close();
  EXPECT_FALSE(query.active());  // closing the database closes its datasets
  EXPECT_TRUE(destroyed);
}

TEST_F(DatabaseTest, AFailingAfterConnectLeavesTheDatabaseUnconnected) {
  bool destroyed = false;
  db::Database::setConnectionFactory(
      [&](const db::Database&) { return std::make_unique<ScriptedConnection>(&destroyed); });
  db::Database database;
  database.afterConnect = [](db::Database&) {
    throw db::Error("ORA-01924: role 'KOVRA_USER' not granted");
  };
  EXPECT_THROW(database.open(), db::Error);
  EXPECT_FALSE(database.connected());
  EXPECT_TRUE(destroyed);
}

TEST_F(DatabaseTest, WithoutAFactoryAnUnconnectedDatabaseSaysSo) {
  db::Database database;
  // A database is registered here, so what fails is the attempt to connect it without a factory.
  db::Query query;
  query.setSql({"SELECT 1 FROM DUAL"});
  EXPECT_THROW(query.open(), db::Error);
  EXPECT_FALSE(database.connected());
}

TEST_F(DatabaseTest, TheParameterListIsReplacedOnlyWhileDetached) {
  ScriptedConnection host;
  db::Database database;
  database.setParamsText("LANGUAGE=3\r\nDEFAULT COMPANY=7\r\n");
  EXPECT_EQ(database.params(), (std::vector<std::string>{"LANGUAGE=3", "DEFAULT COMPANY=7"}));
  EXPECT_EQ(database.paramValue("language"), "3");
  EXPECT_EQ(database.paramValue("MISSING"), "");
  EXPECT_EQ(database.paramsText(), "LANGUAGE=3\r\nDEFAULT COMPANY=7\r\n");

  database.adopt(&host);
  EXPECT_THROW(database.setParams({}), db::Error);
  EXPECT_EQ(database.params().size(), 2u);
  database.detach();
  database.setParamsText("");
  EXPECT_TRUE(database.params().empty());
}

TEST_F(DatabaseTest, TransactionsRunOnTheConnection) {
  ScriptedConnection host;
  db::Database database;
  EXPECT_THROW(database.startTransaction(), db::Error);  // not connected
  EXPECT_FALSE(database.inTransaction());
  database.adopt(&host);
  database.startTransaction();
  EXPECT_TRUE(database.inTransaction());
  EXPECT_THROW(database.startTransaction(), db::Error);
  database.commit();
  EXPECT_EQ(host.commits, 1);
  EXPECT_THROW(database.commit(), db::Error);
  EXPECT_THROW(database.rollback(), db::Error);
  database.startTransaction();
  database.rollback();
  EXPECT_EQ(host.rollbacks, 1);
}

TEST_F(DatabaseTest, CloseDatasetsClosesEveryOpenQuery) {
  ScriptedConnection host;
  host.result.columns = {{"X", db::FieldType::Integer}};
  db::Database database;
  database.adopt(&host);
  db::Query a, b;
  a.setSql({"SELECT 1 X FROM DUAL"});
  b.setSql({"SELECT 2 X FROM DUAL"});
  a.open();
  b.open();
  int closes = 0;
  a.afterClose = [&](db::Query&) { ++closes; };
  EXPECT_EQ(database.datasetCount(), 2);
  database.closeDatasets();
  EXPECT_FALSE(a.active());
  EXPECT_FALSE(b.active());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(database.connected());
}

TEST_F(DatabaseTest, QueriesOutlivingTheirDatabaseAreClosedQuietly) {
  ScriptedConnection host;
  host.result.columns = {{"X", db::FieldType::Integer}};
  db::Query q;
  q.setSql({"SELECT 1 X FROM DUAL"});
  {
    db::Database database;
    database.adopt(&host);
    q.open();
  }
  EXPECT_FALSE(q.active());
}

}  // namespace

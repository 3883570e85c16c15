// A session whose server connection goes away: the statement that meets it fails with a clear
// Oracle-like error, and the next one reconnects (reporting a transaction that was lost first).
#include "PgServerFixture.h"

namespace {

using pgdbtest::PgServerTest;

class ConnectionTest : public PgServerTest {
protected:
  // Ends the session's server process, as a server restart or a network failure would.
  void dropConnection() {
    const db::Variant pid = value("SELECT pg_backend_pid() FROM DUAL");
    server->admin().execute({"SELECT pg_terminate_backend(CAST(:pid AS integer))", {{"pid", pid}}});
  }
};

TEST_F(ConnectionTest, TheNextStatementReconnects) {
  dropConnection();
  const std::string message = failure("SELECT 1 FROM DUAL");
  EXPECT_EQ(message.rfind("ORA-03113: end-of-file on communication channel", 0), 0u) << message;
  EXPECT_EQ(value("SELECT USER FROM DUAL").toString(), "ANA");
}

TEST_F(ConnectionTest, ALostTransactionIsReportedOnce) {
  session->startTransaction();
  dropConnection();
  failure("SELECT 1 FROM DUAL");
  const std::string message = failure("SELECT 1 FROM DUAL");
  EXPECT_EQ(message.rfind("ORA-03135", 0), 0u) << message;
  EXPECT_FALSE(session->inTransaction());
  EXPECT_EQ(value("SELECT 2 FROM DUAL").toInt(), 2);
}

TEST(PgConnectTest, AServerThatCannotBeReachedSaysSo) {
  try {
    pgdb::PgSession::open("postgresql:///ic?host=/nonexistent-ic-socket-dir");
    ADD_FAILURE() << "connected";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ORA-12541: cannot connect to the database server", 0),
              0u)
        << e.what();
  }
}

}  // namespace

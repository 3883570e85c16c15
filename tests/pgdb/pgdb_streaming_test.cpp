// A query's rows read one at a time from the server: a row that fails ends the rows read so far
// with its error, and statements run while a result is still being read (another query, a
// transaction, the session's end) leave that result every one of its rows, in order.
#include "PgServerFixture.h"

#include <vector>

namespace {

using pgdbtest::PgServerTest;

class StreamingTest : public PgServerTest {
protected:
  static constexpr const char* kNumbers = "SELECT g N FROM generate_series(1, 3000) g";

  std::unique_ptr<db::ResultSet> open(pgdb::PgSession& s, const char* sql) {
    return s.query({sql, {}});
  }
  static int64_t number(const db::CellView& c) {
    return c.kind == db::CellView::Kind::Integer ? c.integer : int64_t(c.real);
  }
  // The first column of the rows left.
  static std::vector<int64_t> rest(db::ResultSet& rs) {
    std::vector<int64_t> out;
    while (rs.next()) out.push_back(number(rs.cell(0)));
    return out;
  }
  static std::vector<int64_t> from(int64_t first, int64_t last) {
    std::vector<int64_t> out;
    for (int64_t n = first; n <= last; ++n) out.push_back(n);
    return out;
  }
};

TEST_F(StreamingTest, TheRowsBeforeOneThatFailsAreReadAndItsErrorEndsThem) {
  std::unique_ptr<db::ResultSet> rs =
      open(*session, "SELECT 1000 / (500 - g) Q FROM generate_series(1, 1000) g");
  int read = 0;
  try {
    while (rs->next()) ++read;
    ADD_FAILURE() << "no error after " << read << " rows";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("ORA-01476", 0), 0u) << e.what();
  }
  EXPECT_EQ(read, 499);
  EXPECT_FALSE(rs->next());
  EXPECT_EQ(value("SELECT 2 FROM DUAL").toInt(), 2);
}

TEST_F(StreamingTest, StatementsRunWhileAResultIsReadLeaveItEveryRow) {
  std::unique_ptr<db::ResultSet> outer = open(*session, kNumbers);
  for (int n = 1; n <= 10; ++n) ASSERT_TRUE(outer->next());
  EXPECT_EQ(number(outer->cell(0)), 10);

  // Another query, read while the first is still open, and a transaction.
  std::unique_ptr<db::ResultSet> inner = open(*session, kNumbers);
  ASSERT_TRUE(inner->next());
  EXPECT_EQ(value("SELECT COUNT(*) FROM DUAL").toInt(), 1);
  session->startTransaction();
  EXPECT_EQ(value("SELECT 3 FROM DUAL").toInt(), 3);
  session->commit();
  EXPECT_EQ(rest(*outer), from(11, 3000));
  EXPECT_EQ(rest(*inner), from(2, 3000));

  // A result left half read, and one whose failing row was still on the connection.
  std::unique_ptr<db::ResultSet> dropped = open(*session, kNumbers);
  ASSERT_TRUE(dropped->next());
  dropped.reset();
  std::unique_ptr<db::ResultSet> failing =
      open(*session, "SELECT 1000 / (2000 - g) Q FROM generate_series(1, 3000) g");
  ASSERT_TRUE(failing->next());
  EXPECT_EQ(value("SELECT 4 FROM DUAL").toInt(), 4);
  int read = 1;
  EXPECT_THROW(while (failing->next())++ read, db::Error);
  EXPECT_EQ(read, 1999);

  // The session ends: what it had not yet read stays with the result.
  std::unique_ptr<pgdb::PgSession> other = server->connect("ana");
  std::unique_ptr<db::ResultSet> kept = open(*other, kNumbers);
  ASSERT_TRUE(kept->next());
  other.reset();
  EXPECT_EQ(rest(*kept), from(2, 3000));
}

}  // namespace

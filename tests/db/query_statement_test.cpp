// What a Query hands the connection: its SQL lines, markers and parameter values.

#include "QueryFixture.h"

#include "db/Error.h"

namespace {

using dbtest::QueryFixture;

using QueryStatement = QueryFixture;

// Checks what a query passes to the connection: its lines joined into one text, and the values for
// the markers that are live in it. Setting the SQL finds the parameters, values are then given by
// name, and opening or executing sends both. A parameter without a value stops the query before
// anything is sent. The connection records the statements, so the tests compare the exact text and
// the order of the values.
TEST_F(QueryStatement, SendsMarkersWithTheValuesOfLiveParametersOnly) {
  query.setSql({"SELECT * FROM R U", "WHERE U.NOME = :NOME AND U.HORA <> '::' ",
                "/*API(R) AND U.ID_INTEGRACAO_API = ::ID_INTEGRACAO_API API(R)*/",
                "/* old filter :VELHO */ AND U.DATA >= :1"});
  ASSERT_EQ(query.paramCount(), 3);
  EXPECT_EQ(query.param(0).name(), "NOME");
  EXPECT_EQ(query.param(1).name(), "VELHO");
  EXPECT_EQ(query.param(2).name(), "1");
  EXPECT_EQ(query.findParam("ID_INTEGRACAO_API"), nullptr);  // switched off: doubled colons

  // Parameters are looked up without regard to case, as fields are.
  query.paramByName("nome").setAsString("Abate");
  query.paramByName("1").setAsDateTime(db::DateTime::fromDate(2024, 1, 31));
  query.open();

  ASSERT_EQ(connection.statements.size(), 1u);
  const db::Statement& st = connection.statements[0];
  // The doubled colon in the comment is sent as a single one, while '::' inside the quoted text
  // stays as written, since changing it would alter the value compared with HORA.
  EXPECT_EQ(st.sql,
            "SELECT * FROM R U\nWHERE U.NOME = :NOME AND U.HORA <> '::' \n"
            "/*API(R) AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API API(R)*/\n"
            "/* old filter :VELHO */ AND U.DATA >= :1");
  // VELHO is named only inside a comment: nothing to bind although it never got a value.
  ASSERT_EQ(st.params.size(), 2u);
  EXPECT_EQ(st.params[0].first, "NOME");
  EXPECT_EQ(st.params[0].second, db::Variant("Abate"));
  EXPECT_EQ(st.params[1].first, "1");
  EXPECT_EQ(st.params[1].second, db::Variant(db::DateTime::fromDate(2024, 1, 31)));
}

TEST_F(QueryStatement, ParameterErrorsNameTheParameter) {
  query.setSql({"SELECT * FROM R WHERE ID = :ID"});
  try {
    query.paramByName("IDX");
    FAIL() << "an unknown parameter must throw";
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "MainTable: Parameter 'IDX' not found");
  }
  try {
    query.open();
    FAIL() << "a parameter without value must throw";
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "MainTable: No value for parameter 'ID'");
  }
  EXPECT_FALSE(query.active());
  // The missing value was noticed before sending, so the connection has recorded no statement at
  // all.
  EXPECT_TRUE(connection.statements.empty());

  query.paramByName("ID").clear();  // Null is a value
  query.open();
  ASSERT_EQ(connection.statements.back().params.size(), 1u);
  EXPECT_TRUE(connection.statements.back().params[0].second.isNull());
}

TEST_F(QueryStatement, ChangingTheSqlClosesAndKeepsValuesOfRemainingParameters) {
  query.setSql({"SELECT * FROM R WHERE A = :A AND B = :B"});
  query.paramByName("A").setAsInteger(7);
  query.paramByName("B").setAsFloat(2.5);
  query.open();
  ASSERT_TRUE(query.active());

  // The open result no longer belongs to the changed text, so the query closes. A and B keep their
  // values by name, and the new C starts without one.
  query.addSql("AND C = :C");
  EXPECT_FALSE(query.active());
  EXPECT_EQ(query.paramByName("a").value(), db::Variant(int64_t(7)));
  EXPECT_FALSE(query.paramByName("C").isBound());

  // A parameter that left the statement (a section switched off) comes back without a value:
  // no stale value from an earlier filter is bound by accident.
  query.setSql({"SELECT * FROM R WHERE A = ::A AND B = :B"});
  query.setSql({"SELECT * FROM R WHERE A = :A AND B = :B"});
  EXPECT_FALSE(query.paramByName("A").isBound());
  EXPECT_EQ(query.paramByName("B").value(), db::Variant(2.5));
  // B still has 2.5, but A lost its value when it left the statement, so opening is refused until
  // A is set again.
  EXPECT_THROW(query.open(), db::Error);
}

TEST_F(QueryStatement, SqlTextUsesCrLfAndSplitsAnyLineBreak) {
  // Both kinds of line break are split, and the one at the end adds no empty fourth line. Joining
  // again puts CR LF between lines and none after the last.
  query.setSqlText("SELECT 1\r\nFROM DUAL\nWHERE 1 = 1\r\n");
  EXPECT_EQ(query.sql(), (std::vector<std::string>{"SELECT 1", "FROM DUAL", "WHERE 1 = 1"}));
  EXPECT_EQ(query.sqlText(), "SELECT 1\r\nFROM DUAL\r\nWHERE 1 = 1");
  query.clearSql();
  EXPECT_TRUE(query.sql().empty());
}

TEST_F(QueryStatement, ExecuteRunsTheStatementAndReportsRowsAffected) {
  query.setSql({"BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;"});
  query.paramByName("empresa").setAsFloat(7);
  EXPECT_EQ(query.execute(), 1);
  EXPECT_EQ(query.rowsAffected(), 1);
  ASSERT_EQ(connection.statements.size(), 1u);
  EXPECT_EQ(connection.statements[0].params[0].second, db::Variant(7.0));
}

TEST_F(QueryStatement, AnUnknownDatabaseOrAFailingStatementLeavesTheQueryClosed) {
  // The test sets up no database under this name, so the query has nothing to run on.
  db::Query other("Outra_Base");
  other.setSql({"SELECT 1 FROM DUAL"});
  EXPECT_THROW(other.open(), db::Error);
  EXPECT_FALSE(other.active());

  connection.failWith = "ORA-00942: table or view does not exist";
  try {
    query.open();
    FAIL();
  } catch (const db::Error& e) {
    // The text from the connection arrives without the 'MainTable: ' prefix that the query puts on
    // its own errors.
    EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist");  // kept intact
  }
  EXPECT_FALSE(query.active());
  // A failed open must not leave the query counted among the open datasets.
  EXPECT_EQ(database.datasetCount(), 0);
}

}  // namespace

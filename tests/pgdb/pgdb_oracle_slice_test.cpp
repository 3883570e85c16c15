// The slice of Oracle the library speaks, on the server: column names and types, binds, literals,
// NULL ordering and error texts (the expressions both backends share are in
// backends_catalogue_test.cpp).
#include "PgServerFixture.h"
#include "pgdb/PgResultSet.h"

namespace {

using pgdbtest::PgServerTest;

class OracleSliceTest : public PgServerTest {
protected:
  void SetUp() override {
    PgServerTest::SetUp();
    // The base class may have skipped the test, and that does not stop this function.
    if (IsSkipped()) return;
    // The tests depend on this shape: five columns for the prepared statement test, and an unnamed
    // primary key, which PostgreSQL calls pessoa_pkey, for the ORA-00001 text.
    server->admin().executeNative(
        "CREATE TABLE kovra.pessoa (id numeric PRIMARY KEY, nome varchar(60), nascimento oracle.date, obs text, "
        "foto bytea); GRANT ALL ON kovra.pessoa TO PUBLIC");
  }
  // Gives NULL a text of its own, so that a NULL and an empty string cannot be mistaken for each
  // other in a comparison.
  std::string text(const std::string& sql, db::ParamList params = {}) {
    db::Variant v = value(sql, std::move(params));
    if (v.isNull()) return "<null>";
    if (v.type() == db::VariantType::DateTime) return v.toDateTime().format("dd/mm/yyyy hh:nn:ss");
    return v.toString();
  }
};

TEST_F(OracleSliceTest, ServerOnlyExpressions) {
  // NULL || NULL stays NULL; package functions named without parentheses keep Oracle's column name.
  EXPECT_EQ(text("SELECT NULL || NULL FROM DUAL"), "<null>");
  // (The stand-in types this column as a number.)
  EXPECT_EQ(text("SELECT SYSDATE + INTERVAL '2' HOUR FROM DUAL"), "14/03/2024 12:30:00");
  auto rows = session->query({"SELECT kovra.pkg_kovra.get_EMPRESA FROM DUAL", {}});
  EXPECT_EQ(rows->columns()[0].name, "KOVRA.PKG_KOVRA.GET_EMPRESA");
}

TEST_F(OracleSliceTest, ColumnsHaveOracleNamesAndTypes) {
  session->execute(
      {"INSERT INTO KOVRA.PESSOA (ID, NOME, NASCIMENTO, OBS) VALUES (1, 'Ana', SYSDATE, 'longo')",
       {}});
  auto rows = session->query(
      {"SELECT p.id, p.nome, p.nascimento, p.obs, SYSDATE, USER, p.nome \"Nome\" FROM kovra.pessoa p",
       {}});
  const auto& cols = rows->columns();
  // The loop below indexes two arrays of seven entries by column number, so any other count has to
  // stop the test here.
  ASSERT_EQ(cols.size(), 7u);
  // Unquoted names come back in upper case although the query writes them in lower case; the
  // quoted alias keeps its own spelling.
  const char* names[] = {"ID", "NOME", "NASCIMENTO", "OBS", "SYSDATE", "USER", "Nome"};
  // The types follow the table's declarations: numeric reads as Float, varchar as String, text as
  // Memo and oracle.date as DateTime.
  const db::FieldType types[] = {
      db::FieldType::Float,    db::FieldType::String, db::FieldType::DateTime, db::FieldType::Memo,
      db::FieldType::DateTime, db::FieldType::String, db::FieldType::String};
  for (std::size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].name, names[i]);
    EXPECT_EQ(cols[i].type, types[i]) << cols[i].name;
  }
  ASSERT_TRUE(rows->next());
  EXPECT_DOUBLE_EQ(rows->cell(2).real, pgdbtest::serverNow().days());
}

TEST_F(OracleSliceTest, BindsEmptyTextAsNullAndKeepsLiteralsWhole) {
  // Covers both ways to write empty text, a bound value for nome and the literal '' for obs; the
  // count is 1 only if both were stored as NULL.
  session->execute({"INSERT INTO kovra.pessoa (id, nome, obs) VALUES (:id, :nome, '')",
                    {{"id", 1.0}, {"nome", ""}}});
  EXPECT_EQ(value("SELECT COUNT(*) FROM kovra.pessoa WHERE nome IS NULL AND obs IS NULL").toInt(),
            1);
  EXPECT_EQ(value("SELECT NVL(:v, 'vazio') FROM DUAL", {{"v", ""}}).toString(), "vazio");
  // Words and markers inside literals and comments are left alone.
  session->execute(
      {"UPDATE kovra.pessoa SET nome = 'SYSDATE :id USER || /' /* :nome */ WHERE id = :id",
       {{"id", 1}}});
  EXPECT_EQ(value("SELECT nome FROM kovra.pessoa").toString(), "SYSDATE :id USER || /");
  // Oracle lets DELETE go without FROM, while PostgreSQL's own grammar requires it, so the
  // statement has to be adapted on the way.
  session->execute({"DELETE kovra.pessoa WHERE id = :id", {{"id", 1}}});
  EXPECT_EQ(value("SELECT COUNT(*) FROM kovra.pessoa").toInt(), 0);
}

TEST_F(OracleSliceTest, NullsSortLastAscendingAndFirstDescending) {
  session->executeScript(
      "INSERT INTO kovra.pessoa (id, nome) VALUES (1, 'b');"
      "INSERT INTO kovra.pessoa (id, nome) VALUES (2, NULL);"
      "INSERT INTO kovra.pessoa (id, nome) VALUES (3, 'a');");
  // Joins the ids in the order they arrive. The names are b, NULL and a for ids 1, 2 and 3, so
  // ascending gives a, b, NULL, or "312", and descending gives NULL, b, a, or "213".
  auto order = [&](const char* direction) {
    std::string out;
    auto rows =
        session->query({std::string("SELECT id FROM kovra.pessoa ORDER BY nome ") + direction, {}});
    while (rows->next()) out += std::to_string(int(rows->cell(0).real));
    return out;
  };
  EXPECT_EQ(order("ASC"), "312");
  EXPECT_EQ(order("DESC"), "213");
}

TEST_F(OracleSliceTest, DatesBlobsAndNumbersRoundTrip) {
  const db::DateTime when = db::DateTime::fromCivil({1990, 7, 21, 8, 15, 30, 0});
  // The length is passed because the first byte is zero and a plain C string would end there. The
  // literal is split because B is also a hex digit and would be read as part of the \xff escape.
  const std::string bytes(
      "\x00\x01\xff"
      "BM",
      5);
  session->execute({"INSERT INTO kovra.pessoa (id, nascimento, foto) VALUES (:id, :d, :f)",
                    {{"id", 2.5}, {"d", when}, {"f", db::Blob{bytes}}}});
  auto rows = session->query({"SELECT id, nascimento, foto FROM kovra.pessoa", {}});
  ASSERT_TRUE(rows->next());
  EXPECT_DOUBLE_EQ(rows->cell(0).real, 2.5);
  EXPECT_DOUBLE_EQ(rows->cell(1).real, when.days());
  EXPECT_EQ(rows->cell(2).bytes, bytes);
}

// A statement prepared by its earlier runs still runs after its table changed shape, inside a
// transaction or not, and reads the new shape.
TEST_F(OracleSliceTest, APreparedStatementFollowsItsTableChanges) {
  // The same statement object serves all the runs, so its SQL text stays identical while the table
  // changes underneath.
  const db::Statement select{"SELECT * FROM kovra.pessoa WHERE id = :id", {{"id", 1.0}}};
  session->execute({"INSERT INTO kovra.pessoa (id, nome) VALUES (1, 'Ana')", {}});
  std::size_t columns = 5;
  for (bool inTransaction : {false, true}) {
    // Repeated runs give the session the chance to prepare the statement before the table changes.
    for (int run = 0; run < 3; ++run) EXPECT_EQ(session->query(select)->columns().size(), columns);
    // The column is added over the admin connection, so the session under test is not told of it.
    // The counter is raised first: the first pass adds extra6 and expects 6 columns, the second
    // adds extra7 and expects 7.
    server->admin().executeNative("ALTER TABLE kovra.pessoa ADD COLUMN extra" +
                                  std::to_string(++columns) + " numeric");
    // In PostgreSQL an error aborts the open transaction, so on the second pass the stale
    // statement cannot be handled by just letting it fail and running it again.
    if (inTransaction) session->startTransaction();
    auto rows = session->query(select);
    ASSERT_EQ(rows->columns().size(), columns);
    EXPECT_EQ(rows->columns().back().name, "EXTRA" + std::to_string(columns));
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->cell(1).bytes, "Ana");
    // The result is released before the transaction it was read in ends.
    rows.reset();
    // Ends the second pass's transaction; the first pass gets here without having started one.
    session->commit();
  }
}

// The server's text of a date, as the rows carry it, read as a day number.
TEST(PgResultSetTest, ReadsTheServersDateTexts) {
  struct Case {
    const char* text;
    db::CivilTime expected;
  } cases[] = {
      {"2024-03-14 10:30:00", {2024, 3, 14, 10, 30, 0, 0}},
      {"2024-03-14", {2024, 3, 14, 0, 0, 0, 0}},
      {"1899-12-30 00:00:00", {1899, 12, 30, 0, 0, 0, 0}},
      {"2024-02-29 23:59:59.25", {2024, 2, 29, 23, 59, 59, 250}},
      {"2024-03-14 10:30:00.125", {2024, 3, 14, 10, 30, 0, 125}},
      {"2024-03-14 10:30:00+00", {2024, 3, 14, 10, 30, 0, 0}},
  };
  // The fraction is read as a decimal and not as a count of milliseconds: .25 must give 250. A
  // text without a time means midnight, and the +00 suffix leaves the time as written.
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(pgdb::PgResultSet::dayNumber(c.text),
                     db::DateTime::fromCivil(c.expected).days())
        << c.text;
}

TEST_F(OracleSliceTest, ErrorsReadLikeOracle) {
  // This row makes the first case a duplicate and gives the queries on the table something to
  // read.
  session->execute({"INSERT INTO kovra.pessoa (id) VALUES (1)", {}});
  struct Case {
    const char* sql;
    const char* prefix;
  } cases[] = {
      {"INSERT INTO kovra.pessoa (id) VALUES (1)",
       "ORA-00001: unique constraint (KOVRA.PESSOA_PKEY) violated"},
      {"SELECT * FROM kovra.nao_existe", "ORA-00942: table or view does not exist"},
      {"SELECT nao_existe FROM kovra.pessoa", "ORA-00904: \"NAO_EXISTE\": invalid identifier"},
      {"SELECT 1/0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
      {"INSERT INTO kovra.pessoa (nome) VALUES ('x')",
       "ORA-01400: cannot insert NULL into (\"KOVRA\".\"PESSOA\".\"ID\")"},
      {"INSERT INTO kovra.pessoa (id, nome) VALUES (9, :nome)",
       "ORA-01008: not all variables bound"},
  };
  for (const auto& c : cases) {
    // No parameters are passed, which is what leaves :nome unbound in the last case.
    const std::string message = failure(c.sql);
    // Just the start of the message is compared, so further text after it is accepted; substr also
    // copes with a message shorter than the prefix.
    EXPECT_EQ(message.substr(0, std::string(c.prefix).size()), c.prefix) << message;
  }
}

}  // namespace

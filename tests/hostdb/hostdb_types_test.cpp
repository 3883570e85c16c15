// What a query hands back: column names as Oracle gives them, types by declared column type and
// by expression, bind markers bound by name, and the statement cache.
#include "HostDbFixture.h"

namespace {

using hostdbtest::HostDbTest;

// Reads the columns without calling next(), so names and types must already be known before a row
// is fetched. The vector is returned by value because the temporary result set dies with the
// return statement.
std::vector<db::ColumnInfo> columnsOf(hostdb::HostSession& s, const std::string& sql) {
  return s.query({sql, {}})->columns();
}

TEST_F(HostDbTest, ColumnTypesFollowDeclarationsAndExpressions) {
  // The photo is null, so the Blob type expected below cannot come from the stored value; it has
  // to follow the column's declaration.
  session->execute({"insert into kovra.pessoa values (1, 'Ana', sysdate, 'longo', null)", {}});
  struct Expect {
    const char* name;
    db::FieldType type;
  };
  // The first five entries are p.* in column order, the rest follow the select list. A date plus a
  // number stays a date, while a date minus a date is a number of days, hence Float for DIAS. MAX
  // keeps the type of its argument, COUNT is numeric, and a bare NULL counts as text.
  const std::vector<Expect> expected = {{"ID", db::FieldType::Float},
                                        {"NOME", db::FieldType::String},
                                        {"NASCIMENTO", db::FieldType::DateTime},
                                        {"OBS", db::FieldType::Memo},
                                        {"FOTO", db::FieldType::Blob},
                                        {"HOJE", db::FieldType::DateTime},
                                        {"AMANHA", db::FieldType::DateTime},
                                        {"DIAS", db::FieldType::Float},
                                        {"HORA", db::FieldType::String},
                                        {"N", db::FieldType::Float},
                                        {"ULTIMO", db::FieldType::DateTime},
                                        {"QUANDO", db::FieldType::DateTime},
                                        {"NADA", db::FieldType::String}};
  const auto cols = columnsOf(
      *session,
      "select p.*, trunc(sysdate) hoje, p.nascimento + 1 amanha, sysdate - p.nascimento dias, "
      "to_char(sysdate, 'HH24') hora, count(1) over () n, max(p.nascimento) over () ultimo, "
      "nvl(p.nascimento, sysdate) quando, null nada from kovra.pessoa p");
  // This must stop the test on a mismatch, since the loop below uses the index of one list to read
  // the other.
  ASSERT_EQ(cols.size(), expected.size());
  for (std::size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].name, expected[i].name);
    EXPECT_EQ(cols[i].type, expected[i].type) << cols[i].name;
  }
}

TEST_F(HostDbTest, DateColumnsStayDatesThroughWrappingSelects) {
  // The search dialogs wrap the caller's statement; an empty result must still be typed.
  for (
      const char* sql :
      {"SELECT * FROM (select sysdate data, 'x' texto from dual where 1 = 0)",
       "SELECT T.*  FROM (select trunc(sysdate) data, 'x' texto from dual) T ",
       "select * from (select * from (select sysdate - interval '1' hour data, rpad(' ', 2) texto from dual))"}) {
    // The dates in these statements are expressions with no declared column behind them, so the
    // type has to be carried outward from sysdate or trunc through one or two levels of select *.
    // The first statement returns no row, which rules out typing by looking at a value.
    const auto cols = columnsOf(*session, sql);
    ASSERT_EQ(cols.size(), 2u) << sql;
    EXPECT_EQ(cols[0].name, "DATA");
    EXPECT_EQ(cols[0].type, db::FieldType::DateTime) << sql;
    EXPECT_EQ(cols[1].type, db::FieldType::String) << sql;
  }
}

TEST_F(HostDbTest, ColumnNamesAreUpperCaseUnlessQuoted) {
  const auto cols =
      columnsOf(*session,
                "select id, nome apelido, 1 \"Código\", sysdate, count(1), nome as \"Nome\" "
                "from kovra.pessoa group by id, nome");
  // Three naming rules meet here: a plain column or unquoted alias is folded to upper case, a
  // quoted alias keeps its case and accent, and an expression without an alias is named by its own
  // text in upper case.
  ASSERT_EQ(cols.size(), 6u);
  EXPECT_EQ(cols[0].name, "ID");
  EXPECT_EQ(cols[1].name, "APELIDO");
  EXPECT_EQ(cols[2].name, "Código");
  EXPECT_EQ(cols[3].name, "SYSDATE");
  EXPECT_EQ(cols[3].type, db::FieldType::DateTime);
  EXPECT_EQ(cols[4].name, "COUNT(1)");
  EXPECT_EQ(cols[5].name, "Nome");
}

TEST_F(HostDbTest, CellsOfEachKind) {
  // The parameter names differ in case from their markers on purpose. The blob starts with a zero
  // byte, so its length is passed explicitly; built from the bare literal, the string would end at
  // once and be empty.
  session->execute({"insert into kovra.pessoa values (:id, :nome, :nasc, :obs, :foto)",
                    {{"ID", db::Variant(7)},
                     {"nome", db::Variant("José")},
                     {"Nasc", db::Variant(hostdbtest::at(2000, 2, 29, 6))},
                     {"obs", db::Variant(std::string(5000, 'x'))},
                     {"foto", db::Variant(db::Blob{std::string("\0\1\2", 3)})}}});
  auto rs =
      session->query({"select id, nome, nascimento, obs, foto, null vazio from kovra.pessoa", {}});
  ASSERT_TRUE(rs->next());
  // The id was bound as the integer 7, yet the cell is a Float, in line with the type reported for
  // a NUMBER column.
  EXPECT_EQ(rs->cell(0).kind, db::CellView::Kind::Float);
  EXPECT_EQ(rs->cell(0).real, 7.0);
  EXPECT_EQ(rs->cell(1).bytes, "José");
  // The quarter-day fraction of the bound date survives storage, and 29 February 2000 is a real
  // leap day.
  EXPECT_EQ(hostdbtest::dateText(rs->cell(2).real), "29/02/2000 06:00:00");
  EXPECT_EQ(rs->cell(3).bytes.size(), 5000u);
  EXPECT_EQ(rs->cell(4).kind, db::CellView::Kind::Blob);
  EXPECT_EQ(rs->cell(4).bytes, std::string_view("\0\1\2", 3));
  EXPECT_EQ(rs->cell(5).kind, db::CellView::Kind::Null);
  EXPECT_FALSE(rs->next());
}

TEST_F(HostDbTest, BindMarkersAreBoundByNameWithoutRegardToCase) {
  // The parameters are listed in the opposite order to the markers, so binding by position would
  // put 'a' into the id.
  session->execute({"insert into kovra.pessoa (id, nome) values (:ID, :Nome)",
                    {{"nome", db::Variant("a")}, {"id", db::Variant(1)}}});
  // One parameter fills both occurrences of :id, and 1.0 must compare equal to the stored 1.
  EXPECT_EQ(
      text("select nome from kovra.pessoa where id = :id and :id = 1", {{"ID", db::Variant(1.0)}}),
      "a");
  // A marker inside a literal or a comment is no marker.
  EXPECT_EQ(text("select ':x' /* :y */ from dual"), ":x");
  const std::string error = failure("select nome from kovra.pessoa where id = :id and nome = :nome",
                                    {{"id", db::Variant(1)}});
  // Searching backwards from position 0 makes this a prefix test, so further text may follow the
  // message. The marker is reported in upper case though the statement writes it in lower case.
  EXPECT_EQ(error.rfind("ORA-01008: not all variables bound (:NOME)", 0), 0u) << error;
}

TEST_F(HostDbTest, StatementCacheServesRepeatedAndConcurrentUses) {
  session->execute({"insert into kovra.pessoa (id, nome) values (1, 'a')", {}});
  session->execute({"insert into kovra.pessoa (id, nome) values (2, 'b')", {}});
  const std::string sql = "select nome from kovra.pessoa where id >= :id order by id";
  // Two open cursors of the same text each get their own prepared statement.
  auto first = session->query({sql, {{"id", db::Variant(1)}}});
  auto second = session->query({sql, {{"id", db::Variant(2)}}});
  // The steps of the two cursors are interleaved: a shared statement would let the second cursor's
  // binding of 2 or its next() disturb the first, which must still stand on row 'a' and then move
  // to 'b'.
  ASSERT_TRUE(first->next());
  ASSERT_TRUE(second->next());
  EXPECT_EQ(first->cell(0).bytes, "a");
  EXPECT_EQ(second->cell(0).bytes, "b");
  ASSERT_TRUE(first->next());
  EXPECT_EQ(first->cell(0).bytes, "b");
  EXPECT_FALSE(second->next());
  // Both cursors are released first, so the repeated runs below can take up their statements; a
  // binding left over from the first cursor would return 'a' instead of 'b'.
  first.reset();
  second.reset();
  // Reused after release, with fresh bindings.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(text(sql, {{"id", db::Variant(2)}}), "b");
  // A cursor outliving its session fails cleanly instead of reading freed memory.
  auto survivor = session->query({sql, {{"id", db::Variant(1)}}});
  session.reset();
  // Only the first call after the session is gone throws; the next one reports the end of the
  // rows, so a loop that catches the error still terminates.
  EXPECT_THROW(survivor->next(), db::Error);
  EXPECT_FALSE(survivor->next());
}

TEST_F(HostDbTest, PackageFunctionsInExpressions) {
  // The functions are added to the host while the session is already open, and the statements
  // below must find them without a reconnect.
  host->procedures().addFunction(
      "KOVRA.PKG_KOVRA.GET_EMPRESA", {},
      [](hostdb::HostSession& s, const hostdb::CallArguments&) {
        // Falls back to 1 until the session has a value for EMPRESA, which is why the same
        // function gives 1 and then 7 below.
        return s.packageValue("EMPRESA").isNull() ? db::Variant(1) : s.packageValue("EMPRESA");
      },
      db::FieldType::Float);
  host->procedures().addFunction(
      "KOVRA.SO_NUMERO", {"P_TEXTO"},
      [](hostdb::HostSession&, const hostdb::CallArguments& a) {
        std::string digits;
        // Arguments are read by position. The cast keeps a negative char, as in accented text,
        // from being passed to isdigit, where it would be undefined behaviour.
        for (char c : a[0].toString())
          if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        return db::Variant(digits);
      },
      db::FieldType::String);
  // Registered without a result type and returning null, so that the NVL below has to supply its
  // 0.
  host->procedures().addFunction(
      "KOVRA.PKG_KOVRA.GET_NO_INSERT", {},
      [](hostdb::HostSession&, const hostdb::CallArguments&) { return db::Variant(); });
  // Called without parentheses and in mixed case; the call after the package value changes uses
  // empty parentheses and lower case, and both must reach the same function.
  EXPECT_EQ(text("select KOVRA.PKG_KOVRA.Get_Empresa EMPRESA from dual"), "1");
  session->setPackageValue("EMPRESA", db::Variant(7));
  EXPECT_EQ(text("select kovra.pkg_kovra.get_empresa() from dual"), "7");
  // The bound text has 18 characters, so substr up to 20 leaves it whole, and dropping the two
  // dots, the slash and the hyphen leaves 14 digits.
  EXPECT_EQ(text("select KOVRA.SO_NUMERO(substr(:cgc, 1, 20)) cnpj from dual",
                 {{"cgc", db::Variant("12.345.678/0001-95")}}),
            "12345678000195");
  EXPECT_EQ(text("SELECT NVL(kovra.pkg_kovra.get_NO_INSERT,0) NO_INSERT from DUAL"), "0");
  auto cols = columnsOf(*session,
                        "select kovra.pkg_kovra.get_empresa e, kovra.so_numero('a1') n from dual");
  EXPECT_EQ(cols[0].type, db::FieldType::Float);
  EXPECT_EQ(cols[1].type, db::FieldType::String);
  // A function's own error reaches the caller as it was raised.
  host->procedures().addFunction(
      "KOVRA.FALHA", {}, [](hostdb::HostSession&, const hostdb::CallArguments&) -> db::Variant {
        throw db::Error("ORA-20005: falhou");
      });
  // The prefix test shows that nothing is put in front of the function's own message.
  EXPECT_EQ(failure("select kovra.falha from dual").rfind("ORA-20005: falhou", 0), 0u);
}

TEST_F(HostDbTest, SqlErrorsReadLikeOracleAndNameTheStatement) {
  std::string e = failure("select * from kovra.nao_existe");
  EXPECT_EQ(e.rfind("ORA-00942", 0), 0u) << e;
  EXPECT_NE(e.find("select * from kovra.nao_existe"), std::string::npos) << e;
  // SQLite may take an unknown double-quoted name for a string literal, in which case this query
  // would return text rather than fail. The quotes are therefore the point of the case.
  e = failure("select \"NAO_EXISTE\" from kovra.pessoa");
  EXPECT_EQ(e.rfind("ORA-00904", 0), 0u) << e;
  session->execute({"insert into kovra.pessoa (id) values (1)", {}});
  // The id repeats the row inserted just above, so the second insert breaks the key.
  e = failure("insert into kovra.pessoa (id) values (1)");
  EXPECT_EQ(e.rfind("ORA-00001", 0), 0u) << e;
  e = failure("selec 1 from dual");
  EXPECT_EQ(e.rfind("ORA-00900", 0), 0u) << e;
}

TEST_F(HostDbTest, SessionsHaveTheirOwnUserAndPackageState) {
  auto other = host->connect("Bruno");
  EXPECT_EQ(text("select user from dual"), "ANA");
  EXPECT_EQ(other->queryValue({"select user from dual", {}}).toString(), "BRUNO");
  // The value is set under an upper-case name and read back in lower case, while the other session
  // of the same host must still see null.
  session->setPackageValue("KOVRA.PKG_KOVRA.EMPRESA", db::Variant(3));
  EXPECT_EQ(session->packageValue("kovra.pkg_kovra.empresa").toInt(), 3);
  EXPECT_TRUE(other->packageValue("KOVRA.PKG_KOVRA.EMPRESA").isNull());
}

TEST_F(HostDbTest, TransactionsCommitAndRollBack) {
  session->startTransaction();
  EXPECT_TRUE(session->inTransaction());
  session->execute({"insert into kovra.pessoa (id) values (1)", {}});
  // The second insert goes to another schema, so the rollback has to cover both in one
  // transaction. Counts cannot be negative, so a sum of 0 proves that both tables are empty.
  session->execute({"insert into kovra_mat.evento (texto) values ('x')", {}});
  session->rollback();
  EXPECT_FALSE(session->inTransaction());
  EXPECT_EQ(count("kovra.pessoa") + count("kovra_mat.evento"), 0);
  session->startTransaction();
  session->execute({"insert into kovra.pessoa (id) values (1)", {}});
  session->commit();
  // The check runs in a second session, because the writing session would see its own row even
  // without a commit.
  auto other = host->connect("BRUNO");
  EXPECT_EQ(other->queryValue({"select count(*) from kovra.pessoa", {}}).toInt(), 1);
  // Outside a transaction each statement commits on its own.
  session->execute({"delete kovra.pessoa where id = 1", {}});
  EXPECT_EQ(other->queryValue({"select count(*) from kovra.pessoa", {}}).toInt(), 0);
}

}  // namespace

namespace {

using hostdbtest::HostDbTest;

// Oracle's NVL takes the type of its first argument: the log viewer's key column is text even
// when the numeric key fills it.
TEST_F(HostDbTest, NvlOfTextAndNumberIsText) {
  host->executeNative(
      "CREATE TABLE KOVRA_MAT.REGISTRO (CHAVE NUMBER, CHAVE_CARACTER VARCHAR2(40))");
  session->execute({"insert into kovra_mat.registro values (1234, null)", {}});
  session->execute({"insert into kovra_mat.registro values (null, '03/05/2024')", {}});
  // The qualifier in l.chave matters: a bare chave in ORDER BY would mean the select alias, the
  // text key, and not the numeric column. The row with the null number then sorts first.
  auto rs = session->query(
      {"select nvl(l.chave_caracter, l.chave) chave from kovra_mat.registro l order by l.chave desc",
       {}});
  EXPECT_EQ(rs->columns()[0].type, db::FieldType::String);
  std::vector<std::string> keys;
  while (rs->next()) {
    // Checked on each row, since a key filled from the number could arrive as a numeric cell even
    // under a column typed as text.
    EXPECT_EQ(rs->cell(0).kind, db::CellView::Kind::Text);
    keys.emplace_back(rs->cell(0).bytes);
  }
  // Descending, the NULL key comes first, as in Oracle.
  EXPECT_EQ(keys, (std::vector<std::string>{"03/05/2024", "1234"}));
}

}  // namespace

namespace {

using hostdbtest::HostDbTest;

// A date-time before 30/12/1899 reads the same through the library's DateTime and the stand-in's
// date functions, whichever side wrote it, and date arithmetic crosses 30/12/1899.
TEST_F(HostDbTest, DateTimesBefore1899ReadTheSameOnBothSides) {
  // Row 1 gets its date from the library's DateTime and row 2 from to_date, then each is read back
  // through both to_char and toDateTime, giving the four pairings of writer and reader.
  const db::DateTime noon1850 = db::DateTime::fromCivil({1850, 1, 1, 12});
  session->execute(
      {"insert into kovra.pessoa (id, nascimento) values (1, :d)", {{"d", db::Variant(noon1850)}}});
  session->execute(
      {"insert into kovra.pessoa (id, nascimento) values (2, to_date('01/01/1850 12:00', 'DD/MM/YYYY HH24:MI'))",
       {}});
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    const db::ParamList key = {{"id", db::Variant(int64_t(id))}};
    EXPECT_EQ(
        text("select to_char(nascimento, 'DD/MM/YYYY HH24:MI') from kovra.pessoa where id = :id",
             key),
        "01/01/1850 12:00");
    EXPECT_EQ(value("select nascimento from kovra.pessoa where id = :id", key)
                  .toDateTime()
                  .format("dd/mm/yyyy hh:nn"),
              "01/01/1850 12:00");
    // One hour is 1/24 of a day. With integer division the fraction would be 0 and the time would
    // stay at 12:00.
    EXPECT_EQ(value("select nascimento + 1/24 from kovra.pessoa where id = :id", key)
                  .toDateTime()
                  .format("dd/mm/yyyy hh:nn"),
              "01/01/1850 13:00");
  }
  // Half a day after 18:00 on the 29th is 06:00 on the 30th, so the sum goes from before day zero
  // to after it.
  EXPECT_EQ(
      text(
          "select to_char(to_date('29/12/1899 18:00', 'DD/MM/YYYY HH24:MI') + 0.5, 'DD/MM/YYYY HH24:MI') from dual"),
      "30/12/1899 06:00");
}

// Dates outside the years 1 to 9999 are an error in every date function, as in Oracle, never a
// wrapped-around year.
TEST_F(HostDbTest, DatesOutsideTheYearsOneTo9999AreRefused) {
  // The amounts overshoot in both directions: 1e7 days is over 27,000 years back, and 12 * 8000
  // months is 8,000 years ahead, past 9999 from a present-day clock. The last case leaves the
  // range by a single day.
  for (const char* expression :
       {"to_char(sysdate + 1e300)", "to_char(sysdate + 1e300, 'DD/MM/YYYY')",
        "trunc(sysdate + 1e300, 'MM')", "last_day(sysdate - 1e7)", "add_months(sysdate, 1e300)",
        "add_months(sysdate, 12 * 8000)", "next_day(sysdate + 2958000, 1)",
        "months_between(sysdate + 1e300, sysdate)",
        "to_char(to_date('31/12/9999', 'DD/MM/YYYY') + 1, 'DD/MM/YYYY')"}) {
    const std::string e = failure(std::string("select ") + expression + " v from dual");
    // The text is cut one digit short of a full code, so it accepts each code from ORA-01840 to
    // ORA-01849.
    EXPECT_NE(e.find("ORA-0184"), std::string::npos) << expression << ": " << e;
  }
  // Plain arithmetic leaves the range too: the value cannot be read as a date.
  EXPECT_THROW(value("select sysdate + 1e300 v from dual").toDateTime().toString(), db::Error);
}

}  // namespace

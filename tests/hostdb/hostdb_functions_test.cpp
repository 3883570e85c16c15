// The Oracle functions and expressions of the stand-in, evaluated by the engine at a fixed server
// clock (Thursday 14/03/2024 10:30:00).
#include "HostDbFixture.h"

namespace {

using hostdbtest::HostDbTest;

// Checks that SQL written in Oracle's dialect gives Oracle's results on a database engine that is
// SQLite underneath. Single expressions are pairs of SQL and expected text, wrapped in a select
// from dual and compared as text. The other tests send whole statements through the shared
// session, use the host for native SQL that goes round the rewriting, and read error messages
// through failure(). Expected dates follow from the fixture's fixed clock; the period test moves
// that clock itself halfway through.
struct ExpressionCase {
  const char* expression;
  const char* expected;  // dates as dd/mm/yyyy hh24:mi:ss
};

// GoogleTest builds a new fixture for each parameter, so no case sees what another one left
// behind.
class ExpressionTest : public HostDbTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionTest, Evaluates) {
  EXPECT_EQ(text(std::string("select ") + GetParam().expression + " v from dual"),
            GetParam().expected)
      << GetParam().expression;
}

// NEXT_DAY gives a day strictly after its argument: from Thursday 14/03 day 7 is 16/03, and minus
// 6 that is Sunday 10/03, but from Saturday 16/03 it is 23/03. It keeps the time of day, hence the
// TRUNC around it. ADD_MONTHS cuts to the target month's length, 31/01/2024 to 29/02, and moves a
// month's last day to a last day, 28/02/2023 to 31/03. The year 1900 was no leap year and 2000
// was. The 7.5 minutes must come out as exactly 10:37:30, although day fractions are not exact in
// binary.
INSTANTIATE_TEST_SUITE_P(
    Dates, ExpressionTest,
    ::testing::Values(
        ExpressionCase{"sysdate", "14/03/2024 10:30:00"},
        ExpressionCase{"trunc(sysdate)", "14/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(SYSDATE - 1)", "13/03/2024 00:00:00"},
        ExpressionCase{"SYSDATE - INTERVAL '1' HOUR", "14/03/2024 09:30:00"},
        ExpressionCase{"SYSDATE + INTERVAL '1' HOUR", "14/03/2024 11:30:00"},
        ExpressionCase{"(sysdate + (1/24/60) *15)", "14/03/2024 10:45:00"},
        ExpressionCase{"(sysdate + (1/24/60) *7.5)", "14/03/2024 10:37:30"},
        // Day 7 is Saturday: this week runs from Sunday 10/03 to Saturday 16/03.
        ExpressionCase{"TRUNC(NEXT_DAY(SYSDATE, 7)) - 6", "10/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(NEXT_DAY(SYSDATE, 7))", "16/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(NEXT_DAY(SYSDATE-7, 7))", "09/03/2024 00:00:00"},
        ExpressionCase{"NEXT_DAY(TO_DATE('16/03/2024', 'DD/MM/YYYY'), 7)", "23/03/2024 00:00:00"},
        ExpressionCase{"NEXT_DAY(TO_DATE('14/03/2024', 'DD/MM/YYYY'), 'SEGUNDA')",
                       "18/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(SYSDATE, 'MM')", "01/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(LAST_DAY(SYSDATE))", "31/03/2024 00:00:00"},
        ExpressionCase{"TRUNC(ADD_MONTHS(SYSDATE,-1), 'MM')", "01/02/2024 00:00:00"},
        ExpressionCase{"TRUNC(LAST_DAY(ADD_MONTHS(SYSDATE, - 1)))", "29/02/2024 00:00:00"},
        // Month ends and leap years.
        ExpressionCase{"LAST_DAY(TO_DATE('10/02/2023', 'DD/MM/YYYY'))", "28/02/2023 00:00:00"},
        ExpressionCase{"LAST_DAY(TO_DATE('10/02/1900 13:00', 'DD/MM/YYYY HH24:MI'))",
                       "28/02/1900 13:00:00"},
        ExpressionCase{"LAST_DAY(TO_DATE('01/02/2000', 'DD/MM/YYYY'))", "29/02/2000 00:00:00"},
        ExpressionCase{"ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1)", "29/02/2024 00:00:00"},
        ExpressionCase{"ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 12)",
                       "28/02/2025 00:00:00"},
        ExpressionCase{"ADD_MONTHS(TO_DATE('28/02/2023', 'DD/MM/YYYY'), 1)", "31/03/2023 00:00:00"},
        ExpressionCase{"ADD_MONTHS(TO_DATE('15/01/2024', 'DD/MM/YYYY'), -1)",
                       "15/12/2023 00:00:00"},
        ExpressionCase{"ADD_MONTHS(TO_DATE('31/12/2023', 'DD/MM/YYYY'), 2)", "29/02/2024 00:00:00"},
        // TO_DATE is lenient about separators, as the filter builder's masks rely on.
        ExpressionCase{"TO_DATE('01/01/2024', 'DD-MM-YYYY')", "01/01/2024 00:00:00"},
        ExpressionCase{"TO_DATE('2024-05-03 14:05:09', 'YYYY-MM-DD HH24:MI:SS')",
                       "03/05/2024 14:05:09"},
        ExpressionCase{"TO_DATE('03/05/2024')", "03/05/2024 00:00:00"}));

// In the URL the second colon is character 12, so the host part ends at 11 and the port starts at
// 13. A negative start makes INSTR search backwards: the last colon of 'a:b:c' is at 4. SUBSTR
// treats position 0 as 1, counts characters and not bytes, and gives NULL past the end. Operators
// of equal rank go left to right, so 1+2||'x' is 3x, while 6/2 is worked out before it is joined
// to 'a'. In (1||2) + 3 the text 12 becomes a number again, giving 15. MOD takes the sign of its
// first argument.
INSTANTIATE_TEST_SUITE_P(
    TextsAndNumbers, ExpressionTest,
    ::testing::Values(
        ExpressionCase{"TO_CHAR(SYSDATE - INTERVAL '1' HOUR, 'HH24:MI')", "09:30"},
        ExpressionCase{"TO_CHAR(SYSDATE, 'dd/mm/yyyy')", "14/03/2024"},
        ExpressionCase{"TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS')", "2024-03-14 10:30:00"},
        ExpressionCase{"TO_CHAR(SYSDATE, 'DD/MM/YYYY HH:MI AM')", "14/03/2024 10:30 AM"},
        ExpressionCase{"TO_CHAR(SYSDATE, 'D DY MON')", "5 QUI MAR"},
        ExpressionCase{"TO_CHAR(SYSDATE)", "14/03/2024 10:30:00"},
        ExpressionCase{"TO_CHAR(1234.5, 'FM9990D00')", "1234.50"},
        ExpressionCase{"TO_CHAR(0.5)", ".5"},
        // Oracle divides as decimals.
        ExpressionCase{"7/2", "3.5"}, ExpressionCase{"1/24*24", "1"},
        ExpressionCase{"MOD(-7, 3)", "-1"}, ExpressionCase{"NVL(NULL, 'x')", "x"},
        ExpressionCase{"NVL('', 'vazio')", "vazio"},
        ExpressionCase{"DECODE('P', 'P', 'Stored Procedure', 'R', 'API REST', '-')",
                       "Stored Procedure"},
        ExpressionCase{"DECODE('X', 'P', 'Stored Procedure', '-')", "-"},
        ExpressionCase{"'url' || NULL || '/x'", "url/x"}, ExpressionCase{"'a' || 1.5", "a1.5"},
        // || ranks with + and -, below * and /.
        ExpressionCase{"'a'||6/2", "a3"}, ExpressionCase{"1+2||'x'", "3x"},
        ExpressionCase{"'n' || -2*3 || 'm'", "n-6m"}, ExpressionCase{"(1||2) + 3", "15"},
        ExpressionCase{"REPLACE('abcb', 'b', '')", "ac"},
        ExpressionCase{"REPLACE('abcb', 'b')", "ac"},
        ExpressionCase{"REPLACE('abc', '', 'x')", "abc"},
        ExpressionCase{"REPLACE('abcb', 'b', 'xy')", "axycxy"},
        // Four-argument INSTR, and SUBSTR as the API client reads host and port.
        ExpressionCase{"INSTR('http://host:8080', ':', 1, 2)", "12"},
        ExpressionCase{"INSTR('a:b:c', ':', -1, 1)", "4"},
        ExpressionCase{"INSTR('a:b', ':', 1, 2)", "0"},
        ExpressionCase{"SUBSTR('http://host:8080', 1, INSTR('http://host:8080', ':', 1, 2) - 1)",
                       "http://host"},
        ExpressionCase{"SUBSTR('http://host:8080', INSTR('http://host:8080', ':', 1, 2) + 1)",
                       "8080"},
        ExpressionCase{"SUBSTR('abcdef', 0, 2)", "ab"},
        ExpressionCase{"SUBSTR('ação', 2, 2)", "çã"}, ExpressionCase{"SUBSTR('abc', 5)", "<null>"},
        ExpressionCase{"UPPER('ação e pé')", "AÇÃO E PÉ"},
        ExpressionCase{"LOWER('ÇÃO ÉÊ Ü')", "ção éê ü"},
        ExpressionCase{"RPAD(' ', 5) || '|'", "     |"}, ExpressionCase{"LPAD('7', 3, '0')", "007"},
        ExpressionCase{"TO_NUMBER('12,5')", "12.5"}));

TEST_F(HostDbTest, LikeIsCaseSensitive) {
  // SQLite's own LIKE ignores the case of ASCII letters and would count 1 here.
  EXPECT_EQ(text("select count(*) from dual where 'Abc' like 'a%'"), "0");
  EXPECT_EQ(text("select count(*) from dual where 'Abc' like 'A%'"), "1");
  // SQLite's built-in upper changes only ASCII letters and would leave the ç small, so the pattern
  // would not match.
  EXPECT_EQ(text("select count(*) from dual where UPPER('ação') like 'AÇ%'"), "1");
}

TEST_F(HostDbTest, EmptyTextIsStoredAsNull) {
  // The empty text arrives once as a bound value and once as a literal, as either way could miss
  // the change to NULL. The bind is named in capitals while the statement uses small letters, so
  // names must match whatever their case.
  session->execute(
      {"insert into kovra.pessoa (id, nome) values (1, :nome)", {{"NOME", db::Variant("")}}});
  session->execute({"insert into kovra.pessoa (id, nome) values (2, '')", {}});
  EXPECT_EQ(text("select count(*) from kovra.pessoa where nome is null"), "2");
  // The literal '' is NULL too, and a comparison with NULL is never true, so even the two rows
  // just counted are not found.
  EXPECT_EQ(text("select count(*) from kovra.pessoa where nome = ''"), "0");
  // An empty text written natively into the files still reads as NULL.
  host->executeNative("INSERT INTO KOVRA.PESSOA (ID, NOME) VALUES (3, '')");
  EXPECT_EQ(text("select nome from kovra.pessoa where id = 3"), "<null>");
}

TEST_F(HostDbTest, ErrorsOfFunctionsReadLikeOracle) {
  EXPECT_NE(failure("select to_date('31/02/2024', 'DD/MM/YYYY') from dual").find("ORA-01839"),
            std::string::npos);
  EXPECT_NE(failure("select to_date('01/13/2024', 'DD/MM/YYYY') from dual").find("ORA-01843"),
            std::string::npos);
  EXPECT_NE(failure("select to_number('abc') from dual").find("ORA-01722"), std::string::npos);
  EXPECT_NE(failure("select next_day(sysdate, 9) from dual").find("ORA-01846"), std::string::npos);
  EXPECT_NE(failure("select instr('a', 'a', 1, 0) from dual").find("ORA-01428"), std::string::npos);
}

// Oracle puts NULLs last in ascending and first in descending order (the console's sort by
// ID_JOB lists resources without a job after the others).
TEST_F(HostDbTest, NullsSortLastAscendingAndFirstDescending) {
  host->executeNative("INSERT INTO KOVRA.PESSOA (ID, NOME) VALUES (1, 'b'), (2, NULL), (3, 'a')");
  // Writes the ids one after another in row order, so "312" means rows 3, 1, 2; this is clear only
  // while ids have one digit. A number may arrive as a float or as an integer cell, so the cell's
  // kind decides which field is read.
  auto ids = [&](const std::string& sql) {
    std::string out;
    auto rs = session->query({sql, {}});
    while (rs->next())
      out +=
          std::to_string(rs->cell(0).kind == db::CellView::Kind::Float ? int(rs->cell(0).real)
                                                                       : int(rs->cell(0).integer));
    return out;
  };
  // The names are b, NULL and a, so ascending order is a, b, NULL. SQLite ranks NULL below every
  // value and would give 231 by itself.
  EXPECT_EQ(ids("select id from kovra.pessoa order by nome"), "312");
  EXPECT_EQ(ids("select id from kovra.pessoa order by nome asc, id"), "312");
  EXPECT_EQ(ids("select id from kovra.pessoa order by nome desc"), "213");
  // An explicit NULLS FIRST must win over the default added for an ascending sort.
  EXPECT_EQ(ids("select id from kovra.pessoa order by nome nulls first"), "231");
  // The inner sort names its column by position, which must still work once NULLs are placed; the
  // outer sort alone decides the result.
  EXPECT_EQ(ids("select id from (select id, nome from kovra.pessoa order by 2 desc) order by id"),
            "123");
  // A sort inside an IN subquery has no effect on the result but must still be accepted.
  EXPECT_EQ(
      ids("select id from kovra.pessoa where id in (select id from kovra.pessoa order by nome) order by 1 desc"),
      "321");
}

// A statement nested deeper than any real one is refused with a clear error instead of
// exhausting the stack of the rewrite (or of the block parser).
TEST_F(HostDbTest, StatementsNestedTooDeeplyAreRefused) {
  // Builds the opening text repeated, a 1, then the closing text repeated; nested("(", ")", 2)
  // gives ((1)).
  auto nested = [](const std::string& open, const std::string& close, int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    s += "1";
    for (int i = 0; i < levels; ++i) s += close;
    return s;
  };
  // Forty levels must still work, so that the limit is not set too low for real statements.
  EXPECT_EQ(text("select " + nested("(", ")", 40) + " v from dual"), "1");
  // The space keeps two minus signs from starting a comment, and an even number of them leaves 1.
  EXPECT_EQ(text("select " + nested("- ", "", 40) + " v from dual"), "1");
  for (const std::string& sql :
       {"select " + nested("(", ")", 20000) + " v from dual",
        "select " + nested("(", ")", 120) + " v from dual",  // past SQLite's parser
        "select " + nested("- ", "", 20000) + " v from dual",
        "select " + nested("-(", ")", 150) + " v from dual",
        "begin " + nested("begin ", " end;", 20000) + " end;"}) {
    const std::string e = failure(sql);
    // Only the start of the message is fixed, and the cut to 200 characters keeps a failed check
    // from printing a huge text.
    EXPECT_EQ(e.rfind("ORA-00900: invalid SQL statement (nested ", 0), 0u) << e.substr(0, 200);
  }
}

// The log viewer's period bounds, in one statement as the window sends it.
TEST_F(HostDbTest, PeriodBoundsOfTheLogViewer) {
  const char* sql =
      "SELECT TRUNC(SYSDATE) HOJE, SYSDATE - INTERVAL '1' HOUR HOJE_DATETIME_INICIAL,\n"
      "       SYSDATE + INTERVAL '1' HOUR HOJE_DATETIME_FINAL, TRUNC(SYSDATE - 1) ONTEM,\n"
      "       TRUNC(NEXT_DAY(SYSDATE, 7)) - 6 ESTA_SEMANA_INICIAL, TRUNC(NEXT_DAY(SYSDATE, 7)) ESTA_SEMANA_FINAL,\n"
      "       TRUNC(NEXT_DAY(SYSDATE-7, 7)) - 6 SEMANA_PASSADA_INICIAL, TRUNC(NEXT_DAY(SYSDATE-7, 7)) SEMANA_PASSADA_FINAL,\n"
      "       TRUNC(SYSDATE, 'MM') ESTE_MES_INICIAL, TRUNC(LAST_DAY(SYSDATE)) ESTE_MES_FINAL,\n"
      "       TRUNC(ADD_MONTHS(SYSDATE,-1), 'MM') MES_PASSADO_INICIAL,\n"
      "       TRUNC(LAST_DAY(ADD_MONTHS(SYSDATE, - 1))) MES_PASSADO_FINAL,\n"
      "       TO_CHAR(SYSDATE - INTERVAL '1' HOUR, 'HH24:MI') HORARIO_INICIAL,\n"
      "       TO_CHAR(SYSDATE + INTERVAL '1' HOUR, 'HH24:MI') HORARIO_FINAL\n"
      "  FROM DUAL";
  // Runs the same statement again on each call, so the second call also shows that SYSDATE is read
  // anew for every execution. A failed ASSERT leaves only this lambda, not the test.
  auto check = [&](const std::vector<std::string>& expected) {
    auto rs = session->query({sql, {}});
    ASSERT_TRUE(rs->next());
    ASSERT_EQ(rs->columns().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& col = rs->columns()[i];
      const db::CellView c = rs->cell(static_cast<int>(i));
      // The first twelve columns are dates, held as day numbers in real; the last two come from
      // TO_CHAR and are text.
      if (i < 12) {
        EXPECT_EQ(col.type, db::FieldType::DateTime) << col.name;
        EXPECT_EQ(hostdbtest::dateText(c.real), expected[i]) << col.name;
      } else {
        EXPECT_EQ(col.type, db::FieldType::String) << col.name;
        EXPECT_EQ(std::string(c.bytes), expected[i]) << col.name;
      }
    }
    EXPECT_EQ(rs->columns()[0].name, "HOJE");
    EXPECT_EQ(rs->columns()[13].name, "HORARIO_FINAL");
  };
  // Last week is counted from 14/03 minus 7, Thursday 07/03: the next Saturday is 09/03, and six
  // days earlier is 03/03.
  check({"14/03/2024 00:00:00", "14/03/2024 09:30:00", "14/03/2024 11:30:00", "13/03/2024 00:00:00",
         "10/03/2024 00:00:00", "16/03/2024 00:00:00", "03/03/2024 00:00:00", "09/03/2024 00:00:00",
         "01/03/2024 00:00:00", "31/03/2024 00:00:00", "01/02/2024 00:00:00", "29/02/2024 00:00:00",
         "09:30", "11:30"});
  // On a Saturday the next Saturday is a week ahead: "this week" starts tomorrow.
  host->setFixedNow(hostdbtest::at(2024, 3, 16, 0, 20));
  // At 00:20 one hour back falls on the day before, hence 15/03 23:20. Last week starts from
  // 09/03, itself a Saturday, so NEXT_DAY moves on to 16/03 and the week begins on 10/03.
  check({"16/03/2024 00:00:00", "15/03/2024 23:20:00", "16/03/2024 01:20:00", "15/03/2024 00:00:00",
         "17/03/2024 00:00:00", "23/03/2024 00:00:00", "10/03/2024 00:00:00", "16/03/2024 00:00:00",
         "01/03/2024 00:00:00", "31/03/2024 00:00:00", "01/02/2024 00:00:00", "29/02/2024 00:00:00",
         "23:20", "01:20"});
}

}  // namespace

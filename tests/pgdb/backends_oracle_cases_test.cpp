// Oracle's results for the functions both backends offer, from Oracle's worked examples and
// orafce's regression cases, run as one table on the stand-in and on the server. Dates are
// compared through an explicit format; numbers as numbers; an expected "ORA-nnnnn" is an error
// whose message starts with that code.
#include "BackendFixture.h"

#include "db/QueryValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using pgdbtest::Backend;
using pgdbtest::BackendTest;

struct OracleCase {
  const char* function;
  const char* expression;  // selected FROM DUAL
  const char* expected;    // the value's text, "<null>", or an ORA code
};

// Dates in and out of the table, so that no case depends on a session's date format.
#define D(text) "TO_DATE('" text "', 'YYYY-MM-DD HH24:MI:SS')"
#define SHOW(expr) "TO_CHAR(" expr ", 'YYYY-MM-DD HH24:MI:SS')"

const OracleCase kCases[] = {
    // ADD_MONTHS: the last day of a month goes to the last day; the time stays.
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2003-08-01") ", 3)"), "2003-11-01 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2003-08-01") ", -3)"), "2003-05-01 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2003-08-21") ", -3)"), "2003-05-21 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2003-01-31") ", 1)"), "2003-02-28 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-02-28") ", 1)"), "2008-03-28 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-02-29") ", 1)"), "2008-03-31 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-01-31") ", 12)"), "2009-01-31 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-01-31") ", -12)"), "2007-01-31 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-01-31") ", 95903)"), "9999-12-31 00:00:00"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2003-01-31 01:12:45") ", 1)"), "2003-02-28 01:12:45"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-02-29 12:12:12") ", 1)"), "2008-03-31 12:12:12"},
    {"ADD_MONTHS", SHOW("ADD_MONTHS(" D("2008-01-31") ", 95904)"), "ORA-01841"},
    // LAST_DAY
    {"LAST_DAY", SHOW("LAST_DAY(" D("2003-03-15") ")"), "2003-03-31 00:00:00"},
    {"LAST_DAY", SHOW("LAST_DAY(" D("2003-02-03") ")"), "2003-02-28 00:00:00"},
    {"LAST_DAY", SHOW("LAST_DAY(" D("2004-02-03") ")"), "2004-02-29 00:00:00"},
    {"LAST_DAY", SHOW("LAST_DAY(" D("1900-02-01") ")"), "1900-02-28 00:00:00"},
    {"LAST_DAY", SHOW("LAST_DAY(" D("2000-02-01") ")"), "2000-02-29 00:00:00"},
    {"LAST_DAY", SHOW("LAST_DAY(" D("2003-03-15 11:12:21") ")"), "2003-03-31 11:12:21"},
    // NEXT_DAY, names in the session's language (English until the host's settings run)
    {"NEXT_DAY", SHOW("NEXT_DAY(" D("2003-08-01") ", 'TUESDAY')"), "2003-08-05 00:00:00"},
    {"NEXT_DAY", SHOW("NEXT_DAY(" D("2003-08-06") ", 'WEDNESDAY')"), "2003-08-13 00:00:00"},
    {"NEXT_DAY", SHOW("NEXT_DAY(" D("2003-08-06") ", 'SUNDAY')"), "2003-08-10 00:00:00"},
    {"NEXT_DAY", SHOW("NEXT_DAY(" D("2008-01-01") ", 'sun')"), "2008-01-06 00:00:00"},
    {"NEXT_DAY", SHOW("NEXT_DAY(" D("2003-08-01 11:12:11") ", 'TUESDAY')"), "2003-08-05 11:12:11"},
    // MONTHS_BETWEEN: whole months when the days agree (or both are last days), else a 31-day
    // month's fraction, the time of day included.
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-01-01") ", " D("2003-03-14") ")",
     "-2.41935483870968"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-07-01") ", " D("2003-03-14") ")",
     "3.58064516129032"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-07-02") ", " D("2003-07-02") ")", "0"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-08-02") ", " D("2003-06-02") ")", "2"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2007-02-28") ", " D("2007-04-30") ")", "-2"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2008-01-31") ", " D("2008-02-29") ")", "-1"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2008-02-29") ", " D("2008-03-31") ")", "-1"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2008-02-29") ", " D("2008-04-30") ")", "-2"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("1995-02-02") ", " D("1995-01-01") ")",
     "1.03225806451613"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-07-01 10:11:11") ", " D("2003-03-14 10:12:12") ")",
     "3.5806223864994"},
    {"MONTHS_BETWEEN", "MONTHS_BETWEEN(" D("2003-08-02 10:11:12") ", " D("2003-06-02 10:10:11") ")",
     "2"},
    // TRUNC and ROUND of a date
    {"TRUNC", SHOW("TRUNC(" D("2003-08-22") ", 'YEAR')"), "2003-01-01 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2003-08-22") ", 'Q')"), "2003-07-01 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2003-08-22") ", 'MONTH')"), "2003-08-01 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2003-08-22") ", 'DDD')"), "2003-08-22 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2003-08-22") ", 'DAY')"), "2003-08-17 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2014-05-21 12:13:44") ")"), "2014-05-21 00:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2004-10-19 10:23:54") ", 'HH')"), "2004-10-19 10:00:00"},
    {"TRUNC", SHOW("TRUNC(" D("2004-10-19 10:23:54") ", 'MI')"), "2004-10-19 10:23:00"},
    {"ROUND", SHOW("ROUND(" D("2003-08-22") ", 'YEAR')"), "2004-01-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("2003-08-22") ", 'Q')"), "2003-10-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("2003-08-22") ", 'MONTH')"), "2003-09-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("2003-08-22") ", 'DDD')"), "2003-08-22 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("2003-08-22") ", 'DAY')"), "2003-08-24 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("2014-05-21 12:13:44") ")"), "2014-05-22 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-12-08 05:35:25") ", 'YEAR')"), "1991-01-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-05-08 05:35:25") ", 'Q')"), "1990-04-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-12-08 05:35:25") ", 'MONTH')"), "1990-12-01 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-12-08 05:35:25") ", 'DAY')"), "1990-12-09 00:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-12-08 05:35:25") ", 'HH')"), "1990-12-08 06:00:00"},
    {"ROUND", SHOW("ROUND(" D("1990-12-08 05:35:25") ", 'MI')"), "1990-12-08 05:35:00"},
    // ROUND and TRUNC of a number: halves away from zero; negative places left of the point.
    {"ROUND", "ROUND(15.193, 1)", "15.2"},
    {"ROUND", "ROUND(15.193, -1)", "20"},
    {"ROUND", "ROUND(1.234, 2)", "1.23"},
    {"ROUND", "ROUND(2.5)", "3"},
    {"ROUND", "ROUND(-1.5)", "-2"},
    {"ROUND", "ROUND(1234.5, -2)", "1200"},
    {"TRUNC", "TRUNC(15.79, 1)", "15.7"},
    {"TRUNC", "TRUNC(15.79, -1)", "10"},
    {"TRUNC", "TRUNC(-15.79)", "-15"},
    // INSTR
    {"INSTR", "INSTR('Tech on the net', 'e')", "2"},
    {"INSTR", "INSTR('Tech on the net', 'e', 1, 1)", "2"},
    {"INSTR", "INSTR('Tech on the net', 'e', 1, 2)", "11"},
    {"INSTR", "INSTR('Tech on the net', 'e', 1, 3)", "14"},
    {"INSTR", "INSTR('Tech on the net', 'e', -3, 2)", "2"},
    {"INSTR", "INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
    {"INSTR", "INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
    {"INSTR", "INSTR('abc', NULL)", "<null>"},
    {"INSTR", "INSTR('abc', '')", "<null>"},
    {"INSTR", "INSTR('abc', 'c')", "3"},
    {"INSTR", "INSTR('abc', 'z')", "0"},
    {"INSTR", "INSTR('abcabcabc', 'abca', 2)", "4"},
    {"INSTR", "INSTR('abcabcabc', 'abca', 7)", "0"},
    {"INSTR", "INSTR('abcabcabc', 'abca', -1)", "4"},
    {"INSTR", "INSTR('abcabcabc', 'abca', -9)", "1"},
    {"INSTR", "INSTR('abcabcabc', 'abca', -10)", "0"},
    {"INSTR", "INSTR('abcabcabc', 'abca', 1, 3)", "0"},
    {"INSTR", "INSTR('ab;cdx', ';', 0)", "0"},
    // SUBSTR: position 0 is 1, negative counts from the end, a fraction is cut, nothing is NULL.
    {"SUBSTR", "SUBSTR('This is a test', 6, 2)", "is"},
    {"SUBSTR", "SUBSTR('This is a test', 6)", "is a test"},
    {"SUBSTR", "SUBSTR('TechOnTheNet', -3, 3)", "Net"},
    {"SUBSTR", "SUBSTR('TechOnTheNet', -8, 2)", "On"},
    {"SUBSTR", "SUBSTR('TechOnTheNet', -8, 0)", "<null>"},
    {"SUBSTR", "SUBSTR('TechOnTheNet', -8, -1)", "<null>"},
    {"SUBSTR", "SUBSTR('ABCDEFG', -5, 4)", "CDEF"},
    {"SUBSTR", "SUBSTR('abc', 0, 1)", "a"},
    {"SUBSTR", "SUBSTR('abc', 5)", "<null>"},
    {"SUBSTR", "SUBSTR(1234567, -1)", "7"},
    {"SUBSTR", "SUBSTR('abcdef', 3.6)", "cdef"},
    {"SUBSTR", "SUBSTR('abcdef', 3.5, 3.5)", "cde"},
    // CONCAT and ||: NULL is the empty text, numbers are written as Oracle writes them.
    {"CONCAT", "CONCAT('Tech on', ' the Net')", "Tech on the Net"},
    {"CONCAT", "CONCAT('a', NULL)", "a"},
    {"CONCAT", "CONCAT(NULL, 'b')", "b"},
    {"CONCAT", "CONCAT('a', 2)", "a2"},
    {"CONCAT", "CONCAT(1, 2)", "12"},
    {"CONCAT", "CONCAT(NULL, NULL)", "<null>"},
    {"||", "'a' || NULL", "a"},
    {"||", "1 || 2", "12"},
    {"||", "'a' || 6/2", "a3"},
    {"||", "'a' || 0.5", "a.5"},
    {"||", "1 + 2 || 'x'", "3x"},
    {"||", "'1' || 2 + 10", "22"},
    {"||", "'1' || 2 - 1 || 'x'", "11x"},
    {"||", "LENGTH('ab' || 'c') + 1", "4"},
    {"||", "'x' || (1 + 2)", "x3"},
    // NVL, NVL2
    {"NVL", "NVL('A', 'B')", "A"},
    {"NVL", "NVL(NULL, 'B')", "B"},
    {"NVL", "NVL(1, 2)", "1"},
    {"NVL", "NVL(NULL, 2)", "2"},
    {"NVL2", "NVL2('A', 'B', 'C')", "B"},
    {"NVL2", "NVL2(NULL, 'B', 'C')", "C"},
    {"NVL2", "NVL2('A', NULL, 'C')", "<null>"},
    {"NVL2", "NVL2(1, 2, 3)", "2"},
    {"NVL2", "NVL2(NULL, 2, 3)", "3"},
    // DECODE: NULL matches NULL; the first match wins.
    {"DECODE", "DECODE(1, 1, 100, 2, 200)", "100"},
    {"DECODE", "DECODE(2, 1, 100, 2, 200)", "200"},
    {"DECODE", "DECODE(3, 1, 100, 2, 200)", "<null>"},
    {"DECODE", "DECODE(3, 1, 100, 2, 200, 300)", "300"},
    {"DECODE", "DECODE(NULL, 1, 100, NULL, 200, 300)", "200"},
    {"DECODE", "DECODE('1', '1', 100, '2', 200)", "100"},
    {"DECODE", "DECODE(2, 1, 'ABC', 2, 'DEF')", "DEF"},
    {"DECODE", "DECODE(1, 1, 'one', 2, 'two', 1, 'one-again')", "one"},
    {"DECODE", "DECODE('a', 'a', 'postgres')", "postgres"},
    {"DECODE", "DECODE('c', 'a', 'postgres', 'default value')", "default value"},
    {"DECODE", "DECODE(NULL, 'a', 'postgres', NULL, 'database')", "database"},
    {"DECODE", "DECODE(12.003, 12.001, 214748.365, 999999.9999)", "999999.9999"},
    // TO_CHAR of a number and of a text
    {"TO_CHAR", "TO_CHAR(22)", "22"},
    {"TO_CHAR", "TO_CHAR(-44444)", "-44444"},
    {"TO_CHAR", "TO_CHAR(1234.5678)", "1234.5678"},
    {"TO_CHAR", "TO_CHAR(1234567890.12345)", "1234567890.12345"},
    {"TO_CHAR", "TO_CHAR(4.00)", "4"},
    {"TO_CHAR", "TO_CHAR(4.0010)", "4.001"},
    {"TO_CHAR", "TO_CHAR(0.5)", ".5"},
    {"TO_CHAR", "TO_CHAR(-0.5)", "-.5"},
    {"TO_CHAR", "TO_CHAR('123abc')", "123abc"},
    {"TO_CHAR", "TO_CHAR(NULL)", "<null>"},
    {"TO_CHAR", "TO_CHAR('')", "<null>"},
    {"TO_CHAR", "TO_CHAR(1234.5, '9999.99')", " 1234.50"},
    {"TO_CHAR", "TO_CHAR(1234.5, 'FM9999.99')", "1234.5"},
    {"TO_CHAR", "TO_CHAR(0.5, '0.99')", " 0.50"},
    {"TO_CHAR", "TO_CHAR(" D("2014-04-25 22:13:05") ", 'DD/MM/YYYY HH:MI:SS')",
     "25/04/2014 10:13:05"},
    // TO_DATE: RR's century, the whole input read, years 1 to 9999.
    {"TO_DATE", SHOW("TO_DATE('2014/04/25 10:13', 'YYYY/MM/DD HH:MI')"), "2014-04-25 10:13:00"},
    {"TO_DATE", SHOW("TO_DATE('02/16/09 04:12:12', 'MM/DD/YY HH24:MI:SS')"), "2009-02-16 04:12:12"},
    {"TO_DATE", SHOW("TO_DATE('021609 111213', 'MMDDYY HHMISS')"), "2009-02-16 11:12:13"},
    {"TO_DATE", SHOW("TO_DATE('20020315111212', 'yyyymmddhh12miss')"), "2002-03-15 11:12:12"},
    {"TO_DATE", SHOW("TO_DATE('27-10-98', 'DD-MM-RR')"), "1998-10-27 00:00:00"},
    {"TO_DATE", SHOW("TO_DATE('27-10-17', 'DD-MM-RR')"), "2017-10-27 00:00:00"},
    {"TO_DATE", "TO_DATE('', 'YYYY-MM-DD')", "<null>"},
    {"TO_DATE", "TO_DATE('2014-05-21xyz', 'YYYY-MM-DD')", "ORA-01830"},
    {"TO_DATE", "TO_DATE('01/01/-4000', 'DD/MM/YYYY')", "ORA-01841"},
    {"TO_DATE", "TO_DATE('01/01/0000', 'DD/MM/YYYY')", "ORA-01841"},
    {"TO_DATE", "TO_DATE('32/01/2014', 'DD/MM/YYYY')", "ORA-01847"},
    {"TO_DATE", "TO_DATE('01/13/2014', 'DD/MM/YYYY')", "ORA-01843"},
    {"TO_DATE", "TO_DATE('31/02/2014', 'DD/MM/YYYY')", "ORA-01839"},
    {"TO_DATE", "TO_DATE('01/01/2014 25:00', 'DD/MM/YYYY HH24:MI')", "ORA-01850"},
    // TO_NUMBER
    {"TO_NUMBER", "TO_NUMBER('123')", "123"},
    {"TO_NUMBER", "TO_NUMBER('123.456')", "123.456"},
    {"TO_NUMBER", "TO_NUMBER(123)", "123"},
    {"TO_NUMBER", "TO_NUMBER('1210.73', '9999.99')", "1210.73"},
    {"TO_NUMBER", "TO_NUMBER('abc')", "ORA-01722"},
    // Date arithmetic: date - date is a number of days whatever made the dates.
    {"DATE -", "ROUND(" D("2014-07-17 11:10:15") " - " D("2014-02-01 10:00:00") ", 4)", "166.0488"},
    {"DATE -", "ROUND(" D("2014-07-17 13:14:15") " - " D("2015-02-01 10:00:00") ", 4)",
     "-198.8651"},
    {"DATE -", "TRUNC(" D("2014-07-17 13:14:15") ") - " D("2014-07-16"), "1"},
    {"DATE -", "ADD_MONTHS(" D("2014-07-17") ", 1) - " D("2014-07-17"), "31"},
    {"DATE -", "LAST_DAY(" D("2014-02-17") ") - " D("2014-02-17"), "11"},
    {"DATE -", "NEXT_DAY(" D("2003-08-01") ", 'TUESDAY') - " D("2003-08-01"), "4"},
    {"DATE -", "(" D("2014-07-17") " + 2) - " D("2014-07-17"), "2"},
    {"DATE -", D("2014-07-17") " - TRUNC(" D("2014-07-16 12:00:00") ")", "1"},
    {"DATE +", SHOW(D("2014-01-01") " + 1.5"), "2014-01-02 12:00:00"},
    {"DATE +", SHOW(D("2014-01-01") " - 1.5"), "2013-12-30 12:00:00"},
    // UPPER, LOWER, LPAD, RPAD, REPLACE, MOD, CHR, CAST
    {"UPPER", "UPPER('ação')", "AÇÃO"},
    {"UPPER", "UPPER(NULL)", "<null>"},
    {"LOWER", "LOWER('ÉRICA')", "érica"},
    {"LPAD", "LPAD('Page 1', 15, '*.')", "*.*.*.*.*Page 1"},
    {"LPAD", "LPAD('abcd', 2)", "ab"},
    {"LPAD", "LPAD('x', 3)", "  x"},
    {"LPAD", "LPAD('x', 0)", "<null>"},
    {"LPAD", "LENGTH(LPAD('x', 5000, 'x'))", "4000"},
    {"LPAD", "LENGTH(LPAD('x', 1e9))", "4000"},
    {"RPAD", "RPAD('abc', 6, 'xy')", "abcxyx"},
    {"RPAD", "RPAD('abc', 2)", "ab"},
    {"RPAD", "RPAD('x', 0)", "<null>"},
    {"REPLACE", "REPLACE('JACK and JUE', 'J', 'BL')", "BLACK and BLUE"},
    {"REPLACE", "REPLACE('abc', 'b', '')", "ac"},
    {"REPLACE", "REPLACE('abc', 'b')", "ac"},
    {"REPLACE", "REPLACE('abc', NULL, 'x')", "abc"},
    {"REPLACE", "REPLACE(NULL, 'a', 'b')", "<null>"},
    {"MOD", "MOD(11, 4)", "3"},
    {"MOD", "MOD(-11, 4)", "-3"},
    {"MOD", "MOD(11, 0)", "11"},
    {"MOD", "MOD(11.5, 4)", "3.5"},
    {"CHR", "CHR(67) || CHR(65) || CHR(84)", "CAT"},
    {"CAST", "CAST('12' AS NUMBER)", "12"},
    {"CAST", "CAST('12.5' AS NUMBER) * 2", "25"},
};

#undef D
#undef SHOW

class OracleCasesTest : public BackendTest {
protected:
  // What a case gives: the value's text, "<null>", or the error's message.
  std::string outcome(const std::string& expression) {
    try {
      const db::Variant v = value("SELECT " + expression + " FROM DUAL");
      return v.isNull() ? "<null>" : v.toString();
    } catch (const std::exception& e) {
      return e.what();
    }
  }
};

bool asNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

bool matches(const std::string& got, const std::string& expected) {
  if (expected.rfind("ORA-", 0) == 0) return got.rfind(expected, 0) == 0;
  double a = 0, b = 0;
  if (expected.front() != ' ' && asNumber(got, a) && asNumber(expected, b))
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
  return got == expected;
}

TEST_P(OracleCasesTest, EveryCaseGivesOraclesResult) {
  for (const OracleCase& c : kCases) {
    const std::string got = outcome(c.expression);
    EXPECT_TRUE(matches(got, c.expected))
        << "[" << c.function << "] " << c.expression << "\n  expected: " << c.expected
        << "\n  got:      " << got;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, OracleCasesTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

#pragma once
// The Oracle functions of the stand-in as SQLite functions, registered on every connection of a
// host database. They work on day numbers for dates (see OracleCalendar) and on UTF-8 text.
//
// Under their Oracle names: NVL, NVL2, DECODE, TRUNC, NEXT_DAY, LAST_DAY, ADD_MONTHS,
// MONTHS_BETWEEN, TO_CHAR, TO_DATE, TO_NUMBER, INSTR (3 and 4 arguments), SUBSTR, UPPER, LOWER,
// LPAD, RPAD, CONCAT, MOD, CHR. Oracle rules kept: an empty text result is NULL; SUBSTR position 0
// is 1; UPPER/LOWER know accented letters.
// Internal, written by the rewriter (usable in the DDL of tables and triggers too):
//   ora_sysdate()  the server clock as a day number    ora_user()   the session's user
//   ora_concat(a, b, ...)  Oracle's ||                  ora_call('PKG.FN', args...)  a registered
//   function ora_date_text(d)  a date in the default date format (TO_CHAR of a date without a
//   format)

#include <string>

struct sqlite3;

namespace hostdb {

class HostSession;

class SqlFunctions {
public:
  // `session` answers SYSDATE, USER and package function calls; it must outlive the connection.
  static void install(sqlite3* db, HostSession* session);

  // Oracle's text of a number: no trailing zeros, no leading zero before the decimal point
  // (0.5 -> ".5"), integers without a decimal point.
  static std::string numberText(double value);
};

}  // namespace hostdb

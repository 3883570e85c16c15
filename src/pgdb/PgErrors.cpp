#include "pgdb/PgErrors.h"

#include "db/AsciiText.h"

#include <libpq-fe.h>

namespace pgdb {
namespace {

// substr stops at the end of s, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// Puts a statement on one line for use in a message: line breaks and tabs become blanks, runs of
// blanks shrink to one, and the text is cut after 200 bytes.
std::string shorten(std::string_view statement) {
  std::string s;
  for (char c : statement) s += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  while (s.find("  ") != std::string::npos) s.erase(s.find("  "), 1);
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s.size() > 200 ? s.substr(0, 200) + "..." : s;
}

// libpq returns null for a field the server did not send; that and a missing result both become an
// empty string, so callers test only for empty.
std::string field(const pg_result* r, int code) {
  const char* v = r ? PQresultErrorField(r, code) : nullptr;
  return v ? v : "";
}

// The name of the relation a message talks about: relation "x" -> X.
std::string quoted(std::string_view message) {
  auto a = message.find('"');
  if (a == std::string_view::npos) return {};
  auto b = message.find('"', a + 1);
  if (b == std::string_view::npos) return {};
  return db::AsciiText::upper(message.substr(a + 1, b - a - 1));
}

}  // namespace

// Class 08 holds the connection exceptions. The 57P codes are listed singly because other codes of
// class 57, such as 57014 for a cancelled query, leave the connection usable.
bool PgErrors::isConnectionLost(std::string_view sqlState) {
  return startsWith(sqlState, "08") || sqlState == "57P01" || sqlState == "57P02" ||
         sqlState == "57P03";
}

std::string PgErrors::oracleText(std::string_view state, std::string_view message,
                                 std::string_view constraint, std::string_view statement) {
  if (startsWith(message, "ORA-") || startsWith(message, "PLS-")) return std::string(message);
  const std::string upperConstraint = db::AsciiText::upper(constraint);
  const std::string st = shorten(statement);
  if (state == "23505") return "ORA-00001: unique constraint (" + upperConstraint + ") violated";
  if (state == "23502") return "ORA-01400: cannot insert NULL into (" + upperConstraint + ")";
  if (state == "23503") {
    if (message.find("still referenced") != std::string_view::npos ||
        message.find("update or delete") != std::string_view::npos)
      return "ORA-02292: integrity constraint (" + upperConstraint +
             ") violated - child record found";
    return "ORA-02291: integrity constraint (" + upperConstraint +
           ") violated - parent key not found";
  }
  if (state == "23514") return "ORA-02290: check constraint (" + upperConstraint + ") violated";
  if (state == "55P03")
    return "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
  if (state == "40P01") return "ORA-00060: deadlock detected while waiting for resource";
  if (state == "40001") return "ORA-08177: can't serialize access for this transaction";
  if (state == "22012") return "ORA-01476: divisor is equal to zero";
  if (state == "22001")
    return "ORA-12899: value too large for column (" + std::string(message) + ")";
  // A number with more digits than its column's precision (NUMBER(p, s)).
  if (state == "22003" && message.find("numeric field overflow") != std::string_view::npos)
    return "ORA-01438: value larger than specified precision allowed for this column";
  if (state == "22P02" || state == "22003") return "ORA-01722: invalid number";
  if (state == "22007" || state == "22008")
    return "ORA-01861: literal does not match format string";
  if (state == "42P01") return "ORA-00942: table or view does not exist (" + st + ")";
  if (state == "42703") return "ORA-00904: \"" + quoted(message) + "\": invalid identifier";
  if (state == "42883") return "ORA-00904: " + std::string(message) + " (" + st + ")";
  if (state == "42601")
    return "ORA-00933: SQL command not properly ended (" + std::string(message) + ": " + st + ")";
  if (state == "42501") return "ORA-01031: insufficient privileges (" + std::string(message) + ")";
  if (isConnectionLost(state))
    return "ORA-03113: end-of-file on communication channel (" + std::string(message) + ")";
  return "ORA-00600: internal error code, arguments: [" + std::string(state) + "], [" +
         std::string(message) + "] (" + st + ")";
}

db::Error PgErrors::fromResult(pg_conn* conn, const pg_result* result, std::string_view statement) {
  std::string state = field(result, PG_DIAG_SQLSTATE);
  std::string message = field(result, PG_DIAG_MESSAGE_PRIMARY);
  if (message.empty() && conn) message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (state.empty() && conn && PQstatus(conn) != CONNECTION_OK) state = "08006";
  // What the error is about: SCHEMA.CONSTRAINT, or "SCHEMA"."TABLE"."COLUMN" for a NULL.
  std::string constraint = field(result, PG_DIAG_CONSTRAINT_NAME);
  const std::string schema = field(result, PG_DIAG_SCHEMA_NAME);
  if (state == "23502") {
    auto q = [](std::string_view s) { return "\"" + db::AsciiText::upper(s) + "\""; };
    constraint = q(schema) + "." + q(field(result, PG_DIAG_TABLE_NAME)) + "." +
                 q(field(result, PG_DIAG_COLUMN_NAME));
  } else if (!schema.empty() && !constraint.empty()) {
    constraint = schema + "." + constraint;
  }
  return db::Error(oracleText(state, message, constraint, statement));
}

}  // namespace pgdb

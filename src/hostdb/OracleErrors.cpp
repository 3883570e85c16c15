#include "hostdb/OracleErrors.h"

#include "db/AsciiText.h"
#include "oraclesql/SqlToken.h"

#include <sqlite3.h>

namespace hostdb {

namespace {

// substr clamps the length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Returns the part behind the first p, or the whole text when p does not occur, so a message
// without ": " still appears in full.
std::string after(std::string_view s, std::string_view p) {
  const std::size_t at = s.find(p);
  return at == std::string_view::npos ? std::string(s) : std::string(s.substr(at + p.size()));
}

// Whether a statement is a DELETE: SQLite says only "FOREIGN KEY constraint failed", and what
// a DELETE breaks is a reference to the row it removes.
bool isDelete(std::string_view statement) {
  for (const auto& token : oraclesql::SqlTokenizer::tokenize(statement))
    if (token.significant()) return token.isWord("DELETE");
  return false;
}

}  // namespace

bool OracleErrors::isOracleMessage(std::string_view m) {
  return m.size() > 4 && (startsWith(m, "ORA-") || startsWith(m, "PLS-"));
}

// Turns each run of blanks into one space, also inside quoted literals. A space is only written
// before the next visible character, which drops blanks at both ends. Once the result exceeds 300
// bytes it is cut and "..." is added.
std::string OracleErrors::shorten(std::string_view statement) {
  std::string out;
  bool space = false;
  for (char c : statement) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
    if (out.size() > 300) {
      out += "...";
      break;
    }
  }
  return out;
}

db::Error OracleErrors::fromSqlite(sqlite3* db, int rc, std::string_view statement) {
  // Without a connection there is only the generic text of the code. With one, the message
  // describes its latest call, so this must run before anything else uses the connection.
  return fromMessage(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), statement);
}

db::Error OracleErrors::fromMessage(int rc, std::string_view m, std::string_view statement) {
  if (isOracleMessage(m)) return db::Error(std::string(m));
  const int primary = rc & 0xFF;
  std::string text;
  if (startsWith(m, "no such table: ") || startsWith(m, "no such view: "))
    text = "ORA-00942: table or view does not exist (" + after(m, ": ") + ")";
  else if (startsWith(m, "no such column: ")) {
    // Oracle names an unquoted identifier in upper case.
    const std::string name = db::AsciiText::upper(after(m, ": "));
    text = "ORA-00904: \"" + name + "\": invalid identifier";
  } else if (startsWith(m, "no such function: "))
    text = "ORA-00904: \"" + after(m, ": ") + "\": invalid identifier";
  else if (startsWith(m, "wrong number of arguments to function "))
    text = "ORA-00909: invalid number of arguments (" + after(m, "function ") + ")";
  else if (startsWith(m, "UNIQUE constraint failed: ") || startsWith(m, "PRIMARY KEY"))
    text = "ORA-00001: unique constraint (" + after(m, ": ") + ") violated";
  else if (startsWith(m, "NOT NULL constraint failed: "))
    text = "ORA-01400: cannot insert NULL into (" + after(m, ": ") + ")";
  else if (startsWith(m, "FOREIGN KEY constraint failed"))
    text = isDelete(statement) ? "ORA-02292: integrity constraint violated - child record found"
                               : "ORA-02291: integrity constraint violated - parent key not found";
  else if (startsWith(m, "CHECK constraint failed"))
    text = "ORA-02290: check constraint (" + after(m, ": ") + ") violated";
  else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    text = "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired";
  else if (primary == SQLITE_READONLY)
    text = "ORA-16000: database or pluggable database open for read-only access";
  else if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    text = "ORA-01578: ORACLE data block corrupted (" + std::string(m) + ")";
  else if (primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
    text = "ORA-01115: IO error reading or writing the database (" + std::string(m) + ")";
  else if (primary == SQLITE_TOOBIG) text = "ORA-01401: inserted value too large for column";
  else if (m.find("parser stack overflow") != std::string_view::npos)
    text = "ORA-00900: invalid SQL statement (nested too deeply for the parser)";
  else if (m.find("syntax error") != std::string_view::npos ||
           m.find("incomplete input") != std::string_view::npos)
    text = "ORA-00900: invalid SQL statement (" + std::string(m) + ")";
  else if (primary == SQLITE_CONSTRAINT)
    text = "ORA-02290: check constraint violated (" + std::string(m) + ")";
  else text = "ORA-00600: internal error code, arguments: [" + std::string(m) + "]";
  if (!statement.empty()) text += "\nStatement: " + shorten(statement);
  return db::Error(text);
}

}  // namespace hostdb

#pragma once
// Turns SQLite's failures into errors that read like Oracle's ("ORA-nnnnn: ..."), so that the
// library's error dialog and the host's message function see what they would see on Oracle.

#include "db/Error.h"

#include <string>
#include <string_view>

struct sqlite3;

namespace hostdb {

class OracleErrors {
public:
  // The error of the last failed call on `db` (`rc` its result code) for `statement`. A message
  // that already reads like Oracle's (raised by a host function or a trigger) is kept as it is;
  // SQLite's own messages are translated and name the statement.
  static db::Error fromSqlite(sqlite3* db, int rc, std::string_view statement);
  static db::Error fromMessage(int rc, std::string_view message, std::string_view statement);
  // Whether a message starts with an Oracle error code (ORA-, PLS-).
  static bool isOracleMessage(std::string_view message);
  // A statement shortened for messages.
  static std::string shorten(std::string_view statement);
};

}  // namespace hostdb

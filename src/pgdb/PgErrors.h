#pragma once
// Turns PostgreSQL's failures into errors that read like Oracle's ("ORA-nnnnn: ..."), so the
// library's error dialog and the host's message function see what they would see on Oracle.
// A message raised by our own server code already reads like Oracle's and is kept as it is.

#include "db/Error.h"

#include <string>
#include <string_view>

struct pg_result;
struct pg_conn;

namespace pgdb {

class PgErrors {
public:
  // The error of a failed result (`result` may be null when the call itself failed).
  static db::Error fromResult(pg_conn* conn, const pg_result* result, std::string_view statement);
  // The Oracle text for a SQLSTATE and PostgreSQL's message; `constraint` names what the error is
  // about (SCHEMA.CONSTRAINT, or "SCHEMA"."TABLE"."COLUMN" for a NULL).
  static std::string oracleText(std::string_view state, std::string_view message,
                                std::string_view constraint, std::string_view statement);
  // Whether the connection to the server is gone.
  static bool isConnectionLost(std::string_view sqlState);
};

}  // namespace pgdb

#pragma once
// Sends translated statements ($n markers) with their values to the server for PgSession.
//
// A statement text sent a second time with the same parameter types is prepared once (Parse) and
// from then on only bound and executed, as a prepared-statement loop would. Inside a transaction
// the statement runs inside a savepoint, which gives Oracle's rule that a failing statement undoes
// only itself; the SAVEPOINT, the statement and the RELEASE go to the server in one round trip
// (libpq's pipeline mode, or one multi-statement text when there are no values).

#include "db/Connection.h"
#include "db/DateTime.h"

#include <map>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pgdb {

class PgSender {
public:
  // How the $n values are typed: left to the server, given their own types (numbers as numeric,
  // texts as text) with NULLs left to the server, or with NULLs as text as well. Dates and blobs
  // always go with their types.
  enum class Typing { Untyped, Values, ValuesAndNulls };

  // The values of one statement in libpq's form. Texts point into the statement's parameters
  // (no copy of a long document); numbers and dates are written into `texts`.
  struct Bound {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<unsigned> types;
  };
  // ORA-01008 when a name has no value (names are matched without regard to case).
  static Bound bind(const std::vector<std::string>& names, const db::ParamList& params,
                    Typing typing);
  // A number as the shortest text that reads back to it; a date as the server's timestamp text.
  static std::string numberText(double v);
  static std::string timestampText(db::DateTime t);

  // What a send gave: the statement's result (never null; an error result when it failed), and
  // for guarded sends whether the savepoint is already released (the statement succeeded).
  struct Sent {
    pg_result* result = nullptr;
    bool released = false;
    bool prepared = false;  // it ran as a prepared statement
  };

  // How a query's rows come back: in one result, or one row per result (libpq's single-row
  // mode), where the send returns the first result and leaves the rest on the connection for
  // PQgetResult (a PGRES_SINGLE_TUPLE result means more follow).
  enum class Rows { Whole, OneAtATime };

  explicit PgSender(pg_conn* conn) : conn_(conn) {}

  // Runs the statement on its own (outside a transaction), prepared when it is sent again.
  Sent plain(const std::string& sql, const Bound& values, Rows rows = Rows::Whole);
  // Runs the statement inside the savepoint ic_statement (inside a transaction). When the
  // statement fails, the savepoint is left for the caller to roll back to. Throws when the
  // savepoint itself cannot be taken.
  Sent guarded(const std::string& sql, const Bound& values);
  // Runs the statement unprepared (an unnamed statement), for a retry with other types.
  pg_result* unprepared(const std::string& sql, const Bound& values, Rows rows = Rows::Whole);

  // Forgets the prepared form of one statement (its plan no longer fits) or of all of them
  // (the connection was made again).
  void forget(const std::string& sql, const Bound& values);
  void forgetAll() {
    statements_.clear();
    savepointPrepared_ = false;
  }

private:
  struct Known {
    std::string name;  // the prepared statement's name; empty until it is prepared
    bool seen = false;
  };
  // The statement's entry, keyed by text and parameter types; null for statements without values.
  Known* known(const std::string& sql, const Bound& values);
  std::string newName();
  Sent pipelined(const std::string& sql, const Bound& values, Known* entry);
  Sent multiStatement(const std::string& sql);

  pg_conn* conn_;
  std::map<std::string, Known, std::less<>> statements_;
  unsigned long names_ = 0;
  bool savepointPrepared_ = false;  // ic_savepoint and ic_release exist on the server
};

}  // namespace pgdb

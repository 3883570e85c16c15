#pragma once
// Translates a statement in the slice of Oracle the library speaks into PostgreSQL, token by
// token (string literals, comments and quoted names other than Oracle's upper-case ones are never
// changed). orafce gives Oracle's functions (NVL, TRUNC, TO_CHAR, ADD_MONTHS ...), DUAL and the
// DATE type; the server's schema IC gives decimal division and Oracle's NULL-safe ||. What is
// left is translated here:
//
//   SYSDATE, CURRENT_DATE, SYSTIMESTAMP -> ic.sysdate()        (the server clock, settable)
//   USER                                -> current_user        (column named USER)
//   DELETE table WHERE ...              -> DELETE FROM table WHERE ...
//   ''                                  -> NULL
//   MINUS                               -> EXCEPT
//   "NAME" (upper case)                 -> "name"              (PostgreSQL folds to lower case)
//   schema.package.routine[(args)]      -> schema.package$routine(args)   for routines of the
//                                          server
//   :name                               -> $1, $2 ...          (one number per name)
//   BEGIN proc(args); END;              -> CALL proc(args)     (values bound as $n)
//   BEGIN stmt; ... END;                -> DO $ic$ BEGIN CALL ...; ... END $ic$   with the bind
//                                          values written in as literals (DO takes no parameters)
//   SET ROLE r IDENTIFIED BY "p"        -> SELECT ic.set_role($1, $2)
//
// An unaliased SYSDATE, USER or package function in a select list gets Oracle's column name.

#include "db/Connection.h"
#include "oraclesql/StatementClassifier.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pgdb {

// The server's routines by Oracle name ("KOVRA.PKG_KOVRA.GET_EMPRESA", "KOVRA.SO_NUMERO"):
// 'f' for a function, 'p' for a procedure.
using RoutineCatalog = std::map<std::string, char, std::less<>>;

struct PgStatement {
  using Kind = oraclesql::StatementKind;
  Kind kind = Kind::Other;
  std::string sql;
  std::vector<std::string> binds;        // bind names (upper case) in the order of $1, $2 ...
  std::vector<std::string> quotedNames;  // names the statement quoted with lower case letters
  // Blocks: the procedures called, as written (upper case), with their line and column.
  struct Call {
    std::string name;
    int line = 1;
    int column = 1;
  };
  std::vector<Call> calls;
  std::string role, password;  // SET ROLE
  bool namesLogText = false;   // it names the log's text view (set by PgSession)
};

class PgTranslator {
public:
  // Writes a bind value as a SQL literal (blocks only).
  using LiteralWriter = std::function<std::string(const db::Variant&)>;

  explicit PgTranslator(const RoutineCatalog& routines) : routines_(routines) {}

  // A block gets its bind values (looked up by name without regard to case) written in by
  // `literal`; ORA-01008 when a bind marker has no value. Other statements keep $n markers.
  PgStatement translate(std::string_view sql, const db::ParamList& params,
                        const LiteralWriter& literal) const;

private:
  const RoutineCatalog& routines_;
};

}  // namespace pgdb

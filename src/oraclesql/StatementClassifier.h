#pragma once
// What kind of statement a text is, from its first words, as both host database backends run it.

#include "oraclesql/SqlToken.h"

#include <vector>

namespace oraclesql {

enum class StatementKind {
  Query,     // SELECT, WITH, or a parenthesised query
  Dml,       // INSERT, UPDATE, DELETE, MERGE
  Block,     // an anonymous block: BEGIN ... END; or DECLARE ...
  Call,      // CALL name(args): Oracle's statement that runs one procedure
  SetRole,   // SET ROLE ...
  Commit,    // COMMIT
  Rollback,  // ROLLBACK
  Other      // DDL and everything else
};

class StatementClassifier {
public:
  // Throws db::Error for what no statement may be: a literal or quoted name without its closing
  // quote (ORA-01756, ORA-01740), a statement beginning with ';' (ORA-00911).
  static StatementKind classify(const std::vector<SqlToken>& tokens);
};

}  // namespace oraclesql

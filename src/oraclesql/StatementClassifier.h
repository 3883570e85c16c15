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
  static StatementKind classify(const std::vector<SqlToken>& tokens);
};

}  // namespace oraclesql

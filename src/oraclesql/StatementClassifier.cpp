#include "oraclesql/StatementClassifier.h"

namespace oraclesql {

StatementKind StatementClassifier::classify(const std::vector<SqlToken>& tokens) {
  const SqlToken* first = nullptr;
  const SqlToken* second = nullptr;
  for (const auto& t : tokens) {
    if (!t.significant()) continue;
    if (first) {
      second = &t;
      break;
    }
    first = &t;
  }
  if (!first) return StatementKind::Other;
  if (first->isSymbol("(") || first->isOneOf({"SELECT", "WITH"})) return StatementKind::Query;
  if (first->isOneOf({"INSERT", "UPDATE", "DELETE", "MERGE"})) return StatementKind::Dml;
  if (first->isOneOf({"BEGIN", "DECLARE"})) return StatementKind::Block;
  if (first->isWord("CALL")) return StatementKind::Call;
  if (first->isWord("SET") && second && second->isWord("ROLE")) return StatementKind::SetRole;
  if (first->isWord("COMMIT")) return StatementKind::Commit;
  if (first->isWord("ROLLBACK")) return StatementKind::Rollback;
  return StatementKind::Other;
}

}  // namespace oraclesql

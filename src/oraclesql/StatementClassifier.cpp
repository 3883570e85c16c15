#include "oraclesql/StatementClassifier.h"

#include "db/Error.h"

#include <algorithm>

namespace oraclesql {

namespace {

// A literal or quoted name the text ends inside of: its closing quote is missing (a doubled
// quote inside it is one character, so a closed one holds an even number of quotes).
bool unterminated(const SqlToken& t) {
  if (t.kind != SqlToken::Kind::String && t.kind != SqlToken::Kind::QuotedName) return false;
  const char quote = t.text.front();
  return t.text.size() < 2 || t.text.back() != quote ||
         std::count(t.text.begin(), t.text.end(), quote) % 2 != 0;
}

}  // namespace

StatementKind StatementClassifier::classify(const std::vector<SqlToken>& tokens) {
  for (const auto& t : tokens) {
    if (!unterminated(t)) continue;
    if (t.kind == SqlToken::Kind::String)
      throw db::Error("ORA-01756: quoted string not properly terminated");
    throw db::Error("ORA-01740: missing double quote in identifier");
  }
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
  // A statement cannot begin with the separator of statements (";BEGIN ...").
  if (first->isSymbol(";")) throw db::Error("ORA-00911: invalid character");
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

#pragma once
// Rewrites a statement in the slice of Oracle that the library speaks into SQLite, token by token:
// string literals, quoted names and comments are never changed. What it rewrites:
//
//   SYSDATE, USER                 -> (ora_sysdate()), (ora_user())   (the session's clock and user)
//   INTERVAL 'n' HOUR|MINUTE|SECOND|DAY -> the same span in days, e.g. (1/24.0)
//   DELETE table WHERE ...        -> DELETE FROM table WHERE ...
//   a / b                         -> a *1.0/ b        (Oracle divides as decimals, SQLite as
//   integers) a || b + c || d               -> ora_concat(ora_concat(a, b) + c, d)  (|| ranks with
//   + and -;
//                                    NULL concatenates as empty text)
//   ORDER BY x, y DESC            -> ORDER BY x NULLS LAST, y DESC NULLS FIRST  (Oracle's NULL
//   order)
//   ''                            -> NULL             (Oracle stores an empty text as NULL)
//   GREATEST, LEAST, MINUS        -> max, min, EXCEPT
//   pkg.function[(args)]          -> ora_call('SCHEMA.PKG.FUNCTION', args)  for registered
//   functions
//
// Oracle functions (NVL, TRUNC, TO_CHAR, ...) are SQLite functions of the same name (SqlFunctions).
// Bind markers ":name" stay; the session binds them by name.
//
// It also infers the type of expression columns (a date expression such as TRUNC(SYSDATE) - 6
// is a DATE) and gives an unaliased rewritten expression its Oracle column name
// ("select sysdate from dual" has the column SYSDATE).

#include "db/Connection.h"
#include "db/Error.h"
#include "oraclesql/SqlToken.h"
#include "oraclesql/StatementClassifier.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostdb {

// The tokenizer and the statement classifier are shared with the server backend.
using oraclesql::SqlToken;
using oraclesql::SqlTokenizer;
using oraclesql::StatementKind;

class ProcedureRegistry;

struct RewrittenSql {
  StatementKind kind = StatementKind::Other;
  std::string sql;
  // Output column names (upper case, or as quoted) whose type the rewriter inferred.
  std::vector<std::pair<std::string, db::FieldType>> columnTypes;
  // Names written in double quotes: result columns with these names keep their case.
  std::vector<std::string> quotedNames;
};

class SqlRewriter {
public:
  // `columnType` gives the declared type of a column name (upper case) when the tables agree on
  // it, Unknown otherwise; it types column references inside expressions (MAX(l.data),
  // l.data + 1, NVL(l.chave_caracter, l.chave)).
  using ColumnTypeLookup = std::function<db::FieldType(std::string_view upperName)>;

  SqlRewriter(const ProcedureRegistry& registry, ColumnTypeLookup columnType);

  // Throws db::Error (ORA-00900) for a statement nested deeper than kMaxNesting.
  RewrittenSql rewrite(std::string_view sql) const;

  // Levels of parentheses, CASE and unary signs a statement may nest.
  static constexpr std::size_t kMaxNesting = 200;
  static db::Error nestedTooDeeply();

private:
  struct Context;
  db::FieldType inferExpression(const Context& c, std::size_t first, std::size_t last) const;
  db::FieldType inferPrimary(const Context& c, std::size_t first, std::size_t last) const;
  void rewriteTokens(Context& c) const;
  void rewriteConcatenation(Context& c) const;
  void rewriteOrderBy(Context& c) const;
  void analyseSelectLists(Context& c, RewrittenSql& out) const;

  const ProcedureRegistry& registry_;
  ColumnTypeLookup columnType_;
};

}  // namespace hostdb

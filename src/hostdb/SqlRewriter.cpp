#include "hostdb/SqlRewriter.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/ProcedureRegistry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace hostdb {

namespace {

// Words that end a select item or join clauses; never a function name or an alias.
bool isKeyword(const SqlToken& t) {
  return t.isOneOf({"SELECT", "FROM",     "WHERE",   "AND",    "OR",        "NOT",      "IN",
                    "EXISTS", "ON",       "AS",      "VALUES", "INTO",      "SET",      "WHEN",
                    "THEN",   "ELSE",     "END",     "BY",     "HAVING",    "UNION",    "JOIN",
                    "IS",     "LIKE",     "BETWEEN", "CASE",   "USING",     "ALL",      "ANY",
                    "SOME",   "DISTINCT", "GROUP",   "ORDER",  "INTERSECT", "EXCEPT",   "MINUS",
                    "LEFT",   "RIGHT",    "INNER",   "OUTER",  "FULL",      "CROSS",    "ESCAPE",
                    "ASC",    "DESC",     "NULLS",   "PRIOR",  "UNIQUE",    "RETURNING"});
}

bool isNumberText(const std::string& s) {
  if (s.empty()) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  // The whole text has to be consumed: "1.5" passes, while "1:30" stops at the colon and fails.
  return end && *end == '\0';
}

}  // namespace

struct SqlRewriter::Context {
  std::vector<SqlToken> tokens;
  // An untouched copy, so that a column can be named by the text the caller wrote.
  std::vector<SqlToken> original;
  std::vector<std::size_t> sig;      // indices of significant tokens
  // Symmetric: each end of a pair holds the position of the other, and kNone marks one without a
  // partner. Check for kNone before jumping, as unbalanced statements get this far.
  std::vector<std::size_t> partner;  // matching ( ) and CASE END, in significant positions
  // A closing parenthesis that ends an open level carries the depth of its opening one, so both
  // count as part of the outer level.
  std::vector<int> depth;            // parenthesis depth before each significant token
  std::vector<std::pair<std::size_t, std::string>> aliases;  // added after every other rewrite
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t size() const { return sig.size(); }
  SqlToken& at(std::size_t p) { return tokens[sig[p]]; }
  const SqlToken& at(std::size_t p) const { return tokens[sig[p]]; }
  const SqlToken& orig(std::size_t p) const { return original[sig[p]]; }
  bool symbol(std::size_t p, std::string_view s) const {
    return p < sig.size() && at(p).isSymbol(s);
  }
  bool word(std::size_t p, std::string_view w) const { return p < sig.size() && at(p).isWord(w); }

  // Whether the token at p ends an operand (so a following + or - is binary).
  bool endsOperand(std::size_t p) const {
    const SqlToken& t = at(p);
    switch (t.kind) {
      // END closes a CASE expression and so ends an operand, although it is a keyword. After any
      // other keyword a sign is unary, as in "SELECT -1".
      case SqlToken::Kind::Word: return !isKeyword(t) || t.isWord("END");
      case SqlToken::Kind::QuotedName:
      case SqlToken::Kind::String:
      case SqlToken::Kind::Number:
      case SqlToken::Kind::Bind: return true;
      case SqlToken::Kind::Symbol: return t.text == ")";
      default: return false;
    }
  }

  // The first position of the operand that ends at p.
  std::size_t operandStart(std::size_t p) const {
    const SqlToken& t = at(p);
    std::size_t q = p;
    if (t.isSymbol(")")) {
      q = partner[p];
      if (q == kNone) return p;
      if (q > 0 && at(q - 1).kind == SqlToken::Kind::Word && !isKeyword(at(q - 1))) q = q - 1;
      else return q;
    } else if (t.isWord("END")) {
      return partner[p] == kNone ? p : partner[p];
    } else if (t.kind != SqlToken::Kind::Word && t.kind != SqlToken::Kind::QuotedName) {
      // INTERVAL 'n' HOUR is one operand; so is a literal or bind marker.
      return p;
    }
    if (q >= 2 && at(q).kind == SqlToken::Kind::Word &&
        at(q).isOneOf({"HOUR", "MINUTE", "SECOND", "DAY"}) &&
        at(q - 1).kind == SqlToken::Kind::String && at(q - 2).isWord("INTERVAL"))
      return q - 2;
    while (q >= 2 && at(q - 1).isSymbol(".") &&
           (at(q - 2).kind == SqlToken::Kind::Word || at(q - 2).kind == SqlToken::Kind::QuotedName))
      q -= 2;
    return q;
  }

  // The last position of the operand that starts at p.
  std::size_t operandEnd(std::size_t p) const {
    if (p >= size()) return size() - 1;
    const SqlToken& t = at(p);
    // A sign belongs to the operand behind it. This recurses once for each sign, which is why
    // rewrite counts signs toward the nesting limit.
    if ((t.isSymbol("-") || t.isSymbol("+")) && p + 1 < size()) return operandEnd(p + 1);
    if (t.isSymbol("(") || t.isWord("CASE")) return partner[p] == kNone ? p : partner[p];
    if (t.isWord("INTERVAL") && p + 2 < size() && at(p + 1).kind == SqlToken::Kind::String)
      return p + 2;
    if (t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::QuotedName) {
      // Follows the dots of a qualified name, with "t.*" allowed at its end, and then takes in the
      // argument list if one follows.
      std::size_t q = p;
      while (q + 2 < size() && at(q + 1).isSymbol(".") &&
             (at(q + 2).kind == SqlToken::Kind::Word ||
              at(q + 2).kind == SqlToken::Kind::QuotedName || at(q + 2).isSymbol("*")))
        q += 2;
      if (q + 1 < size() && at(q + 1).isSymbol("(") && partner[q + 1] != kNone)
        return partner[q + 1];
      return q;
    }
    return p;
  }

  // Splits [first, last] at commas on the same level.
  std::vector<std::pair<std::size_t, std::size_t>> splitCommas(std::size_t first,
                                                               std::size_t last) const {
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // An empty range gives no parts at all, so a call without arguments has zero of them and not
    // one empty part.
    if (first > last || first >= size()) return parts;
    std::size_t start = first;
    for (std::size_t p = first; p <= last; ++p) {
      if ((at(p).isSymbol("(") || at(p).isWord("CASE")) && partner[p] != kNone &&
          partner[p] <= last) {
        // Jumping to the partner hides inner commas: "NVL(a, b), c" gives two parts. The loop then
        // steps past the closing token.
        p = partner[p];
        continue;
      }
      if (at(p).isSymbol(",")) {
        parts.emplace_back(start, p - 1);
        start = p + 1;
      }
    }
    // The last part has no comma behind it. After a trailing comma its start lies beyond its end,
    // so callers that read the parts have to test for that.
    parts.emplace_back(start, last);
    return parts;
  }

  // The chain "a.b.c" starting at p: its end position and its name in upper case.
  std::size_t chainEnd(std::size_t p, std::size_t last, std::string* name) const {
    std::size_t q = p;
    if (name) *name = db::AsciiText::upper(at(p).text);
    while (q + 2 <= last && at(q + 1).isSymbol(".") && at(q + 2).kind == SqlToken::Kind::Word) {
      q += 2;
      if (name) *name += "." + db::AsciiText::upper(at(q).text);
    }
    return q;
  }
};

db::Error SqlRewriter::nestedTooDeeply() {
  return db::Error("ORA-00900: invalid SQL statement (nested more than " +
                   std::to_string(kMaxNesting) + " levels deep in parentheses, CASE or signs)");
}

SqlRewriter::SqlRewriter(const ProcedureRegistry& registry, ColumnTypeLookup columnType)
    : registry_(registry), columnType_(std::move(columnType)) {}

RewrittenSql SqlRewriter::rewrite(std::string_view sql) const {
  Context c;
  c.tokens = SqlTokenizer::tokenize(sql);
  c.original = c.tokens;
  for (std::size_t i = 0; i < c.tokens.size(); ++i)
    if (c.tokens[i].significant()) c.sig.push_back(i);
  c.partner.assign(c.sig.size(), Context::kNone);
  c.depth.assign(c.sig.size(), 0);
  std::vector<std::size_t> open;
  int depth = 0;
  // The analysis recurses once per level of parentheses, CASE and unary signs: a statement nested
  // deeper than any real one is refused before it can exhaust the stack.
  std::size_t signs = 0;               // unary signs in a row before the current token
  std::vector<std::size_t> heldSigns;  // the signs before each open level, which nest it further
  std::size_t held = 0;
  for (std::size_t p = 0; p < c.sig.size(); ++p) {
    c.depth[p] = depth;
    const SqlToken& t = c.at(p);
    const bool unary = (t.isSymbol("-") || t.isSymbol("+")) && (p == 0 || !c.endsOperand(p - 1));
    if (t.isSymbol("(") || t.isWord("CASE")) {
      open.push_back(p);
      heldSigns.push_back(signs);
      held += signs;
      if (t.isSymbol("(")) ++depth;
    } else if ((t.isSymbol(")") || t.isWord("END")) && !open.empty()) {
      // CASE closes with END, ( with ); mismatches are left to SQLite's parser.
      const bool paren = t.isSymbol(")");
      if (c.at(open.back()).isSymbol("(") == paren) {
        c.partner[p] = open.back();
        c.partner[open.back()] = p;
        open.pop_back();
        held -= heldSigns.back();
        heldSigns.pop_back();
      }
      if (paren) {
        --depth;
        c.depth[p] = depth;
      }
    }
    signs = unary ? signs + 1 : 0;
    if (open.size() + held + signs > kMaxNesting) throw nestedTooDeeply();
  }

  RewrittenSql out;
  out.kind = oraclesql::StatementClassifier::classify(c.tokens);
  for (const auto& t : c.tokens)
    if (t.kind == SqlToken::Kind::QuotedName)
      out.quotedNames.push_back(SqlTokenizer::unquote(t.text));

  // The analysis and the concatenation pass read the tokens as written, so they run first; the
  // token pass then replaces texts in place.
  if (out.kind == StatementKind::Query || out.kind == StatementKind::Dml ||
      out.kind == StatementKind::Other)
    analyseSelectLists(c, out);
  rewriteConcatenation(c);
  rewriteOrderBy(c);
  rewriteTokens(c);
  for (const auto& [p, alias] : c.aliases) c.at(p).suffix += alias;
  out.sql = SqlTokenizer::join(c.tokens);
  return out;
}

void SqlRewriter::rewriteTokens(Context& c) const {
  const std::size_t n = c.size();
  if (n >= 2 && c.at(0).isWord("DELETE") && !c.at(1).isWord("FROM")) c.at(0).suffix += " FROM";
  for (std::size_t p = 0; p < n; ++p) {
    SqlToken& t = c.at(p);
    const bool afterDot = p > 0 && c.at(p - 1).isSymbol(".");
    const bool beforeParen = c.symbol(p + 1, "(");
    const bool beforeDot = c.symbol(p + 1, ".");
    switch (t.kind) {
      case SqlToken::Kind::String:
        if (t.text == "''") t.text = "NULL";
        break;
      case SqlToken::Kind::Symbol:
        if (t.text == "/") t.prefix += "*1.0";
        break;
      case SqlToken::Kind::Word: {
        if (afterDot) break;
        if (!beforeParen && !beforeDot &&
            (t.isWord("SYSDATE") || t.isWord("CURRENT_DATE") || t.isWord("SYSTIMESTAMP"))) {
          t.text = "(ora_sysdate())";
        } else if (!beforeParen && !beforeDot && t.isWord("USER")) {
          t.text = "(ora_user())";
        } else if (t.isWord("INTERVAL") && p + 2 < n &&
                   c.at(p + 1).kind == SqlToken::Kind::String &&
                   c.at(p + 2).isOneOf({"DAY", "HOUR", "MINUTE", "SECOND"})) {
          const std::string value = SqlTokenizer::unquote(c.at(p + 1).text);
          if (!isNumberText(value)) break;
          const SqlToken& unit = c.at(p + 2);
          const char* divisor = unit.isWord("DAY")      ? "1.0"
                                : unit.isWord("HOUR")   ? "24.0"
                                : unit.isWord("MINUTE") ? "1440.0"
                                                        : "86400.0";
          t.text.clear();
          c.at(p + 1).text = "(" + value + "/" + divisor + ")";
          c.at(p + 2).text.clear();
          p += 2;
        } else if (beforeParen && t.isWord("TO_CHAR") && c.partner[p + 1] != Context::kNone) {
          // TO_CHAR(date) without a format writes the date in the default date format; the
          // SQLite function could not tell a date from a number by its value.
          const auto args = c.splitCommas(p + 2, c.partner[p + 1] - 1);
          if (args.size() == 1 && c.partner[p + 1] > p + 2 &&
              inferExpression(c, args[0].first, args[0].second) == db::FieldType::DateTime)
            t.text = "ora_date_text";
        } else if (beforeParen && t.isWord("GREATEST")) {
          t.text = "max";
        } else if (beforeParen && t.isWord("LEAST")) {
          t.text = "min";
        } else if (!beforeParen && !beforeDot && t.isWord("MINUS")) {
          t.text = "EXCEPT";
        } else if (t.isWord("FETCH") && p + 4 < n && c.at(p + 1).isOneOf({"FIRST", "NEXT"}) &&
                   c.at(p + 2).kind == SqlToken::Kind::Number &&
                   c.at(p + 3).isOneOf({"ROWS", "ROW"}) && c.at(p + 4).isWord("ONLY")) {
          // FETCH FIRST n ROWS ONLY is SQLite's LIMIT n.
          t.text = "LIMIT";
          c.at(p + 1).text.clear();
          c.at(p + 3).text.clear();
          c.at(p + 4).text.clear();
          p += 4;
        } else if (beforeDot) {
          // A registered package function: schema.function or schema.package.function.
          std::string name;
          const std::size_t end = c.chainEnd(p, n - 1, &name);
          if (end == p) break;
          const Routine* fn = registry_.findFunction(name);
          if (!fn) break;
          for (std::size_t q = p + 1; q <= end; ++q) c.at(q).text.clear();
          if (c.symbol(end + 1, "(") && c.partner[end + 1] != Context::kNone) {
            t.text = "ora_call";
            const bool noArgs = c.partner[end + 1] == end + 2;
            c.at(end + 1).text = "('" + name + "'" + (noArgs ? "" : ",");
          } else {
            t.text = "ora_call('" + name + "')";
          }
          p = end;
        }
        break;
      }
      default: break;
    }
  }
}

namespace {

bool isAdditive(const SqlToken& t) {
  return t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("||");
}

}  // namespace

// || has the precedence of + and - (left to right), * and / bind tighter: in the run of terms
// joined by + - || around each ||, "t1 + t2 || t3 - t4 || t5" becomes
// ora_concat(ora_concat(t1 + t2, t3) - t4, t5).
void SqlRewriter::rewriteConcatenation(Context& c) const {
  const std::size_t n = c.size();
  // A binary operator between two operands at the run's level.
  auto binary = [&](std::size_t q) {
    const SqlToken& t = c.at(q);
    if (!(isAdditive(t) || t.isSymbol("*") || t.isSymbol("/"))) return false;
    // Asking for an operand in front leaves out unary signs and the * of "SELECT *" or COUNT(*).
    return q > 0 && c.endsOperand(q - 1);
  };
  std::vector<std::size_t> done;  // first positions of the runs already rewritten
  for (std::size_t p = 1; p + 1 < n; ++p) {
    if (!c.at(p).isSymbol("||")) continue;
    // The run's first position: back over operands and the binary operators between them.
    std::size_t first = c.operandStart(p - 1);
    for (;;) {
      // A sign is taken into the run only when nothing in front of it ends an operand. In "a - b
      // || c" the minus has an operand before it, so it is binary and the walk goes on to a.
      while (first > 0 && (c.at(first - 1).isSymbol("-") || c.at(first - 1).isSymbol("+")) &&
             (first == 1 || !c.endsOperand(first - 2)))
        --first;  // unary signs
      if (first < 2 || !binary(first - 1)) break;
      first = c.operandStart(first - 2);
    }
    if (std::find(done.begin(), done.end(), first) != done.end()) continue;
    done.push_back(first);
    // Along the run: the additive operators at its level and where each term ends.
    std::vector<std::size_t> ops;
    // Now forward from the start: * and / lengthen the current term, while + - and || are recorded
    // as the borders between terms.
    std::size_t q = first;
    std::size_t last = c.operandEnd(q);
    while (last + 2 < n && binary(last + 1)) {
      if (isAdditive(c.at(last + 1))) ops.push_back(last + 1);
      q = last + 2;
      last = c.operandEnd(q);
    }
    // Serves as a border behind the last term, so that ops[k + 1] - 1 is the end of the term after
    // operator k in each round of the loop below.
    ops.push_back(last + 1);  // the end of the run closes the last term
    std::string opens;
    for (std::size_t k = 0; k + 1 < ops.size(); ++k) {
      if (!c.at(ops[k]).isSymbol("||")) continue;
      // Each || wraps everything to its left, so all opening calls gather in front of the run
      // while the closing ones are spread out behind their terms. In "t1 + t2 || t3" the operators
      // stand at 1 and 3: the + is left alone, the || becomes a comma and t3 receives the ")".
      opens += "ora_concat(";
      c.at(ops[k]).text = ",";
      c.at(ops[k + 1] - 1).suffix += ")";
    }
    // Inserted in front of any prefix the first token already has, so that the calls enclose it.
    c.at(first).prefix.insert(0, opens);
  }
}

// Oracle sorts NULLs last in ascending and first in descending order, SQLite the other way: each
// ORDER BY item without NULLS FIRST/LAST gets the one Oracle implies.
void SqlRewriter::rewriteOrderBy(Context& c) const {
  const std::size_t n = c.size();
  for (std::size_t p = 0; p + 2 < n; ++p) {
    if (!c.at(p).isWord("ORDER") || !c.at(p + 1).isWord("BY")) continue;
    const int level = c.depth[p];
    std::size_t last = p + 2;
    for (; last < n; ++last) {
      const SqlToken& t = c.at(last);
      if ((t.isSymbol("(") || t.isWord("CASE")) && c.partner[last] != Context::kNone) {
        last = c.partner[last];
        continue;
      }
      if (t.isSymbol(")") || t.isSymbol(";") || c.depth[last] < level ||
          t.isOneOf({"UNION", "INTERSECT", "EXCEPT", "MINUS", "FOR", "OFFSET", "FETCH", "LIMIT"}))
        break;
    }
    if (last == p + 2) continue;
    for (auto [a, b] : c.splitCommas(p + 2, last - 1)) {
      if (a > b) continue;
      if (b > a && c.at(b - 1).isWord("NULLS")) continue;
      c.at(b).suffix += c.at(b).isWord("DESC") ? " NULLS FIRST" : " NULLS LAST";
    }
    p = last - 1;
  }
}

void SqlRewriter::analyseSelectLists(Context& c, RewrittenSql& out) const {
  const std::size_t n = c.size();
  for (std::size_t s = 0; s < n; ++s) {
    if (!c.at(s).isWord("SELECT")) continue;
    std::size_t first = s + 1;
    while (first < n && c.at(first).isOneOf({"DISTINCT", "ALL", "UNIQUE"})) ++first;
    // The list ends at FROM (or another clause) on the same level, or where the level closes.
    std::size_t last = first;
    const int level = c.depth[s];
    for (; last < n; ++last) {
      const SqlToken& t = c.at(last);
      if (c.depth[last] < level ||
          (t.isSymbol(")") && c.depth[last] == level && c.partner[last] < s))
        break;
      if ((t.isSymbol("(") || t.isWord("CASE")) && c.partner[last] != Context::kNone) {
        last = c.partner[last];
        continue;
      }
      if (c.depth[last] == level && t.isOneOf({"FROM", "INTO", "UNION", "INTERSECT", "EXCEPT",
                                               "MINUS", "WHERE", "GROUP", "ORDER", "HAVING"}))
        break;
    }
    if (last == first) continue;
    for (auto [a, b] : c.splitCommas(first, last - 1)) {
      if (a > b) continue;
      if (c.at(b).isSymbol("*")) continue;
      std::size_t exprEnd = b;
      std::string name;
      bool hasAlias = false;
      const SqlToken& lastTok = c.at(b);
      if (b > a &&
          (lastTok.kind == SqlToken::Kind::QuotedName ||
           (lastTok.kind == SqlToken::Kind::Word && !isKeyword(lastTok))) &&
          !c.at(b - 1).isSymbol(".")) {
        if (c.at(b - 1).isWord("AS")) {
          hasAlias = true;
          exprEnd = b - 2;
        } else if (c.endsOperand(b - 1)) {
          hasAlias = true;
          exprEnd = b - 1;
        }
        if (hasAlias)
          name = lastTok.kind == SqlToken::Kind::QuotedName ? SqlTokenizer::unquote(lastTok.text)
                                                            : db::AsciiText::upper(lastTok.text);
      }
      if (exprEnd < a || exprEnd == Context::kNone) continue;
      std::string chainName;
      const bool plainColumn =
          (c.at(a).kind == SqlToken::Kind::Word || c.at(a).kind == SqlToken::Kind::QuotedName) &&
          c.chainEnd(a, exprEnd, &chainName) == exprEnd && !registry_.findFunction(chainName) &&
          !c.at(exprEnd).isOneOf(
              {"SYSDATE", "USER", "CURRENT_DATE", "SYSTIMESTAMP", "NULL", "ROWNUM"});
      if (!hasAlias) {
        if (plainColumn) {
          const SqlToken& col = c.orig(exprEnd);
          name = col.kind == SqlToken::Kind::QuotedName ? SqlTokenizer::unquote(col.text)
                                                        : db::AsciiText::upper(col.text);
        } else {
          // Oracle names an expression column by its text in upper case, without blanks.
          for (std::size_t p = a; p <= exprEnd; ++p) name += db::AsciiText::upper(c.orig(p).text);
          std::string quoted;
          for (char ch : name) {
            quoted += ch;
            if (ch == '"') quoted += '"';
          }
          c.aliases.emplace_back(exprEnd, " AS \"" + quoted + "\"");
          out.quotedNames.push_back(name);
        }
      }
      const db::FieldType type = inferExpression(c, a, exprEnd);
      if (type == db::FieldType::Unknown) continue;
      const bool known = std::any_of(out.columnTypes.begin(), out.columnTypes.end(),
                                     [&](const auto& e) { return e.first == name; });
      if (!known) out.columnTypes.emplace_back(name, type);
    }
  }
}

db::FieldType SqlRewriter::inferExpression(const Context& c, std::size_t first,
                                           std::size_t last) const {
  using db::FieldType;
  if (first > last || last >= c.size()) return FieldType::Unknown;
  std::vector<std::pair<char, std::pair<std::size_t, std::size_t>>> operands;  // operator, span
  // Gives the first operand an operator too; the loop that combines the types ignores it.
  char pendingOp = '+';
  std::size_t start = first;
  bool multiplicative = false;
  for (std::size_t p = first; p <= last; ++p) {
    const SqlToken& t = c.at(p);
    if ((t.isSymbol("(") || t.isWord("CASE")) && c.partner[p] != Context::kNone &&
        c.partner[p] <= last) {
      p = c.partner[p];
      continue;
    }
    // A concatenation at the top level makes the whole expression text, whatever its operands are.
    // Inside parentheses it is not seen here, because those were jumped over.
    if (t.isSymbol("||")) return FieldType::String;
    // Splits only at binary signs. A leading sign stays with its operand, and inferPrimary strips
    // it.
    if (p > start && (t.isSymbol("+") || t.isSymbol("-")) && c.endsOperand(p - 1)) {
      operands.push_back({pendingOp, {start, p - 1}});
      pendingOp = t.text[0];
      start = p + 1;
    } else if (p > start && (t.isSymbol("*") || t.isSymbol("/"))) {
      multiplicative = true;
    }
  }
  operands.push_back({pendingOp, {start, last}});
  // A single term without * or / goes to inferPrimary. With several operands each span is shorter
  // than the whole, so the recursion ends.
  if (operands.size() == 1 && !multiplicative) return inferPrimary(c, first, last);
  if (multiplicative && operands.size() == 1) return FieldType::Float;
  FieldType result = FieldType::Unknown;
  bool firstOperand = true;
  // Folds the operand types from left to right. For "SYSDATE - hired + 1" with a date column
  // hired: DateTime, then Float as the difference of two dates, and the + 1 leaves it Float.
  for (const auto& [op, span] : operands) {
    FieldType t = inferExpression(c, span.first, span.second);
    if (firstOperand) {
      result = t;
      firstOperand = false;
      continue;
    }
    if (result == FieldType::DateTime && t == FieldType::DateTime && op == '-')
      result = FieldType::Float;
    else if (t == FieldType::DateTime && op == '+') result = FieldType::DateTime;
    else if (result == FieldType::String) result = FieldType::Float;
  }
  return result;
}

db::FieldType SqlRewriter::inferPrimary(const Context& c, std::size_t first,
                                        std::size_t last) const {
  using db::FieldType;
  const SqlToken& t = c.at(first);
  if ((t.isSymbol("-") || t.isSymbol("+")) && first < last) {
    FieldType inner = inferExpression(c, first + 1, last);
    return inner == FieldType::String ? FieldType::Float : inner;
  }
  if (first == last) {
    switch (t.kind) {
      case SqlToken::Kind::String: return t.text == "''" ? FieldType::Unknown : FieldType::String;
      case SqlToken::Kind::Number: return FieldType::Float;
      case SqlToken::Kind::QuotedName: return columnType_(SqlTokenizer::unquote(t.text));
      case SqlToken::Kind::Word:
        if (t.isOneOf({"SYSDATE", "CURRENT_DATE", "SYSTIMESTAMP"})) return FieldType::DateTime;
        if (t.isWord("USER")) return FieldType::String;
        if (t.isWord("ROWNUM")) return FieldType::Float;
        if (t.isWord("NULL")) return FieldType::Unknown;
        return columnType_(db::AsciiText::upper(t.text));
      default: return FieldType::Unknown;
    }
  }
  if (t.isSymbol("(") && c.partner[first] == last) {
    if (c.word(first + 1, "SELECT")) return FieldType::Unknown;
    return inferExpression(c, first + 1, last - 1);
  }
  if (t.isWord("INTERVAL")) return FieldType::Float;
  if (t.isWord("CASE") && c.partner[first] == last) {
    for (std::size_t p = first + 1; p < last; ++p) {
      if ((c.at(p).isSymbol("(") || c.at(p).isWord("CASE")) && c.partner[p] != Context::kNone) {
        p = c.partner[p];
        continue;
      }
      if (!c.at(p).isWord("THEN")) continue;
      std::size_t q = p + 1;
      for (; q < last; ++q) {
        if ((c.at(q).isSymbol("(") || c.at(q).isWord("CASE")) && c.partner[q] != Context::kNone) {
          q = c.partner[q];
          continue;
        }
        if (c.at(q).isOneOf({"WHEN", "ELSE", "END"})) break;
      }
      return inferExpression(c, p + 1, q - 1);
    }
    return FieldType::Unknown;
  }
  if (t.kind != SqlToken::Kind::Word) return FieldType::Unknown;
  std::string name;
  const std::size_t end = c.chainEnd(first, last, &name);
  if (end == last) {
    if (const Routine* fn = registry_.findFunction(name)) return fn->resultType;
    const SqlToken& col = c.at(end);
    return columnType_(db::AsciiText::upper(col.text));
  }
  if (!c.symbol(end + 1, "(") || c.partner[end + 1] == Context::kNone) return FieldType::Unknown;
  // An analytic call "fn(...) OVER (...)" has the type of fn.
  if (const std::size_t close = c.partner[end + 1]; close != last) {
    if (!(c.word(close + 1, "OVER") && c.symbol(close + 2, "(") && c.partner[close + 2] == last))
      return FieldType::Unknown;
    last = close;
  }
  if (const Routine* fn = registry_.findFunction(name)) return fn->resultType;
  const std::string fn = db::AsciiText::upper(c.at(end).text);
  const auto args = c.splitCommas(end + 2, last - 1);
  auto argType = [&](std::size_t i) {
    return i < args.size() && end + 2 <= last - 1
               ? inferExpression(c, args[i].first, args[i].second)
               : FieldType::Unknown;
  };
  static const std::array<const char*, 6> dates = {"TO_DATE",    "LAST_DAY", "NEXT_DAY",
                                                   "ADD_MONTHS", "SYSDATE",  "NEW_TIME"};
  static const std::array<const char*, 19> numbers = {
      "COUNT",  "SUM",     "AVG",   "LENGTH", "INSTR", "TO_NUMBER", "ABS",
      "MOD",    "CEIL",    "FLOOR", "POWER",  "SIGN",  "SQRT",      "MONTHS_BETWEEN",
      "ROWNUM", "LENGTHB", "EXP",   "LN",     "BITAND"};
  static const std::array<const char*, 18> texts = {
      "TO_CHAR", "SUBSTR",    "UPPER",          "LOWER",         "TRIM",    "LTRIM",
      "RTRIM",   "LPAD",      "RPAD",           "REPLACE",       "CONCAT",  "INITCAP",
      "CHR",     "TRANSLATE", "REGEXP_REPLACE", "REGEXP_SUBSTR", "SUBSTRB", "TO_CLOB"};
  for (const char* d : dates)
    if (fn == d) return FieldType::DateTime;
  for (const char* d : numbers)
    if (fn == d) return FieldType::Float;
  for (const char* d : texts)
    if (fn == d) return FieldType::String;
  if (fn == "TRUNC" || fn == "ROUND")
    return argType(0) == FieldType::DateTime ? FieldType::DateTime : FieldType::Float;
  if (fn == "NVL" || fn == "COALESCE" || fn == "GREATEST" || fn == "LEAST" || fn == "MAX" ||
      fn == "MIN") {
    for (std::size_t i = 0; i < args.size(); ++i)
      if (FieldType a = argType(i); a != FieldType::Unknown) return a;
    return FieldType::Unknown;
  }
  if (fn == "NVL2") return argType(1) != FieldType::Unknown ? argType(1) : argType(2);
  if (fn == "DECODE") {
    for (std::size_t i = 2; i < args.size(); i += 2)
      if (FieldType a = argType(i); a != FieldType::Unknown) return a;
    if (args.size() % 2 == 0 && args.size() >= 4) return argType(args.size() - 1);
    return FieldType::Unknown;
  }
  if (fn == "CAST" && args.size() == 1) {
    const auto [a, b] = args[0];
    for (std::size_t p = a; p <= b; ++p) {
      if (!c.at(p).isWord("AS") || p + 1 > b) continue;
      const std::string type = db::AsciiText::upper(c.at(p + 1).text);
      if (type == "DATE" || type == "TIMESTAMP") return FieldType::DateTime;
      if (type.find("CHAR") != std::string::npos) return FieldType::String;
      if (type == "NUMBER" || type == "INTEGER" || type == "FLOAT" || type == "INT")
        return FieldType::Float;
    }
  }
  return FieldType::Unknown;
}

}  // namespace hostdb

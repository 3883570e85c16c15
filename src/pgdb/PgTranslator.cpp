#include "pgdb/PgTranslator.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "oraclesql/SqlToken.h"

namespace pgdb {

using db::AsciiText;
using oraclesql::SqlToken;
using oraclesql::SqlTokenizer;

namespace {

// Words that begin a PL/SQL statement other than a procedure call.
bool beginsOtherStatement(const SqlToken& t) {
  return t.isOneOf({"INSERT",    "UPDATE",  "DELETE", "MERGE",  "COMMIT",  "ROLLBACK", "NULL",
                    "BEGIN",     "END",     "IF",     "ELSIF",  "ELSE",    "LOOP",     "FOR",
                    "WHILE",     "RAISE",   "RETURN", "SELECT", "EXIT",    "DECLARE",  "WITH",
                    "SAVEPOINT", "EXECUTE", "CASE",   "WHEN",   "PERFORM", "CALL"});
}

// The statement's tokens as the passes see them: its significant tokens by position, and the
// positions a pass has already rewritten as a whole (a procedure call, a package routine), which
// the later passes leave alone.
class Tokens {
public:
  explicit Tokens(std::string_view sql) : all_(SqlTokenizer::tokenize(sql)) {
    for (std::size_t i = 0; i < all_.size(); ++i)
      if (all_[i].significant()) sig_.push_back(i);
    taken_.assign(sig_.size(), false);
  }

  std::size_t size() const { return sig_.size(); }
  SqlToken& at(std::size_t p) { return all_[sig_[p]]; }
  const SqlToken& at(std::size_t p) const { return all_[sig_[p]]; }
  const std::vector<SqlToken>& all() const { return all_; }
  bool symbolAt(std::size_t p, std::string_view symbol) const {
    return p < size() && at(p).isSymbol(symbol);
  }
  bool afterDot(std::size_t p) const { return p > 0 && at(p - 1).isSymbol("."); }

  // The chain a.b.c starting at p: its last position, and its name in upper case in `name`.
  std::size_t chain(std::size_t p, std::string& name) const {
    std::size_t q = p;
    name = AsciiText::upper(at(p).text);
    while (q + 2 < size() && at(q + 1).isSymbol(".") && at(q + 2).kind == SqlToken::Kind::Word) {
      q += 2;
      name += "." + AsciiText::upper(at(q).text);
    }
    return q;
  }
  // Writes the chain p..q, when it names a routine of a package, as the server names it:
  // schema.package$routine.
  void writePackageRoutine(std::size_t p, std::size_t q) {
    if (q != p + 4) return;
    at(p + 2).text = AsciiText::lower(at(p + 2).text) + "$" + AsciiText::lower(at(p + 4).text);
    at(p + 3).text.clear();
    at(p + 4).text.clear();
  }

  bool taken(std::size_t p) const { return taken_[p]; }
  void take(std::size_t first, std::size_t last) {
    for (std::size_t p = first; p <= last; ++p) taken_[p] = true;
  }

private:
  std::vector<SqlToken> all_;
  std::vector<std::size_t> sig_;
  std::vector<bool> taken_;
};

// Where the select lists of a statement have an item of one token or chain: an unaliased
// SYSDATE, USER or package function there gets Oracle's column name.
class SelectItems {
public:
  explicit SelectItems(const Tokens& tokens) : tokens_(tokens), starts_(tokens.size(), false) {
    int depth = 0;
    std::vector<int> lists;  // the depths of the select lists being read
    for (std::size_t p = 0; p < tokens.size(); ++p) {
      const SqlToken& t = tokens.at(p);
      if (t.isSymbol("(")) {
        ++depth;
      } else if (t.isSymbol(")")) {
        --depth;
        while (!lists.empty() && lists.back() > depth) lists.pop_back();
      } else if (t.isWord("SELECT")) {
        lists.push_back(depth);
      } else if (t.isOneOf({"FROM", "INTO"}) && !lists.empty() && lists.back() == depth) {
        lists.pop_back();
      } else if (p > 0 && !lists.empty() && lists.back() == depth) {
        const SqlToken& prev = tokens.at(p - 1);
        starts_[p] = prev.isOneOf({"SELECT", "DISTINCT"}) || prev.isSymbol(",");
      }
    }
  }

  // Whether the tokens first..last make a whole item of a select list.
  bool wholeItem(std::size_t first, std::size_t last) const {
    if (!starts_[first]) return false;
    if (last + 1 >= tokens_.size()) return true;
    const SqlToken& next = tokens_.at(last + 1);
    return next.isSymbol(",") || next.isOneOf({"FROM", "INTO"});
  }

private:
  const Tokens& tokens_;
  std::vector<bool> starts_;
};

// A block that only calls one procedure runs as that CALL with its values bound ($n), not
// written into a DO: a long document then travels once, as a value, instead of as a literal
// the server reads three times. One statement is atomic by itself, as the block is. The
// position of the call's ";" for such a block, 0 for any other.
std::size_t singleCallEnd(const Tokens& s) {
  const std::size_t n = s.size();
  if (n < 4 || !s.at(0).isWord("BEGIN") || s.at(1).kind != SqlToken::Kind::Word ||
      beginsOtherStatement(s.at(1)) || s.at(2).isSymbol(":="))
    return 0;
  std::string name;
  std::size_t p = s.chain(1, name) + 1;
  if (s.symbolAt(p, "(")) {
    int open = 0;
    for (; p < n; ++p) {
      if (s.at(p).isSymbol("(")) ++open;
      else if (s.at(p).isSymbol(")") && --open == 0) break;
    }
    ++p;
  }
  const bool ends = p + 1 < n && s.at(p).isSymbol(";") && s.at(p + 1).isWord("END") &&
                    (p + 2 == n || (p + 3 == n && s.at(p + 2).isSymbol(";")));
  return ends ? p : 0;
}

// SET ROLE role [IDENTIFIED BY password]: the role and password travel as values.
void translateSetRole(const Tokens& s, PgStatement& out) {
  auto name = [](const SqlToken& t) {
    return t.kind == SqlToken::Kind::QuotedName ? SqlTokenizer::unquote(t.text) : t.text;
  };
  const std::size_t n = s.size();
  if (n > 2) out.role = AsciiText::upper(name(s.at(2)));
  if (n > 5 && s.at(3).isWord("IDENTIFIED") && s.at(4).isWord("BY")) out.password = name(s.at(5));
  out.sql = "SELECT ic.set_role($1, $2)";
}

// Oracle stores an empty text as NULL: '' is NULL.
void emptyTextsAsNull(Tokens& s) {
  for (std::size_t p = 0; p < s.size(); ++p)
    if (s.at(p).kind == SqlToken::Kind::String && s.at(p).text == "''") s.at(p).text = "NULL";
}

// PostgreSQL folds unquoted names to lower case, Oracle to upper: a quoted upper-case name is
// written in lower case; one with lower-case letters keeps its case and is reported.
void foldQuotedNames(Tokens& s, PgStatement& out) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    SqlToken& t = s.at(p);
    if (t.kind != SqlToken::Kind::QuotedName) continue;
    const std::string name = SqlTokenizer::unquote(t.text);
    if (AsciiText::upper(name) != name) out.quotedNames.push_back(name);
    else if (name.find('"') == std::string::npos) t.text = "\"" + AsciiText::lower(name) + "\"";
  }
}

// :name -> $1, $2 ... (one number per name, without regard to case).
void numberBinds(Tokens& s, PgStatement& out) {
  std::map<std::string, int, std::less<>> numbers;
  for (std::size_t p = 0; p < s.size(); ++p) {
    SqlToken& t = s.at(p);
    if (t.kind != SqlToken::Kind::Bind) continue;
    const std::string name = AsciiText::upper(t.text.substr(1));
    auto [it, added] = numbers.try_emplace(name, int(numbers.size()) + 1);
    if (added) out.binds.push_back(name);
    t.text = "$" + std::to_string(it->second);
  }
}

// :name -> the value as a literal, for a block that runs as DO (which takes no parameters).
void writeBindValues(Tokens& s, const db::ParamList& params,
                     const PgTranslator::LiteralWriter& literal) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    SqlToken& t = s.at(p);
    if (t.kind != SqlToken::Kind::Bind) continue;
    const std::string name = AsciiText::upper(t.text.substr(1));
    const db::Variant* value = nullptr;
    for (const auto& [key, v] : params)
      if (AsciiText::upper(key) == name) value = &v;
    if (!value) throw db::Error("ORA-01008: not all variables bound (:" + name + ")");
    t.text = literal(*value);
  }
}

// Oracle lets a subquery in FROM or JOIN go without a name, PostgreSQL 15 wants one.
void nameDerivedTables(Tokens& s) {
  const std::size_t n = s.size();
  auto opens = [&](std::size_t p) {
    return p > 0 && p + 1 < n && s.at(p - 1).isOneOf({"FROM", "JOIN"}) &&
           s.at(p + 1).isWord("SELECT");
  };
  auto namedAfter = [&](std::size_t p) {
    if (p + 1 >= n) return false;
    const SqlToken& next = s.at(p + 1);
    if (next.kind == SqlToken::Kind::QuotedName) return true;
    return next.kind == SqlToken::Kind::Word &&
           !next.isOneOf({"WHERE",  "ORDER",   "GROUP", "HAVING", "UNION", "MINUS",  "INTERSECT",
                          "EXCEPT", "JOIN",    "INNER", "LEFT",   "RIGHT", "FULL",   "CROSS",
                          "ON",     "CONNECT", "START", "FOR",    "FETCH", "OFFSET", "LIMIT"});
  };
  std::vector<bool> derived;  // per open parenthesis: it holds a derived table
  int names = 0;
  for (std::size_t p = 0; p < n; ++p) {
    if (s.at(p).isSymbol("(")) {
      derived.push_back(opens(p));
    } else if (s.at(p).isSymbol(")") && !derived.empty()) {
      if (derived.back() && !namedAfter(p))
        s.at(p).suffix += " ic_derived_" + std::to_string(++names);
      derived.pop_back();
    }
  }
}

// Blocks: a statement that is a procedure call, [schema.[package.]]routine [ ( arguments ) ],
// becomes CALL routine(arguments), and the call is recorded for the check of its procedure.
void markProcedureCalls(Tokens& s, std::string_view sql, PgStatement& out) {
  const std::size_t n = s.size();
  bool statementStart = false;  // the next token begins a statement
  for (std::size_t p = 0; p < n; ++p) {
    SqlToken& t = s.at(p);
    const bool start = statementStart;
    statementStart = t.isSymbol(";") || t.isOneOf({"BEGIN", "THEN", "ELSE", "LOOP"});
    if (!start || t.kind != SqlToken::Kind::Word || s.afterDot(p) || beginsOtherStatement(t) ||
        s.symbolAt(p + 1, ":="))
      continue;
    std::string name;
    const std::size_t q = s.chain(p, name);
    PgStatement::Call call{name};
    SqlTokenizer::position(sql, t.offset, call.line, call.column);
    out.calls.push_back(call);
    s.writePackageRoutine(p, q);
    t.prefix = "CALL " + t.prefix;
    if (!s.symbolAt(q + 1, "(")) s.at(q).suffix += "()";
    s.take(p, q);
    p = q;
  }
}

// schema.package.routine[(args)] -> schema.package$routine(args) for the server's routines; a
// function named without arguments gets its "()".
void rewriteRoutines(Tokens& s, const SelectItems& items, const RoutineCatalog& routines,
                     PgStatement& out) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (s.at(p).kind != SqlToken::Kind::Word || s.taken(p) || s.afterDot(p) ||
        !s.symbolAt(p + 1, "."))
      continue;
    std::string name;
    const std::size_t q = s.chain(p, name);
    auto routine = routines.find(name);
    if (routine == routines.end()) continue;
    const bool called = s.symbolAt(q + 1, "(");
    const bool wholeItem = !called && items.wholeItem(p, q);
    s.writePackageRoutine(p, q);
    if (!called && routine->second == 'f') s.at(q).suffix += "()";
    if (wholeItem) {
      s.at(q).suffix += " AS \"" + name + "\"";
      out.quotedNames.push_back(name);
    }
    s.take(p, q);
    p = q;
  }
}

// SYSDATE, CURRENT_DATE, SYSTIMESTAMP -> ic.sysdate(); USER -> current_user; MINUS -> EXCEPT.
void rewriteClockUserAndMinus(Tokens& s, const SelectItems& items, PgStatement& out) {
  for (std::size_t p = 0; p < s.size(); ++p) {
    SqlToken& t = s.at(p);
    if (t.kind != SqlToken::Kind::Word || s.taken(p) || s.afterDot(p) || s.symbolAt(p + 1, "(") ||
        s.symbolAt(p + 1, "."))
      continue;
    std::string replacement;
    if (t.isOneOf({"SYSDATE", "CURRENT_DATE", "SYSTIMESTAMP"})) replacement = "ic.sysdate()";
    else if (t.isWord("USER")) replacement = "current_user";
    else if (t.isWord("MINUS")) t.text = "EXCEPT";
    if (replacement.empty()) continue;
    if (items.wholeItem(p, p)) {
      const std::string column = AsciiText::upper(t.text);
      out.quotedNames.push_back(column);
      replacement += " AS \"" + column + "\"";
    }
    t.text = replacement;
  }
}

// DELETE table WHERE ... -> DELETE FROM table WHERE ..., for the statement and for each DELETE
// that begins a statement of a block.
void deleteFrom(Tokens& s) {
  for (std::size_t p = 0; p + 1 < s.size(); ++p) {
    if (!s.at(p).isWord("DELETE") || s.at(p + 1).isWord("FROM")) continue;
    if (p == 0 || s.at(p - 1).isSymbol(";") ||
        s.at(p - 1).isOneOf({"BEGIN", "THEN", "ELSE", "LOOP"}))
      s.at(p).suffix += " FROM";
  }
}

// BEGIN CALL proc(args); END; -> CALL proc(args)
void unwrapSingleCall(Tokens& s, std::size_t callEnd) {
  s.at(0).text.clear();
  for (std::size_t p = callEnd; p < s.size(); ++p) s.at(p).text.clear();
}

// BEGIN ... END; -> DO $tag$ BEGIN ... END; $tag$, with a tag the text does not contain.
void wrapInDo(Tokens& s, std::string_view sql) {
  std::string tag = "$ic$";
  for (int i = 1; sql.find(tag) != std::string_view::npos; ++i)
    tag = "$ic" + std::to_string(i) + "$";
  std::size_t last = s.size();
  while (last > 0 && !s.at(last - 1).isWord("END")) --last;
  for (std::size_t p = last; p < s.size(); ++p) s.at(p).text.clear();
  s.at(0).prefix = "DO " + tag + " " + s.at(0).prefix;
  if (last > 0) s.at(last - 1).suffix += "; " + tag;
}

}  // namespace

PgStatement PgTranslator::translate(std::string_view sql, const db::ParamList& params,
                                    const LiteralWriter& literal) const {
  Tokens s(sql);
  PgStatement out;
  out.kind = oraclesql::StatementClassifier::classify(s.all());
  using K = PgStatement::Kind;
  if (out.kind == K::Commit || out.kind == K::Rollback) return out;
  if (out.kind == K::SetRole) {
    translateSetRole(s, out);
    return out;
  }
  const bool block = out.kind == K::Block;
  if (block && s.at(0).isWord("DECLARE"))
    throw db::Error(
        "ORA-06550: line 1, column 1:\nPLS-00103: declarations are not supported by the server backend");
  const std::size_t callEnd = block ? singleCallEnd(s) : 0;

  emptyTextsAsNull(s);
  foldQuotedNames(s, out);
  if (block && callEnd == 0) writeBindValues(s, params, literal);
  else numberBinds(s, out);
  nameDerivedTables(s);
  if (block) markProcedureCalls(s, sql, out);
  const SelectItems items(s);
  rewriteRoutines(s, items, routines_, out);
  rewriteClockUserAndMinus(s, items, out);
  deleteFrom(s);
  if (callEnd > 0) unwrapSingleCall(s, callEnd);
  else if (block) wrapInDo(s, sql);
  out.sql = SqlTokenizer::join(s.all());
  return out;
}

}  // namespace pgdb

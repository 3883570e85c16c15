#include "pgdb/PgTranslator.h"

#include "db/Error.h"
#include "oraclesql/SqlToken.h"

#include <cctype>

namespace pgdb {

using oraclesql::SqlToken;
using oraclesql::SqlTokenizer;

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasLowerCase(const std::string& s) {
  for (char c : s)
    if (std::islower(static_cast<unsigned char>(c))) return true;
  return false;
}

// Words that begin a PL/SQL statement other than a procedure call.
bool beginsOtherStatement(const SqlToken& t) {
  return t.isOneOf({"INSERT",    "UPDATE",  "DELETE", "MERGE",  "COMMIT",  "ROLLBACK", "NULL",
                     "BEGIN",     "END",     "IF",     "ELSIF",  "ELSE",    "LOOP",     "FOR",
                     "WHILE",     "RAISE",   "RETURN", "SELECT", "EXIT",    "DECLARE",  "WITH",
                     "SAVEPOINT", "EXECUTE", "CASE",   "WHEN",   "PERFORM", "CALL"});
}

}  // namespace

PgStatement PgTranslator::translate(std::string_view sql, const db::ParamList& params,
                                    const LiteralWriter& literal) const {
  std::vector<SqlToken> tokens = SqlTokenizer::tokenize(sql);
  std::vector<std::size_t> sig;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].significant()) sig.push_back(i);
  const std::size_t n = sig.size();
  auto at = [&](std::size_t p) -> SqlToken& { return tokens[sig[p]]; };

  PgStatement out;
  out.kind = oraclesql::StatementClassifier::classify(tokens);
  using K = PgStatement::Kind;
  if (out.kind == K::Commit || out.kind == K::Rollback) return out;
  if (out.kind == K::SetRole) {
    // SET ROLE role [IDENTIFIED BY password]
    auto name = [](const SqlToken& t) {
      return t.kind == SqlToken::Kind::QuotedName ? SqlTokenizer::unquote(t.text) : t.text;
    };
    if (n > 2) out.role = upper(name(at(2)));
    if (n > 5 && at(3).isWord("IDENTIFIED") && at(4).isWord("BY")) out.password = name(at(5));
    out.sql = "SELECT ic.set_role($1, $2)";
    return out;
  }
  const bool block = out.kind == K::Block;
  if (block && at(0).isWord("DECLARE"))
    throw db::Error(
        "ORA-06550: line 1, column 1:\nPLS-00103: declarations are not supported by the server backend");

  int depth = 0;
  std::vector<int> selectDepths;  // depths of the select lists being read
  bool statementStart = false;    // blocks: the next token begins a statement
  auto selectItemStarts = [&](std::size_t p) {
    if (selectDepths.empty() || selectDepths.back() != depth || p == 0) return false;
    const SqlToken& prev = at(p - 1);
    return prev.isWord("SELECT") || prev.isWord("DISTINCT") || prev.isSymbol(",");
  };
  auto selectItemEnds = [&](std::size_t q) {
    if (q + 1 >= n) return true;
    const SqlToken& next = at(q + 1);
    return next.isSymbol(",") || next.isWord("FROM") || next.isWord("INTO");
  };
  // The chain a.b.c starting at p: its last position and its name in upper case.
  auto chain = [&](std::size_t p, std::string& name) {
    std::size_t q = p;
    name = upper(at(p).text);
    while (q + 2 < n && at(q + 1).isSymbol(".") && at(q + 2).kind == SqlToken::Kind::Word) {
      q += 2;
      name += "." + upper(at(q).text);
    }
    return q;
  };
  // Writes a routine of a package as the server names it: schema.package$routine.
  auto packageRoutine = [&](std::size_t p, std::size_t q) {
    if (q != p + 4) return;
    at(p + 2).text = lower(at(p + 2).text) + "$" + lower(at(p + 4).text);
    at(p + 3).text.clear();
    at(p + 4).text.clear();
  };

  // Parentheses open in the text, each marked when it holds a subquery in FROM or JOIN: Oracle
  // lets such a derived table go without a name, PostgreSQL 15 wants one.
  std::vector<bool> derivedTables;
  int derivedNames = 0;
  auto opensDerivedTable = [&](std::size_t p) {
    return p > 0 && p + 1 < n && (at(p - 1).isWord("FROM") || at(p - 1).isWord("JOIN")) &&
           at(p + 1).isWord("SELECT");
  };
  auto namedAfter = [&](std::size_t p) {
    if (p + 1 >= n) return false;
    const SqlToken& next = at(p + 1);
    if (next.kind == SqlToken::Kind::QuotedName) return true;
    return next.kind == SqlToken::Kind::Word &&
           !next.isOneOf({"WHERE",  "ORDER",   "GROUP", "HAVING", "UNION", "MINUS",  "INTERSECT",
                           "EXCEPT", "JOIN",    "INNER", "LEFT",   "RIGHT", "FULL",   "CROSS",
                           "ON",     "CONNECT", "START", "FOR",    "FETCH", "OFFSET", "LIMIT"});
  };

  // A block that only calls one procedure runs as that CALL with its values bound ($n), not
  // written into a DO: a long document then travels once, as a value, instead of as a literal
  // the server reads three times. One statement is atomic by itself, as the block is.
  std::size_t callEnd = 0;  // the position of the call's ";" when the block is such a call
  if (block && n >= 4 && at(0).isWord("BEGIN") && at(1).kind == SqlToken::Kind::Word &&
      !beginsOtherStatement(at(1)) && !at(2).isSymbol(":=")) {
    std::string name;
    std::size_t p = chain(1, name) + 1;
    if (p < n && at(p).isSymbol("(")) {
      int open = 0;
      for (; p < n; ++p) {
        if (at(p).isSymbol("(")) ++open;
        else if (at(p).isSymbol(")") && --open == 0) break;
      }
      ++p;
    }
    const bool ends = p + 1 < n && at(p).isSymbol(";") && at(p + 1).isWord("END") &&
                      (p + 2 == n || (p + 3 == n && at(p + 2).isSymbol(";")));
    if (ends) callEnd = p;
  }
  const bool literals = block && callEnd == 0;

  std::map<std::string, int, std::less<>> bindNumbers;
  for (std::size_t p = 0; p < n; ++p) {
    SqlToken& t = at(p);
    const bool start = block && statementStart;
    statementStart = false;
    switch (t.kind) {
      case SqlToken::Kind::String:
        if (t.text == "''") t.text = "NULL";
        break;
      case SqlToken::Kind::QuotedName: {
        const std::string name = SqlTokenizer::unquote(t.text);
        if (hasLowerCase(name)) out.quotedNames.push_back(name);
        else if (name.find('"') == std::string::npos) t.text = "\"" + lower(name) + "\"";
        break;
      }
      case SqlToken::Kind::Bind: {
        const std::string name = upper(t.text.substr(1));
        if (literals) {
          const db::Variant* value = nullptr;
          for (const auto& [key, v] : params)
            if (upper(key) == name) value = &v;
          if (!value) throw db::Error("ORA-01008: not all variables bound (:" + name + ")");
          t.text = literal(*value);
        } else {
          auto [it, added] = bindNumbers.try_emplace(name, int(bindNumbers.size()) + 1);
          if (added) out.binds.push_back(name);
          t.text = "$" + std::to_string(it->second);
        }
        break;
      }
      case SqlToken::Kind::Symbol:
        if (t.isSymbol("(")) {
          ++depth;
          derivedTables.push_back(opensDerivedTable(p));
        } else if (t.isSymbol(")")) {
          --depth;
          if (!derivedTables.empty()) {
            if (derivedTables.back() && !namedAfter(p))
              t.suffix += " ic_derived_" + std::to_string(++derivedNames);
            derivedTables.pop_back();
          }
          while (!selectDepths.empty() && selectDepths.back() > depth) selectDepths.pop_back();
        } else if (t.isSymbol(";")) {
          statementStart = block;
        }
        break;
      case SqlToken::Kind::Word: {
        if (t.isWord("SELECT")) selectDepths.push_back(depth);
        if ((t.isWord("FROM") || t.isWord("INTO")) && !selectDepths.empty() &&
            selectDepths.back() == depth)
          selectDepths.pop_back();
        if (block && t.isOneOf({"BEGIN", "THEN", "ELSE", "LOOP"})) statementStart = true;
        if (p > 0 && at(p - 1).isSymbol(".")) break;
        const bool beforeParen = p + 1 < n && at(p + 1).isSymbol("(");
        const bool beforeDot = p + 1 < n && at(p + 1).isSymbol(".");
        if (start && !beginsOtherStatement(t) && !(p + 1 < n && at(p + 1).isSymbol(":="))) {
          // A procedure call: [schema.[package.]]routine [ ( arguments ) ]
          std::string name;
          const std::size_t q = chain(p, name);
          PgStatement::Call call{name};
          SqlTokenizer::position(sql, t.offset, call.line, call.column);
          out.calls.push_back(call);
          packageRoutine(p, q);
          t.prefix = "CALL " + t.prefix;
          if (!(q + 1 < n && at(q + 1).isSymbol("("))) at(q).suffix += "()";
          p = q;
          break;
        }
        if (beforeParen || beforeDot) {
          if (!beforeDot) break;
          std::string name;
          const std::size_t q = chain(p, name);
          auto routine = routines_.find(name);
          if (routine == routines_.end()) break;
          const bool called = q + 1 < n && at(q + 1).isSymbol("(");
          const bool wholeItem = !called && selectItemStarts(p) && selectItemEnds(q);
          packageRoutine(p, q);
          if (!called && routine->second == 'f') at(q).suffix += "()";
          if (wholeItem) {
            at(q).suffix += " AS \"" + name + "\"";
            out.quotedNames.push_back(name);
          }
          p = q;
          break;
        }
        std::string replacement;
        if (t.isOneOf({"SYSDATE", "CURRENT_DATE", "SYSTIMESTAMP"})) replacement = "ic.sysdate()";
        else if (t.isWord("USER")) replacement = "current_user";
        else if (t.isWord("MINUS")) t.text = "EXCEPT";
        if (!replacement.empty()) {
          if (selectItemStarts(p) && selectItemEnds(p)) {
            out.quotedNames.push_back(upper(t.text));
            replacement += " AS \"" + upper(t.text) + "\"";
          }
          t.text = replacement;
        }
        break;
      }
      default: break;
    }
  }
  if (n >= 2 && at(0).isWord("DELETE") && !at(1).isWord("FROM")) at(0).suffix += " FROM";
  if (callEnd > 0) {
    at(0).text.clear();
    for (std::size_t p = callEnd; p < n; ++p) at(p).text.clear();
  } else if (block) {
    // DO $tag$ BEGIN ... END; $tag$, with a tag the text does not contain.
    std::string tag = "$ic$";
    for (int i = 1; sql.find(tag) != std::string_view::npos; ++i)
      tag = "$ic" + std::to_string(i) + "$";
    std::size_t last = n;
    while (last > 0 && !at(last - 1).isWord("END")) --last;
    for (std::size_t p = last; p < n; ++p) at(p).text.clear();
    at(0).prefix = "DO " + tag + " " + at(0).prefix;
    if (last > 0) at(last - 1).suffix += "; " + tag;
  }
  out.sql = SqlTokenizer::join(tokens);
  return out;
}

}  // namespace pgdb

#include "hostdb/BlockRunner.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/OracleErrors.h"
#include "hostdb/ProcedureRegistry.h"
#include "hostdb/SqlRewriter.h"
#include "oraclesql/SqlToken.h"

#include <cstdlib>

namespace hostdb {

namespace {

db::Error syntaxError(const std::string& text, std::size_t offset, const std::string& what) {
  int line = 1, column = 1;
  SqlTokenizer::position(text, offset, line, column);
  return db::Error("ORA-06550: line " + std::to_string(line) + ", column " +
                   std::to_string(column) + ":\nPLS-00103: " + what);
}

const db::Variant* findParam(const db::ParamList& params, const std::string& upperName) {
  for (const auto& [name, value] : params)
    if (db::AsciiText::equalsIgnoringCase(name, upperName)) return &value;
  return nullptr;
}

db::Variant bindValue(const db::Variant& v) {
  // Oracle stores an empty text as NULL; a procedure sees it the same way.
  if (v.type() == db::VariantType::String && v.blobBytes().empty()) return db::Variant();
  return v;
}

}  // namespace

std::shared_ptr<const ParsedBlock> BlockRunner::parse(const std::string& text) {
  auto block = std::make_shared<ParsedBlock>();
  block->text = text;
  const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(text);
  std::vector<std::size_t> sig;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].significant()) continue;
    sig.push_back(i);
    if (tokens[i].kind == SqlToken::Kind::Bind) {
      const std::string name = db::AsciiText::upper(tokens[i].text.substr(1));
      bool known = false;
      for (const auto& b : block->binds) known = known || b == name;
      if (!known) block->binds.push_back(name);
    }
  }
  auto tok = [&](std::size_t p) -> const SqlToken& { return tokens[sig[p]]; };
  if (sig.empty()) throw syntaxError(text, 0, "Encountered the symbol \"end-of-file\"");
  if (tok(0).isWord("DECLARE"))
    throw syntaxError(text, tok(0).offset,
                      "declarations are not supported by the host database stand-in");
  if (!tok(0).isWord("BEGIN"))
    throw syntaxError(text, tok(0).offset,
                      "Encountered the symbol \"" + tok(0).text + "\" when expecting BEGIN");

  // Find the END that closes the first BEGIN.
  int depth = 0;
  std::size_t end = 0;
  for (std::size_t p = 0; p < sig.size(); ++p) {
    if (tok(p).isWord("BEGIN") || tok(p).isWord("CASE")) {
      // Nested blocks are parsed recursively: refuse a depth no real block has.
      if (static_cast<std::size_t>(++depth) > SqlRewriter::kMaxNesting)
        throw SqlRewriter::nestedTooDeeply();
    } else if (tok(p).isWord("END") && --depth == 0) {
      end = p;
      break;
    }
  }
  if (end == 0)
    throw syntaxError(text, text.size(),
                      "Encountered the symbol \"end-of-file\" when expecting END");
  for (std::size_t p = end + 1; p < sig.size(); ++p) {
    if (tok(p).isSymbol(";") || tok(p).isSymbol("/")) continue;
    throw syntaxError(text, tok(p).offset,
                      "Encountered the symbol \"" + tok(p).text + "\" after END");
  }

  // Statements between BEGIN and END, each ended by ";" on the outer level.
  std::size_t start = 1;
  int paren = 0;
  depth = 0;
  for (std::size_t p = 1; p < end; ++p) {
    const SqlToken& t = tok(p);
    if (t.isSymbol("(")) ++paren;
    else if (t.isSymbol(")")) --paren;
    else if (t.isWord("BEGIN") || t.isWord("CASE")) ++depth;
    else if (t.isWord("END")) --depth;
    if (!(t.isSymbol(";") && paren == 0 && depth == 0)) continue;
    if (p == start) {
      start = p + 1;
      continue;
    }
    BlockStatement st;
    st.text = db::AsciiText::trim(SqlTokenizer::original(text, tokens, sig[start], sig[p - 1]));
    SqlTokenizer::position(text, tok(start).offset, st.line, st.column);
    const SqlToken& first = tok(start);
    if (first.isWord("COMMIT")) {
      st.kind = BlockStatement::Kind::Commit;
    } else if (first.isWord("ROLLBACK")) {
      st.kind = BlockStatement::Kind::Rollback;
    } else if (first.isWord("NULL") && p == start + 1) {
      st.kind = BlockStatement::Kind::Null;
    } else if (first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") ||
               first.isWord("MERGE")) {
      st.kind = BlockStatement::Kind::Dml;
    } else if (first.isWord("BEGIN")) {
      st.kind = BlockStatement::Kind::Block;
      st.block = parse(st.text + ";");
    } else if (first.isWord("SELECT")) {
      int line = 0, column = 0;
      SqlTokenizer::position(text, first.offset, line, column);
      throw db::Error("ORA-06550: line " + std::to_string(line) + ", column " +
                      std::to_string(column) +
                      ":\nPLS-00428: an INTO clause is expected in this SELECT statement");
    } else if (first.kind == SqlToken::Kind::Word) {
      // A procedure call: name[.name[.name]] [ ( arguments ) ]
      std::size_t q = start;
      st.procedure = db::AsciiText::upper(first.text);
      while (q + 2 < p && tok(q + 1).isSymbol(".") && tok(q + 2).kind == SqlToken::Kind::Word) {
        q += 2;
        st.procedure += "." + db::AsciiText::upper(tok(q).text);
      }
      st.kind = BlockStatement::Kind::Call;
      if (q + 1 < p) {
        if (!tok(q + 1).isSymbol("(") || !tok(p - 1).isSymbol(")"))
          throw syntaxError(
              text, tok(q + 1).offset,
              "Encountered the symbol \"" + tok(q + 1).text + "\" in a procedure call");
        const std::size_t argFirst = q + 2, argLast = p - 2;
        if (argFirst <= argLast) {
          std::size_t a = argFirst;
          int level = 0;
          for (std::size_t r = argFirst; r <= argLast + 1; ++r) {
            const bool atEnd = r == argLast + 1;
            if (!atEnd) {
              if (tok(r).isSymbol("(") || tok(r).isWord("CASE")) ++level;
              else if (tok(r).isSymbol(")") || tok(r).isWord("END")) --level;
            }
            if (!atEnd && !(tok(r).isSymbol(",") && level == 0)) continue;
            if (r == a)
              throw syntaxError(text, tok(r).offset,
                                "Encountered the symbol \",\" (empty argument)");
            BlockStatement::Argument arg;
            std::size_t valueFirst = a;
            if (r - a >= 3 && tok(a).kind == SqlToken::Kind::Word && tok(a + 1).isSymbol("=>")) {
              arg.name = db::AsciiText::upper(tok(a).text);
              valueFirst = a + 2;
            }
            arg.text = db::AsciiText::trim(
                SqlTokenizer::original(text, tokens, sig[valueFirst], sig[r - 1]));
            if (r - 1 == valueFirst) arg.tokenKind = static_cast<int>(tok(valueFirst).kind);
            st.arguments.push_back(std::move(arg));
            a = r + 1;
          }
        }
      }
    } else {
      throw syntaxError(text, first.offset, "Encountered the symbol \"" + first.text + "\"");
    }
    block->statements.push_back(std::move(st));
    start = p + 1;
  }
  if (start < end)
    throw syntaxError(text, tok(start).offset,
                      "Encountered the symbol \"END\" when expecting \";\"");
  return block;
}

void BlockRunner::check(HostSession& session, const ParsedBlock& block,
                        const db::ParamList& params) {
  // The outer block's list already includes the markers of its nested blocks, so a missing value
  // is reported before any statement runs, however deep it is used.
  for (const auto& name : block.binds)
    if (!findParam(params, name))
      throw db::Error("ORA-01008: not all variables bound (:" + name + ")");
  const ProcedureRegistry& registry = session.database().procedures();
  for (const auto& st : block.statements) {
    if (st.kind == BlockStatement::Kind::Block) {
      check(session, *st.block, params);
      continue;
    }
    if (st.kind != BlockStatement::Kind::Call || registry.findProcedure(st.procedure)) continue;
    const std::string where = "ORA-06550: line " + std::to_string(st.line) + ", column " +
                              std::to_string(st.column) + ":\n";
    // A function called as a statement gets a different error from a name that is not registered
    // at all.
    if (registry.findFunction(st.procedure))
      throw db::Error(where + "PLS-00221: '" + st.procedure +
                      "' is not a procedure or is undefined\n" + where +
                      "PL/SQL: Statement ignored");
    throw db::Error(where + "PLS-00201: identifier '" + st.procedure + "' must be declared\n" +
                    where + "PL/SQL: Statement ignored");
  }
}

void BlockRunner::run(HostSession& session, const ParsedBlock& block, const db::ParamList& params) {
  // Done before beginBlock, so a block that fails the check has nothing to undo.
  check(session, block, params);
  HostSession::Impl& impl = session.impl();
  impl.beginBlock();
  try {
    runStatements(session, block, params);
  } catch (...) {
    impl.endBlock(false);
    throw;
  }
  impl.endBlock(true);
}

// Runs the statements in order and stops at the first failure. It checks nothing itself: run has
// already checked the block together with its nested ones.
void BlockRunner::runStatements(HostSession& session, const ParsedBlock& block,
                                const db::ParamList& params) {
  HostSession::Impl& impl = session.impl();
  for (const auto& st : block.statements) {
    try {
      switch (st.kind) {
        case BlockStatement::Kind::Null: break;
        case BlockStatement::Kind::Commit: impl.commitWork(); break;
        case BlockStatement::Kind::Rollback: impl.rollbackWork(); break;
        case BlockStatement::Kind::Dml: {
          db::Statement dml{st.text, {}};
          // The DML statement receives the whole parameter list of the block, not just the values
          // it names.
          for (const auto& p : params) dml.params.push_back(p);
          impl.execute(dml);
          break;
        }
        case BlockStatement::Kind::Block: {
          // A nested block has its own begin and end on the session. Its error is thrown on after
          // the end, so the enclosing block fails too.
          impl.beginBlock();
          try {
            runStatements(session, *st.block, params);
          } catch (...) {
            impl.endBlock(false);
            throw;
          }
          impl.endBlock(true);
          break;
        }
        case BlockStatement::Kind::Call: call(session, st, params); break;
      }
    } catch (const db::Error& e) {
      // Each level of nesting adds its own ORA-06512 line, so the message reads from the innermost
      // statement outwards.
      throw db::Error(std::string(e.what()) + "\nORA-06512: at line " + std::to_string(st.line) +
                      " (" + OracleErrors::shorten(st.text) + ")");
    } catch (const std::exception& e) {
      // Other exceptions become a db::Error here; enclosing blocks then handle them as one, and
      // the ORA-06510 text is added only once.
      throw db::Error(std::string("ORA-06510: PL/SQL: unhandled user-defined exception (") +
                      e.what() + ")\nORA-06512: at line " + std::to_string(st.line) + " (" +
                      OracleErrors::shorten(st.text) + ")");
    }
  }
}

// Computes the argument values, separates positional from named ones and invokes the routine with
// the result of ProcedureRegistry::bind. Values stay at the index of their argument until they are
// separated.
void BlockRunner::call(HostSession& session, const BlockStatement& st,
                       const db::ParamList& params) {
  const Routine* routine = session.database().procedures().findProcedure(st.procedure);
  if (!routine) throw db::Error("PLS-00201: identifier '" + st.procedure + "' must be declared");

  // Simple arguments (a bind marker, a literal, NULL) are taken as they are; the others are
  // evaluated together by one SELECT in the session.
  std::vector<db::Variant> values(st.arguments.size());
  // Indexes of the arguments that the SELECT below has to evaluate.
  std::vector<std::size_t> computed;
  for (std::size_t i = 0; i < st.arguments.size(); ++i) {
    const auto& arg = st.arguments[i];
    // In this switch "continue" moves on to the next argument because the value is settled, while
    // "break" falls to the push_back below and leaves the argument to the SELECT. A kind of -1
    // goes to the default case.
    switch (static_cast<SqlToken::Kind>(arg.tokenKind)) {
      case SqlToken::Kind::Bind: {
        const db::Variant* v = findParam(params, db::AsciiText::upper(arg.text.substr(1)));
        if (!v) throw db::Error("ORA-01008: not all variables bound (" + arg.text + ")");
        values[i] = bindValue(*v);
        continue;
      }
      case SqlToken::Kind::String: {
        const std::string s = SqlTokenizer::unquote(arg.text);
        values[i] = s.empty() ? db::Variant() : db::Variant(s);
        continue;
      }
      case SqlToken::Kind::Number: {
        // Whole numbers of up to 17 characters fit an int64_t with room to spare; longer ones and
        // those with a point or exponent become doubles. So "42" is an integer and "1.5" a double.
        if (arg.text.find_first_of(".eE") == std::string::npos && arg.text.size() < 18)
          values[i] =
              db::Variant(static_cast<int64_t>(std::strtoll(arg.text.c_str(), nullptr, 10)));
        else values[i] = db::Variant(std::strtod(arg.text.c_str(), nullptr));
        continue;
      }
      case SqlToken::Kind::Word:
        // The value is already Null by default. A word other than NULL, TRUE and FALSE, such as
        // SYSDATE, is left to the SELECT.
        if (db::AsciiText::upper(arg.text) == "NULL") continue;
        if (db::AsciiText::upper(arg.text) == "TRUE" || db::AsciiText::upper(arg.text) == "FALSE") {
          values[i] = db::Variant(db::AsciiText::upper(arg.text) == "TRUE");
          continue;
        }
        break;
      default: break;
    }
    computed.push_back(i);
  }
  if (!computed.empty()) {
    // For "p(:a, f(1), 1 + 2)" the statement is "SELECT f(1) ARG1, 1 + 2 ARG2 FROM DUAL", and
    // computed holds 1 and 2, so column k belongs to argument computed[k].
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < computed.size(); ++k)
      sql += (k ? ", " : "") + st.arguments[computed[k]].text + " ARG" + std::to_string(k + 1);
    sql += " FROM DUAL";
    std::unique_ptr<db::ResultSet> rs = session.query({sql, params});
    if (!rs->next()) throw db::Error("ORA-01403: no data found");
    for (std::size_t k = 0; k < computed.size(); ++k)
      values[computed[k]] =
          HostSession::Impl::toVariant(rs->cell(static_cast<int>(k)), rs->columns()[k].type);
  }
  std::vector<db::Variant> positional;
  std::vector<std::pair<std::string, db::Variant>> named;
  for (std::size_t i = 0; i < st.arguments.size(); ++i) {
    if (st.arguments[i].name.empty()) {
      // Once a named argument has been seen, a positional one has no defined place: "p(a => 1, 2)"
      // is refused.
      if (!named.empty())
        throw db::Error(
            "PLS-00312: a positional parameter association may not follow a named association");
      positional.push_back(std::move(values[i]));
    } else {
      named.emplace_back(st.arguments[i].name, std::move(values[i]));
    }
  }
  CallArguments args = ProcedureRegistry::bind(*routine, std::move(positional), std::move(named));
  routine->procedure(session, args);
}

}  // namespace hostdb

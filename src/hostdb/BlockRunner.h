#pragma once
// Anonymous PL/SQL blocks as the stand-in runs them: "BEGIN stmt; stmt; ... END;" where each
// statement is a procedure call (positional or named "p => value" arguments), a DML statement,
// COMMIT, ROLLBACK, NULL or a nested block. The block is checked first, as Oracle compiles it:
// an unknown procedure fails with PLS-00201 before anything runs. It then runs inside a
// savepoint, so a failing statement undoes what the block did, and the error names the statement.

#include "db/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace hostdb {

class HostSession;

struct BlockStatement {
  enum class Kind { Call, Dml, Commit, Rollback, Null, Block } kind = Kind::Null;
  std::string text;  // as written
  int line = 1;      // in the block's text
  int column = 1;
  // Calls: the procedure's name in upper case and its arguments as written.
  std::string procedure;
  struct Argument {
    std::string name;    // upper case, empty when positional
    std::string text;    // the value expression as written
    int tokenKind = -1;  // the single token's kind when the value is one token, else -1
  };
  std::vector<Argument> arguments;
  std::shared_ptr<const struct ParsedBlock> block;  // nested block
};

struct ParsedBlock {
  std::string text;
  std::vector<BlockStatement> statements;
  std::vector<std::string> binds;  // bind marker names in upper case
};

class BlockRunner {
public:
  // Parses a block. Throws db::Error (ORA-06550 / PLS-00103-like) when it is not a block the
  // stand-in can run.
  static std::shared_ptr<const ParsedBlock> parse(const std::string& text);
  // Checks the procedure names (PLS-00201) and the bind values (ORA-01008) without running.
  static void check(HostSession& session, const ParsedBlock& block, const db::ParamList& params);
  // Checks and runs the block in the session, atomically.
  static void run(HostSession& session, const ParsedBlock& block, const db::ParamList& params);

private:
  static void runStatements(HostSession& session, const ParsedBlock& block,
                            const db::ParamList& params);
  static void call(HostSession& session, const BlockStatement& st, const db::ParamList& params);
};

}  // namespace hostdb

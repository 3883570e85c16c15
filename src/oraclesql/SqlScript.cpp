/*
 * Tokenizes a script and walks the tokens once, tracking parentheses and BEGIN/CASE nesting to
 * find the semicolons that end a statement, then cuts each statement out of the original text.
 */
#include "oraclesql/SqlScript.h"

#include "oraclesql/SqlToken.h"

namespace oraclesql {

std::vector<std::string> SqlScript::split(std::string_view script) {
  const std::string text(script);
  const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(text);
  std::vector<std::string> out;
  std::size_t start = 0;  // first token of the current statement
  int paren = 0, block = 0;
  bool any = false, isBlock = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const SqlToken& t = tokens[i];
    if (!t.significant()) continue;
    // Once the statement has a significant token, "/" is a division and belongs to it.
    if (t.isSymbol("/") && !any) {  // a SQL*Plus terminator line between statements
      start = i + 1;
      continue;
    }
    if (t.isSymbol("(")) ++paren;
    else if (t.isSymbol(")")) --paren;
    else if (t.isWord("BEGIN") || t.isWord("CASE")) {
      ++block;
      isBlock = isBlock || t.isWord("BEGIN");
    } else if (t.isWord("END")) {
      --block;
    }
    if (t.isSymbol(";") && paren == 0 && block <= 0) {
      // When any is set, a significant token lies before i, so i - 1 is not below start. Empty
      // statements, as in ";;", are dropped.
      if (any) out.push_back(SqlTokenizer::original(text, tokens, start, isBlock ? i : i - 1));
      start = i + 1;
      any = isBlock = false;
      block = 0;
      continue;
    }
    any = true;
  }
  if (any) out.push_back(SqlTokenizer::original(text, tokens, start, tokens.size() - 1));
  return out;
}

}  // namespace oraclesql

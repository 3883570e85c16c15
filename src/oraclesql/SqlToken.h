#pragma once
// Tokens of an Oracle statement, as both host database backends see it. Whitespace and comments are
// tokens too, so the statement can be written back exactly, with only the rewritten tokens changed.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace oraclesql {

struct SqlToken {
  enum class Kind {
    Space,       // blanks and line breaks
    Comment,     // -- ... or /* ... */
    Word,        // identifier or keyword
    QuotedName,  // "Name"
    String,      // 'text' with '' for a quote
    Number,      // 12, 1.5, .5, 1e3
    Bind,        // :name or :1
    Symbol       // operators and punctuation: ( ) , ; . || <= >= <> != => and single characters
  };
  Kind kind = Kind::Space;
  std::size_t offset = 0;  // in the original text
  std::string text;        // the text as written; rewrites replace it
  std::string prefix;      // inserted before the token by rewrites
  std::string suffix;      // inserted after it

  bool significant() const { return kind != Kind::Space && kind != Kind::Comment; }
  // A Word equal to `upperWord` without regard to case.
  bool isWord(std::string_view upperWord) const;
  // A Word equal to one of `upperWords` without regard to case.
  bool isOneOf(std::initializer_list<std::string_view> upperWords) const;
  bool isSymbol(std::string_view symbol) const { return kind == Kind::Symbol && text == symbol; }
  std::string upper() const;  // the text in upper case (ASCII)
};

class SqlTokenizer {
public:
  // Splits a statement into tokens; an unterminated literal or comment runs to the end.
  static std::vector<SqlToken> tokenize(std::string_view sql);
  // Writes the tokens back (prefix + text + suffix of each).
  static std::string join(const std::vector<SqlToken>& tokens);
  // Writes back a range of tokens as they were written originally (no rewrites), for messages.
  static std::string original(std::string_view sql, const std::vector<SqlToken>& tokens,
                              std::size_t first, std::size_t last);
  // Whether the tokens name `upperName` as a word or a quoted name (not in a literal or comment).
  static bool names(const std::vector<SqlToken>& tokens, std::string_view upperName);
  // The value of a string literal token ('it''s' -> it's).
  static std::string unquote(std::string_view literal);
  // The line and column (both from 1) of a byte offset in a text, for Oracle's error positions.
  static void position(std::string_view text, std::size_t offset, int& line, int& column);
};

}  // namespace oraclesql

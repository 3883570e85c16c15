#include "oraclesql/SqlToken.h"

#include "db/AsciiText.h"

#include <cctype>

namespace oraclesql {

namespace {

// Bytes from 0x80 up count as letters, which keeps an accented UTF-8 name in one Word; digits, $
// and # are accepted only after the first character.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

}  // namespace

bool SqlToken::isWord(std::string_view upperWord) const {
  return kind == Kind::Word && db::AsciiText::equalsIgnoringCase(text, upperWord);
}

bool SqlToken::isOneOf(std::initializer_list<std::string_view> upperWords) const {
  for (std::string_view w : upperWords)
    if (isWord(w)) return true;
  return false;
}

std::string SqlToken::upper() const { return db::AsciiText::upper(text); }

std::vector<SqlToken> SqlTokenizer::tokenize(std::string_view sql) {
  std::vector<SqlToken> out;
  out.reserve(sql.size() / 3 + 4);
  std::size_t i = 0;
  const std::size_t n = sql.size();
  auto push = [&](SqlToken::Kind kind, std::size_t start, std::size_t end) {
    SqlToken t;
    t.kind = kind;
    t.offset = start;
    t.text.assign(sql.substr(start, end - start));
    out.push_back(std::move(t));
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    const std::size_t start = i;
    if (db::AsciiText::isBlank(sql[i])) {
      while (i < n && db::AsciiText::isBlank(sql[i])) ++i;
      push(SqlToken::Kind::Space, start, i);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
      push(SqlToken::Kind::Comment, start, i);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      i = close == std::string_view::npos ? n : close + 2;
      push(SqlToken::Kind::Comment, start, i);
    } else if (c == '\'' || c == '"') {
      ++i;
      while (i < n) {
        if (static_cast<unsigned char>(sql[i]) == c) {
          if (i + 1 < n && static_cast<unsigned char>(sql[i + 1]) == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      push(c == '\'' ? SqlToken::Kind::String : SqlToken::Kind::QuotedName, start, i);
    } else if (std::isdigit(c) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(sql[i + 1])))) {
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      if (i < n && sql[i] == '.' && !(i + 1 < n && sql[i + 1] == '.')) {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      }
      if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) {
          i = j;
          while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
        }
      }
      push(SqlToken::Kind::Number, start, i);
    } else if (isWordStart(c)) {
      while (i < n && isWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      push(SqlToken::Kind::Word, start, i);
    } else if (c == ':' && i + 1 < n && isWordChar(static_cast<unsigned char>(sql[i + 1]))) {
      ++i;
      while (i < n && isWordChar(static_cast<unsigned char>(sql[i]))) ++i;
      push(SqlToken::Kind::Bind, start, i);
    } else {
      static const char* const pairs[] = {"||", "<=", ">=", "<>", "!=", "=>", ":=", "**"};
      bool matched = false;
      if (i + 1 < n) {
        for (const char* p : pairs) {
          if (sql[i] == p[0] && sql[i + 1] == p[1]) {
            i += 2;
            matched = true;
            break;
          }
        }
      }
      if (!matched) ++i;
      push(SqlToken::Kind::Symbol, start, i);
    }
  }
  return out;
}

std::string SqlTokenizer::join(const std::vector<SqlToken>& tokens) {
  std::size_t size = 0;
  for (const auto& t : tokens) size += t.prefix.size() + t.text.size() + t.suffix.size();
  std::string out;
  out.reserve(size);
  for (const auto& t : tokens) {
    out += t.prefix;
    out += t.text;
    out += t.suffix;
  }
  return out;
}

// The range includes last. It ends where the token after last begins, or at the end of the text,
// so sql must be the same text the tokens were made from.
std::string SqlTokenizer::original(std::string_view sql, const std::vector<SqlToken>& tokens,
                                   std::size_t first, std::size_t last) {
  if (first >= tokens.size() || last < first) return {};
  if (last >= tokens.size()) last = tokens.size() - 1;
  const std::size_t begin = tokens[first].offset;
  const std::size_t end = last + 1 < tokens.size() ? tokens[last + 1].offset : sql.size();
  return std::string(sql.substr(begin, end - begin));
}

bool SqlTokenizer::names(const std::vector<SqlToken>& tokens, std::string_view upperName) {
  for (const SqlToken& t : tokens)
    if (t.isWord(upperName) ||
        (t.kind == SqlToken::Kind::QuotedName && unquote(t.text) == upperName))
      return true;
  return false;
}

std::string SqlTokenizer::unquote(std::string_view literal) {
  if (literal.size() < 2) return {};
  const char q = literal.front();
  std::string out;
  out.reserve(literal.size());
  // An unterminated literal has no closing quote to leave out: 'ab without its end still yields
  // ab.
  const std::size_t end = literal.back() == q ? literal.size() - 1 : literal.size();
  for (std::size_t i = 1; i < end; ++i) {
    out += literal[i];
    // The first quote of a pair has been copied, so the second is skipped.
    if (literal[i] == q && i + 1 < end && literal[i + 1] == q) ++i;
  }
  return out;
}

void SqlTokenizer::position(std::string_view text, std::size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

}  // namespace oraclesql

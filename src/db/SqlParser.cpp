#include "db/SqlParser.h"

#include "db/AsciiText.h"

#include <cctype>

namespace db {

namespace {

// Bytes from 0x80 up count as name characters, so an accented letter does not end a name. The
// unsigned cast keeps isalnum within its allowed range.
bool isNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

// names and live grow together, one entry each per name. live only ever turns from false to true:
// a name met first in a comment and later in code ends up live, under its first spelling.
void addName(ParsedSql& out, std::string_view name, bool inComment) {
  for (size_t i = 0; i < out.names.size(); ++i) {
    if (SqlParser::sameName(out.names[i], name)) {
      if (!inComment) out.live[i] = true;
      return;
    }
  }
  out.names.emplace_back(name);
  out.live.push_back(!inComment);
}

}  // namespace

bool SqlParser::sameName(std::string_view a, std::string_view b) {
  return AsciiText::equalsIgnoringCase(a, b);
}

ParsedSql SqlParser::parse(std::string_view sql) {
  enum class Mode { Code, Literal, QuotedName, LineComment, BlockComment };
  ParsedSql out;
  out.text.reserve(sql.size());
  Mode mode = Mode::Code;
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    const char c = sql[i];
    const char next = i + 1 < n ? sql[i + 1] : '\0';
    switch (mode) {
      case Mode::Literal:
      case Mode::QuotedName:
        out.text += c;
        if (c == (mode == Mode::Literal ? '\'' : '"')) mode = Mode::Code;  // '' reopens at once
        ++i;
        continue;
      case Mode::LineComment:
        if (c == '\n' || c == '\r') mode = Mode::Code;
        break;
      case Mode::BlockComment:
        if (c == '*' && next == '/') {
          out.text += "*/";
          i += 2;
          mode = Mode::Code;
          continue;
        }
        break;
      case Mode::Code:
        if (c == '\'' || c == '"') {
          mode = c == '\'' ? Mode::Literal : Mode::QuotedName;
          out.hasCode = true;
          out.text += c;
          ++i;
          continue;
        }
        if (c == '-' && next == '-') {
          mode = Mode::LineComment;
          out.text += "--";
          i += 2;
          continue;
        }
        if (c == '/' && next == '*') {
          mode = Mode::BlockComment;
          out.text += "/*";
          i += 2;
          continue;
        }
        if (!AsciiText::isBlank(c) && c != ';') out.hasCode = true;
        break;
    }
    // Code or comment: markers and the doubled colon.
    if (c == ':') {
      if (next == ':') {
        out.text += ':';
        i += 2;
        continue;
      }
      size_t end = i + 1;
      while (end < n && isNameChar(sql[end])) ++end;
      if (end > i + 1) {
        addName(out, sql.substr(i + 1, end - i - 1), mode != Mode::Code);
        out.text.append(sql.substr(i, end - i));
        i = end;
        continue;
      }
    }
    out.text += c;
    ++i;
  }
  return out;
}

std::vector<std::string> SqlParser::splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break: "a\r\n\r\nb" gives "a", "" and "b". A break at the very end adds
    // no empty line, and an empty text gives no lines.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace db

#include "forms/StatementClauses.h"

#include "db/AsciiText.h"
#include "db/LetterCase.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace forms {
namespace {

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// First occurrence of a keyword, ignoring case, that stands as a word of its own (so a column
// named "SOMEWHERE" is not taken for the keyword). npos when absent.
size_t findKeyword(const std::string& text, std::string_view keyword) {
  const std::string lower = db::AsciiText::lower(text);
  for (size_t pos = lower.find(keyword); pos != std::string::npos;
       pos = lower.find(keyword, pos + 1)) {
    bool startsWord = pos == 0 || !isNameChar(lower[pos - 1]);
    size_t after = pos + keyword.size();
    bool endsWord = after >= lower.size() || !isNameChar(lower[after]);
    if (startsWord && endsWord) return pos;
  }
  return std::string::npos;
}

std::string slice(const std::string& s, size_t from, size_t to) {
  if (from >= to || from >= s.size()) return {};
  return s.substr(from, std::min(to, s.size()) - from);
}

}  // namespace

std::string quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string quoteLiteral(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

int lastLineContaining(const SqlLines& lines, std::string_view needle) {
  for (int i = int(lines.size()) - 1; i >= 0; --i)
    if (lines[size_t(i)].find(needle) != std::string::npos) return i;
  return -1;
}

SqlLines splitLines(std::string_view text) {
  SqlLines lines;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

std::string joinLines(const SqlLines& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

void orderBrowseStatement(SqlLines& lines, std::string_view field, std::string_view direction) {
  bool hadWhereMarker = lastLineContaining(lines, kWhereMarker) >= 0;
  int order = lastLineContaining(lines, kOrderByMarker);
  // A marker on the first line is not an ordering block of ours: the statement starts there.
  if (order > 0) lines.erase(lines.begin() + order, lines.end());
  if (!hadWhereMarker) lines.emplace_back(kWhereMarker);
  lines.emplace_back(kOrderByMarker);
  std::string orderBy = "ORDER BY " + quoteIdentifier(field);
  if (!direction.empty()) orderBy += " " + std::string(direction);
  lines.push_back(std::move(orderBy));
}

void orderEditorStatement(SqlLines& lines, std::string_view field) {
  int order = lastLineContaining(lines, kOrderByMarker);
  if (order > 0) lines.erase(lines.begin() + order, lines.end());
  else lines.emplace_back(kWhereMarker);
  lines.emplace_back(kOrderByMarker);
  lines.push_back("ORDER BY " + quoteIdentifier(field));
}

SqlLines wrapSearchStatement(std::string_view callerSql, std::string_view orderField) {
  SqlLines lines{"SELECT * FROM ("};
  for (auto& line : splitLines(callerSql)) lines.push_back(std::move(line));
  lines.emplace_back(")");
  lines.emplace_back(kWhereMarker);
  lines.emplace_back(kOrderByMarker);
  std::string_view order = db::AsciiText::trim(orderField);
  if (!order.empty()) lines.push_back("ORDER BY " + quoteIdentifier(order));
  return lines;
}

std::string Predicado(std::string_view operador, std::string_view valor) {
  std::string value(db::AsciiText::trim(valor));
  if (operador == "Contendo") return "LIKE " + quoteLiteral("%" + value + "%");
  if (operador == "Iniciado") return "LIKE " + quoteLiteral(value + "%");
  if (operador == "Finalizado") return "LIKE " + quoteLiteral("%" + value);
  static constexpr std::string_view comparisons[] = {"=", "<", "<=", ">", ">=", "<>"};
  for (auto op : comparisons)
    if (operador == op) return std::string(op) + " " + quoteLiteral(value);
  // The operator goes into the statement as it stands, so only the dialogs' own are accepted.
  throw std::invalid_argument("Operador de pesquisa desconhecido: " + std::string(operador));
}

std::string searchConditionLine(std::string_view field, std::string_view operador,
                                std::string_view typed, SearchCase mode) {
  std::string column = quoteIdentifier(field);
  std::string value(typed);
  switch (mode) {
    case SearchCase::Upper:
      column = "UPPER(" + column + ")";
      value = db::LetterCase::upper(value);
      break;
    case SearchCase::Lower:
      column = "LOWER(" + column + ")";
      value = db::LetterCase::lower(value);
      break;
    case SearchCase::Exact: break;
  }
  return "WHERE " + column + " " + Predicado(operador, value);
}

void replaceSearchCondition(SqlLines& lines, std::string_view conditionLine) {
  int where = lastLineContaining(lines, kWhereMarker);
  int order = lastLineContaining(lines, kOrderByMarker);
  int at;
  if (where >= 0) {
    // The old marker and its condition go; the ordering block after them stays.
    int end = order > where ? order : int(lines.size());
    lines.erase(lines.begin() + where, lines.begin() + end);
    at = where;
  } else {
    at = order >= 0 ? order : int(lines.size());
  }
  lines.insert(lines.begin() + at, std::string(conditionLine));
  lines.insert(lines.begin() + at, std::string(kWhereMarker));
}

void orderSearchStatement(SqlLines& lines, std::string_view field) {
  int order = lastLineContaining(lines, kOrderByMarker);
  if (order >= 0) lines.erase(lines.begin() + order, lines.end());
  lines.emplace_back(kOrderByMarker);
  lines.push_back("ORDER BY " + quoteIdentifier(field));
}

std::string reorderFreeStatement(std::string_view statement, std::string_view field) {
  std::string text(statement);
  // The statement's last line break does not belong to a condition or an ordering.
  size_t end = text.size();
  if (end > 0 && text[end - 1] == '\n') --end;
  if (end > 0 && text[end - 1] == '\r') --end;

  static constexpr std::string_view kWhere = "where";
  static constexpr std::string_view kOrderBy = "order by";
  size_t where = findKeyword(text, kWhere);
  size_t order = findKeyword(text, kOrderBy);
  if (where != std::string::npos && order != std::string::npos && order < where)
    where = std::string::npos;  // a WHERE after the ordering is not this statement's condition

  // Each keyword is followed by one separator character, which belongs to neither part.
  std::string head = text.substr(0, end), condition, oldOrder;
  if (order != std::string::npos) oldOrder = slice(text, order + kOrderBy.size() + 1, end);
  if (where != std::string::npos) {
    size_t conditionEnd = order != std::string::npos ? order : end;
    condition = slice(text, where + kWhere.size() + 1, conditionEnd);
    head = text.substr(0, where);
  } else if (order != std::string::npos) {
    head = text.substr(0, order);
  }

  // Trailing blanks of the head are dropped, so repeated clicks do not grow the statement.
  std::string result(head.substr(0, head.find_last_not_of(" \t\r\n") + 1));
  std::string_view cond = db::AsciiText::trim(condition);
  if (!cond.empty()) result += " where " + std::string(cond);

  std::string quoted = quoteIdentifier(field);
  static constexpr std::string_view kAsc = " ASC /* ORDER ASC */";
  static constexpr std::string_view kDesc = " DESC /* ORDER DESC */";
  bool wasAscending = text.find(" order by " + quoted + std::string(kAsc)) != std::string::npos;
  if (oldOrder != quoted)
    result += " order by " + quoted + std::string(wasAscending ? kDesc : kAsc);
  return result;
}

std::string wordSearchPattern(std::string_view typed, WordSearchMode mode) {
  std::string value = db::LetterCase::upper(db::AsciiText::trim(typed));
  switch (mode) {
    case WordSearchMode::Content: return "%" + value + "%";
    case WordSearchMode::StartsWith: return value + "%";
    case WordSearchMode::EndsWith: return "%" + value;
  }
  return value;
}

}  // namespace forms

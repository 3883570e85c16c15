#include "forms/FilterStatement.h"

#include "db/DateTime.h"
#include "ui/NumberText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace forms {
namespace {

std::string trimmed(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size())).trimmed().toStdString();
}

// Raised while a row is turned into a condition; the status says how the user is told.
struct RowError {
  FilterStatement::Status status;
  std::string message;
};

struct Comparison {
  const char* operador;
  const char* sql;
};
// Alphabetical, as the dialog offers them.
constexpr Comparison kComparisons[] = {
    {"CONTENDO", "LIKE"},   {"DENTRO", "IN"}, {"DIFERENTE", "<>"},   {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="},   {"INICIADO", "LIKE"},  {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="},  {"MENOR", "<"},   {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

std::string valueOf(const std::string& typed, db::FieldType type, const std::string& field) {
  switch (type) {
    case db::FieldType::String:
    case db::FieldType::Memo: return quoteLiteral(typed);
    case db::FieldType::DateTime: {
      const std::optional<db::DateTime> date = db::DateTime::parse(typed);
      if (!date)
        throw RowError{FilterStatement::Status::InvalidDate,
                       "data inválida em " + field + ": " + typed};
      return "TO_DATE(" + quoteLiteral(date->format("dd/mm/yyyy")) + ", 'DD-MM-YYYY')";
    }
    default: {
      // Typed as in every window ("1.440" is 1440), written plainly for the database.
      const std::optional<std::string> number =
          ui::NumberText::plain(QString::fromStdString(typed));
      if (!number)
        throw RowError{FilterStatement::Status::InvalidCriteria,
                       "valor não numérico em " + field + ": " + typed};
      return *number;
    }
  }
}

std::string conditionLine(const CriterioRow& row, bool first,
                          const FilterStatement::Fields& fields) {
  std::string connector;
  // The first row's connector is not even checked. For later rows the match is exact after
  // trimming, so a lower-case e is refused.
  if (!first) {
    const std::string c = trimmed(row.CONECTOR);
    if (c == "E") connector = "AND";
    else if (c == "OU") connector = "OR";
    else throw RowError{FilterStatement::Status::InvalidCriteria, "conector desconhecido: " + c};
  }

  const std::string operador = trimmed(row.OPERADOR);
  const char* sql = nullptr;
  for (const Comparison& c : kComparisons)
    if (operador == c.operador) sql = c.sql;
  if (!sql)
    throw RowError{FilterStatement::Status::InvalidCriteria, "operador desconhecido: " + operador};

  // The field as the main query names it (the user may have typed it in another case).
  const QString wanted = QString::fromStdString(trimmed(row.CAMPO));
  const std::pair<std::string, db::FieldType>* field = nullptr;
  // There is no break, so if several names differ only in case the last one wins.
  for (const auto& f : fields)
    if (QString::fromStdString(f.first).compare(wanted, Qt::CaseInsensitive) == 0) field = &f;
  if (!field || wanted.isEmpty())
    throw RowError{FilterStatement::Status::InvalidCriteria,
                   "campo desconhecido: " + wanted.toStdString()};

  std::string value;
  if (operador != "NULO") {
    const std::string typed = trimmed(row.VALOR1);
    if (operador == "DENTRO") {
      value = "(";
      // Each item is converted by itself, so A, B on a text field gives ('A','B'), and one bad
      // item rejects the row.
      const QStringList items = QString::fromStdString(typed).split(QLatin1Char(','));
      for (qsizetype i = 0; i < items.size(); ++i) {
        if (i) value += ",";
        value += valueOf(items[i].trimmed().toStdString(), field->second, field->first);
      }
      value += ")";
    } else if (operador == "ENTRE") {
      value = valueOf(typed, field->second, field->first) + " AND " +
              valueOf(trimmed(row.VALOR2), field->second, field->first);
    } else if (operador == "INICIADO") {
      // The wildcard joins the text before conversion so that it ends up inside the quotes. On a
      // numeric field it makes the value non-numeric, so 5% ends as InvalidCriteria; the same
      // holds for FINALIZADO and CONTENDO.
      value = valueOf(typed + "%", field->second, field->first);
    } else if (operador == "FINALIZADO") {
      value = valueOf("%" + typed, field->second, field->first);
    } else if (operador == "CONTENDO") {
      value = valueOf("%" + typed + "%", field->second, field->first);
    } else {
      value = valueOf(typed, field->second, field->first);
    }
  }
  return connector + "  " + quoteIdentifier(field->first) + " " + sql + " " + value;
}

}  // namespace

const std::vector<std::string>& FilterStatement::operators() {
  // Built once from kComparisons, so the operators offered are the ones conditionLine accepts.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const Comparison& c : kComparisons) names.emplace_back(c.operador);
    return names;
  }();
  return list;
}

FilterStatement::Result FilterStatement::build(const SqlLines& statement,
                                               const std::vector<CriterioRow>& rows,
                                               const Fields& fields) {
  Result result;
  result.lines = statement;
  SqlLines& lines = result.lines;
  // A marker on the first line is where the statement starts, not a block of ours.
  const int where = lastLineContaining(lines, kWhereMarker);
  const int order = lastLineContaining(lines, kOrderByMarker);
  if (order > 0) {
    result.tail.assign(lines.begin() + order, lines.end());
    lines.erase(lines.begin() + order, lines.end());
  }
  if (where > 0 && where < int(lines.size())) lines.erase(lines.begin() + where, lines.end());

  for (size_t i = 0; i < rows.size(); ++i) {
    if (i == 0) {
      lines.emplace_back(kWhereMarker);
      lines.emplace_back("WHERE ");
    }
    try {
      lines.push_back(conditionLine(rows[i], i == 0, fields));
    } catch (const RowError& e) {
      // An invalid date stops at once; other faults spoil the criteria, but a later invalid
      // date is still the one the user hears of.
      if (result.status == Status::Ok || e.status == Status::InvalidDate) {
        result.status = e.status;
        result.error = e.message;
        result.row = int(i);
      }
      if (e.status == Status::InvalidDate) break;
    }
  }
  return result;
}

}  // namespace forms

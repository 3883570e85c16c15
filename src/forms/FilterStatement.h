#pragma once
// How the filter builder ("Filtro") turns criteria rows into the main query's statement: the
// old conditions between the WHERE marker and the ORDER BY marker go, the rows become one
// "WHERE " line followed by one condition line each, and the ordering block stays at the end.
//
// Values never change what the statement does: texts become literals with their single quotes
// doubled, dates become TO_DATE of a validated day/month/year, and numbers must follow the grammar
// of every typed number (ui::NumberText) and are written plainly ("1.234,5" gives 1234.5).
// A row the database could not run (unknown connector, operator or field, a value that is not a
// number) makes the whole criteria invalid, reported to the user like a statement the database
// rejects.

#include "forms/FilterCriteria.h"
#include "forms/StatementClauses.h"

#include "db/Connection.h"

#include <string>
#include <utility>
#include <vector>

namespace forms {

class FilterStatement {
public:
  // The main query's fields by name and kind, in order.
  using Fields = std::vector<std::pair<std::string, db::FieldType>>;

  enum class Status { Ok, InvalidDate, InvalidCriteria };

  struct Result {
    Status status = Status::Ok;
    SqlLines lines;     // the statement up to and including the new conditions
    SqlLines tail;      // the ordering block that followed the ORDER BY marker
    std::string error;  // what was wrong, for the log of a failed filter
    int row = -1;       // the row the status names, so the dialog can point the user to it
  };

  // The twelve operators, in the order the dialog offers them.
  static const std::vector<std::string>& operators();

  // Builds the filtered statement from the main query's statement and the criteria rows.
  static Result build(const SqlLines& statement, const std::vector<CriterioRow>& rows,
                      const Fields& fields);

  // The line that makes a trial run return no row: appended after the conditions.
  static std::string trialLine(bool hasCriteria) {
    return hasCriteria ? "AND 1 = 0" : "WHERE 1 = 0";
  }
};

}  // namespace forms

#pragma once
// The rows of a PostgreSQL result as a db::ResultSet: columns named and typed as Oracle would
// (names in upper case unless the statement quoted them; NUMBER as Float, DATE as DateTime in
// day numbers, CLOB columns as Memo, bytea as Blob).

#include "db/Connection.h"

#include <string>
#include <vector>

struct pg_result;

namespace pgdb {

class PgResultSet : public db::ResultSet {
public:
  // Takes ownership of `result`. `quotedNames` keep their case as result column names.
  PgResultSet(pg_result* result, const std::vector<std::string>& quotedNames);
  ~PgResultSet() override;
  PgResultSet(const PgResultSet&) = delete;
  PgResultSet& operator=(const PgResultSet&) = delete;

  const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
  bool next() override;
  db::CellView cell(int column) const override;
  void cells(db::CellView* out, int count) const override;

  // A timestamp text of PostgreSQL ("2024-03-14 10:30:00[.fff]") as a day number.
  static double dayNumber(const char* text);

private:
  // The cell of the current row (which exists) in `column` (which exists).
  db::CellView decode(int column) const;
  enum class Decode { Text, Integer, Float, Date, Bytea, Bool };
  pg_result* result_;
  std::vector<db::ColumnInfo> columns_;
  std::vector<Decode> decode_;
  int rows_ = 0;
  int row_ = -1;
  mutable std::vector<std::string> blobs_;  // decoded bytea cells of the current row, per column
};

}  // namespace pgdb

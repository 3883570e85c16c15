#pragma once
// The rows of a PostgreSQL result as a db::ResultSet: columns named and typed as Oracle would
// (names in upper case unless the statement quoted them; NUMBER as Float, DATE as DateTime in
// day numbers, CLOB columns as Memo, bytea as Blob).
//
// A query's rows are either one whole result, or read one at a time from the connection as
// next() asks (libpq's single-row mode), so that reading a million rows holds one row. While such
// a result set reads from the connection, the session can run nothing else on it: before its
// next statement the session calls detach(), which reads the rows left into memory.

#include "db/Connection.h"

#include <string>
#include <vector>

struct pg_result;
struct pg_conn;

namespace pgdb {

class PgResultSet : public db::ResultSet {
public:
  // Takes ownership of `result`. `quotedNames` keep their case as result column names.
  PgResultSet(pg_result* result, const std::vector<std::string>& quotedNames);
  // Takes ownership of `firstRow`, the first row of `statement` in single-row mode on `conn`,
  // whose other rows wait on the connection. `*reader` names the result set that reads from the
  // connection: this one until its rows end or it is detached.
  PgResultSet(pg_result* firstRow, const std::vector<std::string>& quotedNames, pg_conn* conn,
              PgResultSet** reader, std::string statement);
  ~PgResultSet() override;
  PgResultSet(const PgResultSet&) = delete;
  PgResultSet& operator=(const PgResultSet&) = delete;

  const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
  bool next() override;
  db::CellView cell(int column) const override;
  void cells(db::CellView* out, int count) const override;

  // Reads the rows still on the connection into memory (an error among them is thrown by the
  // next() that reaches it) and leaves the connection free.
  void detach();

  // A timestamp text of PostgreSQL ("2024-03-14 10:30:00[.fff]") as a day number.
  static double dayNumber(const char* text);

private:
  // The cell of the current row (which exists) in `column` (which exists).
  db::CellView decode(int column) const;
  // Makes `result` the rows being read, before its first row.
  void adopt(pg_result* result);
  // Reads and drops what is left of the statement on the connection, and leaves it.
  void drain();
  // The connection is no longer read from.
  void release();
  enum class Decode { Text, Integer, Float, Date, Bytea, Bool };
  pg_result* result_;
  std::vector<db::ColumnInfo> columns_;
  std::vector<Decode> decode_;
  int rows_ = 0;
  int row_ = -1;
  pg_conn* conn_ = nullptr;                 // while rows are read from the connection
  PgResultSet** reader_ = nullptr;          // the session's record of who reads from it
  std::string statement_;                   // for the error of a row that fails
  pg_result* rest_ = nullptr;               // the rows detach() read, in one result
  std::string restError_;                   // the error that followed them; empty when none
  mutable std::vector<std::string> blobs_;  // decoded bytea cells of the current row, per column
};

}  // namespace pgdb

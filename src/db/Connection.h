#pragma once
// The backend seam: an open database session that statements run on. The host opens it and
// owns it; the library's Database only adopts it.

#include "db/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

enum class FieldType { Unknown, String, Integer, Float, DateTime, Memo, Blob };

struct ColumnInfo {
  std::string name;  // as the statement names it (alias or column), in upper case for Oracle
  FieldType type = FieldType::Unknown;
};

// Named bind values. Names are without the colon, compared without regard to case.
using ParamList = std::vector<std::pair<std::string, Variant>>;

// One value of the current row, valid until the next call of ResultSet::next().
struct CellView {
  enum class Kind { Null, Integer, Float, Text, Blob } kind = Kind::Null;
  int64_t integer = 0;
  double real = 0.0;
  std::string_view bytes;  // Text or Blob
};

// A forward-only cursor over the rows of an open statement.
class ResultSet {
public:
  virtual ~ResultSet() = default;
  virtual const std::vector<ColumnInfo>& columns() const = 0;
  virtual bool next() = 0;  // advances; false at the end
  virtual CellView cell(int column) const = 0;
  // The first `count` cells of the current row at once (a query reading every row takes them
  // this way); a backend may override it to skip the per-cell checks of cell().
  virtual void cells(CellView* out, int count) const {
    for (int c = 0; c < count; ++c) out[c] = cell(c);
  }
};

// A statement's text with its bind markers written ":name" (outside literals and comments) and
// the values for them.
struct Statement {
  std::string sql;
  ParamList params;
};

class Connection {
public:
  virtual ~Connection() = default;

  // Runs a statement that returns rows. Throws db::Error with the server's message.
  virtual std::unique_ptr<ResultSet> query(const Statement& st) = 0;
  // Runs any other statement (DML, DDL, an anonymous block); returns the rows affected.
  virtual int64_t execute(const Statement& st) = 0;

  // Explicit transactions. Outside one, each statement commits on its own.
  virtual void startTransaction() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;

  // The session's database user, as the server's USER returns it.
  virtual std::string userName() const = 0;
};

}  // namespace db

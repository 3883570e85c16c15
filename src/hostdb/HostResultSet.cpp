#include "hostdb/HostResultSet.h"

#include "db/Calendar.h"
#include "hostdb/OracleErrors.h"
#include "hostdb/StatementCache.h"

#include <sqlite3.h>

#include <algorithm>

namespace hostdb {

HostResultSet::HostResultSet(PooledStatement statement, int firstRc,
                             std::vector<db::ColumnInfo> columns, std::shared_ptr<const bool> alive)
    : statement_(std::move(statement)), alive_(std::move(alive)), columns_(std::move(columns)) {
  numeric_.reserve(columns_.size());
  text_.reserve(columns_.size());
  date_.reserve(columns_.size());
  for (const auto& c : columns_) {
    date_.push_back(c.type == db::FieldType::DateTime);
    numeric_.push_back(c.type == db::FieldType::Float || c.type == db::FieldType::DateTime);
    text_.push_back(c.type == db::FieldType::String || c.type == db::FieldType::Memo);
  }
  pending_ = firstRc == SQLITE_ROW;
  done_ = !pending_;
  if (done_) finish();
}

HostResultSet::~HostResultSet() { finish(); }

// Runs again in the destructor after an earlier finish, so each step here must bear repeating.
void HostResultSet::finish() {
  statement_.reset();
  done_ = true;
  pending_ = false;
}

bool HostResultSet::next() {
  if (alive_ && !*alive_) {
    // A result that was read to its end before the session closed just reports no more rows; only
    // one cut off midway is an error.
    if (!statement_.get()) return false;
    // The session is gone, and with it the functions the statement may call.
    finish();
    throw db::Error("ORA-01012: not logged on");
  }
  if (pending_) {
    pending_ = false;
    return true;
  }
  sqlite3_stmt* const stmt = statement_.get();
  if (done_ || !stmt) return false;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) {
    finish();
    return false;
  }
  // The error is built before finish(), which gives up the statement that the database handle and
  // the original SQL text are reached through.
  db::Error error = OracleErrors::fromSqlite(sqlite3_db_handle(stmt), rc,
                                             statement_.pool().translation().original);
  finish();
  throw error;
}

db::CellView HostResultSet::cell(int column) const {
  if (!statement_.get() || column < 0 || column >= static_cast<int>(columns_.size())) return {};
  return read(column);
}

// Fills all `count` places: with 3 columns and a count of 5, places 0 to 2 are read and 3 and 4
// are emptied, so no cell of an earlier row remains in the caller's array.
void HostResultSet::cells(db::CellView* out, int count) const {
  const int n = statement_.get() ? std::min(count, static_cast<int>(columns_.size())) : 0;
  for (int c = 0; c < n; ++c) out[c] = read(c);
  for (int c = n; c < count; ++c) out[c] = {};
}

db::CellView HostResultSet::read(int column) const {
  sqlite3_stmt* const stmt = statement_.get();
  db::CellView c;
  const int storage = sqlite3_column_type(stmt, column);
  if (storage != SQLITE_TEXT && storage != SQLITE_NULL && text_[static_cast<std::size_t>(column)]) {
    // A number in a text column (NVL(text, number)): handed out as Oracle would convert it.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    c.kind = db::CellView::Kind::Text;
    c.bytes = std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    return c;
  }
  switch (storage) {
    case SQLITE_INTEGER:
      if (numeric_[static_cast<std::size_t>(column)]) {
        c.kind = db::CellView::Kind::Float;
        c.real = static_cast<double>(sqlite3_column_int64(stmt, column));
      } else {
        c.kind = db::CellView::Kind::Integer;
        c.integer = sqlite3_column_int64(stmt, column);
      }
      break;
    case SQLITE_FLOAT:
      c.kind = db::CellView::Kind::Float;
      c.real = sqlite3_column_double(stmt, column);
      break;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
      // Oracle has no empty text: one written natively into the files still reads as NULL.
      if (size == 0) break;
      c.kind = db::CellView::Kind::Text;
      c.bytes = std::string_view(p, size);
      break;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
      c.kind = db::CellView::Kind::Blob;
      c.bytes = std::string_view(p ? p : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
      break;
    }
    default: break;
  }
  // Dates are stored counted on continuously (see db::Calendar); a time before 30/12/1899 is
  // handed out as the host writes it.
  if (c.kind == db::CellView::Kind::Float && date_[static_cast<std::size_t>(column)])
    c.real = db::Calendar::toHostDays(c.real);
  return c;
}

}  // namespace hostdb

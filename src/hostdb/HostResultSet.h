#pragma once
// The rows of a query on the stand-in. Cells point into SQLite's own buffers (no copies) and stay
// valid until the next call of next(). The first row is fetched when the query opens, so that
// expression columns can be typed by their first value when nothing else tells their type.

#include "db/Connection.h"
#include "hostdb/StatementCache.h"

#include <memory>
#include <vector>

namespace hostdb {

class HostResultSet : public db::ResultSet {
public:
  // Takes a statement whose first step has returned `firstRc`.
  // `alive` turns false when the session ends; the rows can no longer be read then.
  HostResultSet(PooledStatement statement, int firstRc, std::vector<db::ColumnInfo> columns,
                std::shared_ptr<const bool> alive);
  // An empty result (a statement without rows, such as a block run through query()).
  HostResultSet() = default;
  ~HostResultSet() override;

  const std::vector<db::ColumnInfo>& columns() const override { return columns_; }
  bool next() override;
  db::CellView cell(int column) const override;
  void cells(db::CellView* out, int count) const override;

private:
  void finish();
  // The cell of a column known to be in range, of a statement that is still open.
  db::CellView read(int column) const;

  PooledStatement statement_;
  std::shared_ptr<const bool> alive_;
  std::vector<db::ColumnInfo> columns_;
  std::vector<char> numeric_;  // Float/DateTime columns: integer cells are handed out as Float
  std::vector<char> text_;     // String/Memo columns: numeric cells are handed out as text
  std::vector<char> date_;     // DateTime columns: stored counted on, handed out the host's way
  bool pending_ = false;       // the first row is fetched and not yet handed out
  bool done_ = true;
};

}  // namespace hostdb

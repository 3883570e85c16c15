#pragma once
// The inside of a Query, shared by its source files (Query.cpp, QueryEditing.cpp,
// QueryUpdates.cpp) and by Field. Not for use outside the db layer.

#include "db/DataSource.h"
#include "db/Error.h"
#include "db/LargeAllocator.h"
#include "db/Query.h"
#include "db/RowStore.h"
#include "db/SqlParser.h"
#include "db/UpdateSql.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {

namespace detail {
// The value of a stored cell as a field of that type delivers it.
Variant cellValue(const CellView& cell, FieldType type);
// A value written into a field, converted to the field's type (an empty text becomes Null).
Variant fieldTypedValue(const Variant& v, FieldType type);
// The type a field takes from a cell when the statement declares none.
FieldType typeOfCell(const CellView& cell);
}  // namespace detail

struct RowSlot {
  const uint8_t* data = nullptr;  // nullptr: the row being inserted (values in the edit buffer)
  uint32_t rowId = 0;             // stable identity while the query is open
  int32_t cacheIndex = -1;        // its entry in the update cache, -1 when unchanged
};
using RowSlots = std::vector<RowSlot, LargeAllocator<RowSlot>>;

struct CacheEntry {
  UpdateKind kind = UpdateKind::Modify;
  bool live = true;  // false: cancelled out (a cached insert deleted again)
  uint32_t rowId = 0;
  const uint8_t* oldData = nullptr;  // as read from the database; nullptr for an insert
  const uint8_t* newData = nullptr;  // current values; nullptr for a delete
};

struct Query::Impl {
  explicit Impl(Query& query) : q(query) {}

  Query& q;
  std::string name;
  std::string databaseName;

  // SQL and parameters
  std::vector<std::string> sqlLines;
  ParsedSql parsed;
  std::vector<std::unique_ptr<Param>> params;

  // Open result
  DatasetState state = DatasetState::Inactive;
  Database* openDatabase = nullptr;
  RowStore store;
  RowSlots rows;
  int cur = -1;
  bool bof = true, eof = true;
  uint32_t nextRowId = 0;
  uint64_t generation = 0;
  std::vector<Field*> fields;                      // of the open result, in column order
  std::vector<std::unique_ptr<Field>> fieldStore;  // every Field object, kept for the query's life
  int64_t rowsAffected = 0;

  // Offsets of the cells of the row last read, so reading its fields one by one stays cheap.
  mutable const uint8_t* offsetsRow = nullptr;
  mutable std::vector<uint32_t> offsets;

  // Editing
  std::vector<Variant> buffer;
  bool modified = false;

  // Cached updates
  bool cachedUpdates = false;
  UpdateSql* updateObject = nullptr;
  std::vector<CacheEntry> cache;
  int liveEntries = 0;
  std::vector<RowSlot> deletedRows;  // rows read from the database and deleted in the cache

  // Data sources and the controls counter
  std::vector<DataSource*> sources;
  int disableCount = 0;
  bool pendingActive = false, pendingState = false;

  // --- helpers (Query.cpp) ---
  [[noreturn]] void fail(const std::string& message) const;
  void checkActive() const;
  void reparseSql();
  Field* find(std::string_view fieldName) const;
  // Read for every field of every row visited: the row's cell offsets are measured once.
  CellView currentCell(int column) const {
    const uint8_t* row = rows[size_t(cur)].data;
    if (row != offsetsRow) measureRow(row);
    return RowStore::decode(row + offsets[size_t(column)]);
  }
  void measureRow(const uint8_t* row) const;
  CellView cellAt(int row, int column) const;
  void notify(DataSource::Event event, Field* field = nullptr);
  void setState(DatasetState s);
  void fire(const Query::Event& e) {
    if (e) e(q);
  }
  void scrollTo(int target);
  void resetBlobFlags();
  void releaseResult();
  int indexOfRow(uint32_t rowId, int hint) const;

  // --- editing (QueryEditing.cpp) ---
  void checkCanModify() const;
  void beginInsert(int position);
  void loadBuffer();
  void postBuffer();  // post without asking the controls again
  void storeCacheChange(RowSlot& slot, const uint8_t* newData, bool inserted);
};

}  // namespace db

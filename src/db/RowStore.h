#pragma once
// Compact storage of a query's rows. Each row is one run of bytes in a chunked arena: per cell a
// tag byte and its payload (integers and integral floating point numbers in as few bytes as they
// need, texts and binary data with their length). Rows are never changed in place: an edited row
// is written again and the query points at the new bytes, so the old ones stay readable as the
// row's old values until the query closes.

#include "db/Connection.h"
#include "db/HugePageBlock.h"
#include "db/Variant.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {

class RowStore {
public:
  RowStore() = default;
  RowStore(RowStore&&) noexcept = default;
  RowStore& operator=(RowStore&&) noexcept = default;

  // Writes one row; the pointer stays valid until clear() or destruction.
  const uint8_t* add(const CellView* cells, int count);
  const uint8_t* add(const Variant* values, int count);

  // The cell at `column` of a row (walks the cells before it).
  static CellView cell(const uint8_t* row, int column);
  // The byte offsets of the first `count` cells of a row, for repeated reads of one row.
  static void offsets(const uint8_t* row, int count, uint32_t* out);
  // The cell that starts at `p`.
  static CellView decode(const uint8_t* p);

  void clear();
  size_t bytesReserved() const { return reserved_; }

private:
  uint8_t* allocate(size_t n);

  std::vector<std::unique_ptr<uint8_t[]>> chunks_;  // the first 1 MB, from the heap
  std::vector<HugePageBlock> blocks_;               // the rest of a large result
  uint8_t* next_ = nullptr;
  size_t left_ = 0;
  size_t reserved_ = 0;
};

}  // namespace db

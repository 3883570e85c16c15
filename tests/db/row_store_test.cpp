// Compact row storage: every kind of cell reads back as it was written, at its boundaries, and the
// large blocks a big result is kept in hold their contents as they grow and go back when freed.

#include "db/HugePageBlock.h"
#include "db/LargeAllocator.h"
#include "db/RowStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using db::CellView;
using K = CellView::Kind;

CellView integer(int64_t v) {
  CellView c;
  c.kind = K::Integer;
  c.integer = v;
  return c;
}
CellView real(double v) {
  CellView c;
  c.kind = K::Float;
  c.real = v;
  return c;
}
CellView text(std::string_view v, K kind = K::Text) {
  CellView c;
  c.kind = kind;
  c.bytes = v;
  return c;
}

TEST(RowStore, EveryCellReadsBackAsWritten) {
  const std::string longText(70000, 'x');
  const std::string binary("\0\1\2\xff", 4);
  const std::string blob255(255, 'b'), text256(256, 'c');
  const std::vector<CellView> cells = {
      CellView{},
      integer(0),
      integer(-128),
      integer(127),
      integer(128),
      integer(-32769),
      integer(2147483648LL),
      integer(std::numeric_limits<int64_t>::min()),
      real(1.5),
      real(-0.0),
      real(3.0),
      real(-2147483648.0),
      real(2147483648.0),
      real(1e300),
      text(""),
      text("ação"),
      text(longText),
      text(binary, K::Blob),
      text(blob255, K::Blob),
      text(text256),
  };
  db::RowStore store;
  const uint8_t* row = store.add(cells.data(), int(cells.size()));
  std::vector<uint32_t> offsets(cells.size());
  db::RowStore::offsets(row, int(cells.size()), offsets.data());
  for (size_t i = 0; i < cells.size(); ++i) {
    const CellView a = db::RowStore::cell(row, int(i));
    const CellView b = db::RowStore::decode(row + offsets[i]);
    for (const CellView& got : {a, b}) {
      ASSERT_EQ(got.kind, cells[i].kind) << "cell " << i;
      EXPECT_EQ(got.integer, cells[i].integer) << "cell " << i;
      EXPECT_EQ(got.bytes, cells[i].bytes) << "cell " << i;
      EXPECT_EQ(got.real, cells[i].real) << "cell " << i;
      EXPECT_EQ(std::signbit(got.real), std::signbit(cells[i].real)) << "cell " << i;
    }
  }
}

TEST(RowStore, RowsSurviveLaterRowsAndVariantsStoreTheirKinds) {
  // Enough rows to go past the heap chunks into huge-page blocks, with one row larger than a
  // block; every row stays readable, and the blocks go back to the system with the store.
  const size_t mappedBefore = db::HugePageBlock::bytesMapped();
  db::RowStore store;
  std::vector<const uint8_t*> rows;
  const std::string padding(200, '.');
  const std::string huge(9u << 20, 'h');
  for (int i = 0; i < 100000; ++i) {
    const std::string t = "row " + std::to_string(i) + padding;
    const CellView cells[] = {integer(i), text(i == 50000 ? std::string_view(huge) : t)};
    rows.push_back(store.add(cells, 2));
  }
  EXPECT_GT(db::HugePageBlock::bytesMapped(), mappedBefore + (20u << 20));
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(db::RowStore::cell(rows[size_t(i)], 0).integer, i);
    const std::string_view t = db::RowStore::cell(rows[size_t(i)], 1).bytes;
    if (i == 50000) ASSERT_EQ(t, huge);
    else ASSERT_EQ(t, "row " + std::to_string(i) + padding);
  }
  store.clear();
  EXPECT_EQ(db::HugePageBlock::bytesMapped(), mappedBefore);

  const db::Variant values[] = {db::Variant(),    db::Variant(int64_t(5)),
                                db::Variant(2.5), db::Variant(db::DateTime(45000.25)),
                                db::Variant("t"), db::Variant(db::Blob{"b"})};
  const uint8_t* row = store.add(values, 6);
  EXPECT_EQ(db::RowStore::cell(row, 0).kind, K::Null);
  EXPECT_EQ(db::RowStore::cell(row, 1).integer, 5);
  EXPECT_EQ(db::RowStore::cell(row, 2).real, 2.5);
  EXPECT_EQ(db::RowStore::cell(row, 3).real, 45000.25);  // dates keep their day number
  EXPECT_EQ(db::RowStore::cell(row, 4).kind, K::Text);
  EXPECT_EQ(db::RowStore::cell(row, 5).kind, K::Blob);
}

// The row index of a big result grows from the heap into mapped blocks, keeping its contents, and
// gives them back when it shrinks or goes.
TEST(LargeAllocator, KeepsContentsAcrossTheSwitchToMappedBlocks) {
  const size_t mappedBefore = db::HugePageBlock::bytesMapped();
  {
    std::vector<uint64_t, db::LargeAllocator<uint64_t>> v;
    for (uint64_t i = 0; i < 3'000'000; ++i) v.push_back(i * 7);
    EXPECT_GE(db::HugePageBlock::bytesMapped(), mappedBefore + v.size() * sizeof(uint64_t));
    for (uint64_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], i * 7);
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(db::HugePageBlock::bytesMapped(), mappedBefore);
    EXPECT_EQ(v[9], 63u);
  }
  EXPECT_EQ(db::HugePageBlock::bytesMapped(), mappedBefore);
}

// A freed block is kept for the next large result of its size, and is as usable as a new one
// whether or not the kernel took its pages back meanwhile.
TEST(HugePageBlock, AFreedBlockServesTheNextOfItsSize) {
  const size_t size = 6u << 20;
  void* first = db::HugePageBlock::map(size);
  std::memset(first, 0x5A, size);
  db::HugePageBlock::unmap(first, size);
  auto* again = static_cast<uint8_t*>(db::HugePageBlock::map(size));
  EXPECT_EQ(again, first);
  std::memset(again, 0x33, size);
  EXPECT_EQ(again[0], 0x33);
  EXPECT_EQ(again[size - 1], 0x33);
  db::HugePageBlock::unmap(again, size);
}

}  // namespace

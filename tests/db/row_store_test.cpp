// Compact row storage: every kind of cell reads back as it was written, at its boundaries.

#include "db/RowStore.h"

#include <gtest/gtest.h>

#include <cmath>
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
  db::RowStore store;
  std::vector<const uint8_t*> rows;
  for (int i = 0; i < 20000; ++i) {  // more than one chunk
    const std::string t = "row " + std::to_string(i);
    const CellView cells[] = {integer(i), text(t)};
    rows.push_back(store.add(cells, 2));
  }
  EXPECT_EQ(db::RowStore::cell(rows[0], 1).bytes, "row 0");
  EXPECT_EQ(db::RowStore::cell(rows[19999], 0).integer, 19999);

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

}  // namespace

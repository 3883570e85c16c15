/*
 * Packs each row into one run of bytes, a tag per cell followed by its value in a short form, so a
 * large result stays compact. Adding a row turns Variants into cells, reserves room and writes
 * them; decoding reads them back. No column count is stored with the row, so callers must pass a
 * valid column or count, and finding a cell means walking over those before it. Row pointers and
 * the text views decoded from them must not be used after clear.
 */
#include "db/RowStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

namespace {

// The order carries meaning: within each integer group the next tag doubles the width, and intTag
// and intBytes compute with that.
enum Tag : uint8_t {
  Null = 0,
  Int8,
  Int16,
  Int32,
  Int64,
  Float64,
  FloatInt8,
  FloatInt16,
  FloatInt32,  // floating point numbers without a fraction
  Text8,
  Text32,
  Blob8,
  Blob32,
};

// A result starts in a heap chunk of 1 MB and goes on in blocks of huge pages of 2, 4 and then
// 8 MB: a small result takes no more than before, a large one costs few page faults.
constexpr size_t kChunkSize = size_t(1) << 20;
constexpr size_t kHeapBytes = kChunkSize;
constexpr size_t kLargestBlock = 8 * kChunkSize;  // the third block on

// Values follow the tags at any address, so they are copied with memcpy rather than through an
// aligned pointer.
template <typename T>
void put(uint8_t*& p, T v) {
  std::memcpy(p, &v, sizeof v);
  p += sizeof v;
}

template <typename T>
T get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// 300 misses the 8-bit range but fits 16 bits, giving base + 1. With FloatInt8 as base, base + 3
// would be Text8, so floatTag lets only 32-bit values through.
Tag intTag(int64_t v, Tag base) {
  if (v >= INT8_MIN && v <= INT8_MAX) return base;
  if (v >= INT16_MIN && v <= INT16_MAX) return Tag(base + 1);
  if (v >= INT32_MIN && v <= INT32_MAX) return Tag(base + 2);
  return Tag(base + 3);
}

size_t intBytes(Tag t, Tag base) { return size_t(1) << (t - base); }

Tag floatTag(double v) {
  // The range test comes first, so the cast to int64_t is defined and NaN ends up as Float64.
  // Negative zero also stays a Float64, since an integer would lose its sign. 45000.0 takes 5
  // bytes with its tag instead of 9.
  if (v >= -2147483648.0 && v <= 2147483647.0 && v == std::trunc(v) && !(v == 0 && std::signbit(v)))
    return intTag(int64_t(v), FloatInt8);
  return Float64;
}

void putInt(uint8_t*& p, int64_t v, size_t bytes) {
  switch (bytes) {
    case 1: put(p, int8_t(v)); break;
    case 2: put(p, int16_t(v)); break;
    case 4: put(p, int32_t(v)); break;
    default: put(p, v); break;
  }
}

int64_t getInt(const uint8_t* p, size_t bytes) {
  switch (bytes) {
    case 1: return get<int8_t>(p);
    case 2: return get<int16_t>(p);
    case 4: return get<int32_t>(p);
    default: return get<int64_t>(p);
  }
}

// At least the bytes one cell takes, without judging the number.
inline size_t maxCellSize(const CellView& c) {
  // 5 is the tag and a 32-bit length, 9 the tag and eight bytes; add depends on no cell being
  // longer.
  return c.kind == CellView::Kind::Text || c.kind == CellView::Kind::Blob ? 5 + c.bytes.size() : 9;
}

void writeCell(uint8_t*& p, const CellView& c) {
  switch (c.kind) {
    case CellView::Kind::Null: *p++ = Null; break;
    case CellView::Kind::Integer: {
      Tag t = intTag(c.integer, Int8);
      *p++ = t;
      putInt(p, c.integer, intBytes(t, Int8));
      break;
    }
    case CellView::Kind::Float: {
      Tag t = floatTag(c.real);
      *p++ = t;
      if (t == Float64) put(p, c.real);
      else putInt(p, int64_t(c.real), intBytes(t, FloatInt8));
      break;
    }
    case CellView::Kind::Text:
    case CellView::Kind::Blob: {
      const bool text = c.kind == CellView::Kind::Text;
      const size_t len = c.bytes.size();
      if (len <= 0xFF) {
        *p++ = text ? Text8 : Blob8;
        *p++ = uint8_t(len);
      } else {
        *p++ = text ? Text32 : Blob32;
        put(p, uint32_t(len));
      }
      if (len) std::memcpy(p, c.bytes.data(), len);
      p += len;
      break;
    }
  }
}

CellView toCell(const Variant& v) {
  CellView c;
  switch (v.type()) {
    case VariantType::Null: break;
    case VariantType::Bool:
    case VariantType::Integer:
      c.kind = CellView::Kind::Integer;
      c.integer = v.toInt();
      break;
    case VariantType::Float:
    case VariantType::DateTime:  // dates are stored as their day number
      c.kind = CellView::Kind::Float;
      c.real = v.toDouble();
      break;
    case VariantType::String:
      c.kind = CellView::Kind::Text;
      // Only a view is kept, so the Variant must live until the row is written.
      c.bytes = v.blobBytes();
      break;
    case VariantType::Blob:
      c.kind = CellView::Kind::Blob;
      c.bytes = v.blobBytes();
      break;
  }
  return c;
}

// Has to agree with writeCell for every tag: one wrong size puts all later cells of the row out of
// step.
size_t encodedSize(const uint8_t* p) {
  const Tag t = Tag(*p);
  switch (t) {
    case Null: return 1;
    case Int8:
    case Int16:
    case Int32:
    case Int64: return 1 + intBytes(t, Int8);
    case Float64: return 9;
    case FloatInt8:
    case FloatInt16:
    case FloatInt32: return 1 + intBytes(t, FloatInt8);
    case Text8:
    case Blob8: return 2 + p[1];
    case Text32:
    case Blob32: return 5 + get<uint32_t>(p + 1);
  }
  return 1;
}

}  // namespace

uint8_t* RowStore::allocate(size_t n) {
  // What is left of the current chunk is given up, as a row must lie in one piece.
  if (n > left_) {
    if (reserved_ < kHeapBytes) {
      const size_t size = n > kChunkSize ? n : kChunkSize;
      chunks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(size));
      next_ = chunks_.back().get();
      left_ = size;
    } else {
      const size_t block = blocks_.size() < 2 ? (2 * kChunkSize) << blocks_.size() : kLargestBlock;
      blocks_.emplace_back(n > block ? n : block);
      next_ = blocks_.back().data();
      left_ = blocks_.back().size();
    }
    // Counts the whole chunk, so after the first one reserved_ has reached kHeapBytes and later
    // requests go to blocks_.
    reserved_ += left_;
  }
  uint8_t* p = next_;
  next_ += n;
  left_ -= n;
  return p;
}

const uint8_t* RowStore::add(const CellView* cells, int count) {
  // One pass: room for the longest form of each cell, and what the row did not use is given back
  // to the chunk (the row is its last allocation).
  size_t bound = 1;
  // An integer 5 and the text abc reserve 1 + 9 + 8 = 18 bytes and use 2 + 5 = 7, so 11 go back.
  for (int i = 0; i < count; ++i) bound += maxCellSize(cells[i]);
  uint8_t* row = allocate(bound);
  uint8_t* p = row;
  for (int i = 0; i < count; ++i) writeCell(p, cells[i]);
  // A row without cells still keeps one byte, so no two rows share an address.
  const size_t used = std::max<size_t>(size_t(p - row), 1);
  next_ -= bound - used;
  left_ += bound - used;
  return row;
}

const uint8_t* RowStore::add(const Variant* values, int count) {
  std::vector<CellView> cells(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) cells[size_t(i)] = toCell(values[i]);
  return add(cells.data(), count);
}

CellView RowStore::decode(const uint8_t* p) {
  CellView c;
  const Tag t = Tag(*p);
  switch (t) {
    case Null: break;
    case Int8:
    case Int16:
    case Int32:
    case Int64:
      c.kind = CellView::Kind::Integer;
      c.integer = getInt(p + 1, intBytes(t, Int8));
      break;
    case Float64:
      c.kind = CellView::Kind::Float;
      c.real = get<double>(p + 1);
      break;
    case FloatInt8:
    case FloatInt16:
    case FloatInt32:
      c.kind = CellView::Kind::Float;
      c.real = double(getInt(p + 1, intBytes(t, FloatInt8)));
      break;
    case Text8:
    case Blob8:
      c.kind = t == Text8 ? CellView::Kind::Text : CellView::Kind::Blob;
      c.bytes = std::string_view(reinterpret_cast<const char*>(p + 2), p[1]);
      break;
    case Text32:
    case Blob32:
      c.kind = t == Text32 ? CellView::Kind::Text : CellView::Kind::Blob;
      c.bytes = std::string_view(reinterpret_cast<const char*>(p + 5), get<uint32_t>(p + 1));
      break;
  }
  return c;
}

CellView RowStore::cell(const uint8_t* row, int column) {
  const uint8_t* p = row;
  for (int i = 0; i < column; ++i) p += encodedSize(p);
  return decode(p);
}

void RowStore::offsets(const uint8_t* row, int count, uint32_t* out) {
  uint32_t off = 0;
  // An Int8, the text abc and a Null start at 0, 2 and 7. This is one pass for the whole row,
  // where cell starts over for each column.
  for (int i = 0; i < count; ++i) {
    out[i] = off;
    off += uint32_t(encodedSize(row + off));
  }
}

void RowStore::clear() {
  chunks_.clear();
  blocks_.clear();
  next_ = nullptr;
  left_ = 0;
  reserved_ = 0;
}

}  // namespace db

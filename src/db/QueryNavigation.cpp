// Query: moving through the rows, locating, bookmarks and reading rows for grids.

#include "db/Query.h"

#include "db/AsciiText.h"
#include "db/QueryImpl.h"

#include <algorithm>

namespace db {

namespace {

// Decides one key of locate. The comparison follows the stored cell as well as the declared type:
// text and blobs compare as strings, the rest as doubles.
bool cellMatches(const CellView& cell, FieldType type, const Variant& want, LocateOptions o) {
  // Null matches only Null, so a search for an empty string does not find a Null cell.
  if (want.isNull()) return cell.kind == CellView::Kind::Null;
  if (cell.kind == CellView::Kind::Null) return false;
  // partialKey forces a text comparison even for numbers, so 12 finds 123 as well as 12.
  const bool textual = type == FieldType::String || type == FieldType::Memo ||
                       cell.kind == CellView::Kind::Text || o.partialKey;
  if (textual || type == FieldType::Blob) {
    std::string have = detail::cellValue(cell, type).toString();
    std::string wanted = want.toString();
    if (o.caseInsensitive) {
      have = AsciiText::lower(have);
      wanted = AsciiText::lower(wanted);
    }
    // Only the first wanted.size() characters are compared, so with partialKey an empty text
    // matches every cell that is not Null.
    return o.partialKey ? have.compare(0, wanted.size(), wanted) == 0 : have == wanted;
  }
  double wanted;
  try {
    wanted = want.toDouble();
  } catch (const Error&) {
    return false;  // a value that is no number matches no numeric field
  }
  const double have = cell.kind == CellView::Kind::Integer ? double(cell.integer) : cell.real;
  return have == wanted;
}

}  // namespace

// --- Navigation ----------------------------------------------------------------------------------

void Query::first() {
  d_->checkActive();
  checkBrowseMode();
  if (!d_->rows.empty()) d_->scrollTo(0);
  d_->bof = true;
  d_->eof = d_->rows.empty();
}

void Query::last() {
  d_->checkActive();
  checkBrowseMode();
  if (!d_->rows.empty()) d_->scrollTo(int(d_->rows.size()) - 1);
  d_->eof = true;
  d_->bof = d_->rows.empty();
}

void Query::next() {
  d_->checkActive();
  checkBrowseMode();
  // On the last row cur stays put and only eof changes. With three rows, a loop until eof visits
  // 0, 1 and 2, and the third call ends it.
  if (d_->cur + 1 < int(d_->rows.size())) {
    d_->scrollTo(d_->cur + 1);
    d_->bof = d_->eof = false;
  } else {
    d_->eof = true;
  }
}

void Query::prior() {
  d_->checkActive();
  checkBrowseMode();
  if (d_->cur > 0) {
    d_->scrollTo(d_->cur - 1);
    d_->bof = d_->eof = false;
  } else {
    d_->bof = true;
  }
}

void Query::moveTo(int row) {
  d_->checkActive();
  if (row < 0 || row >= int(d_->rows.size()))
    d_->fail("Row " + std::to_string(row) + " out of range");
  // Posting or dropping a row being inserted shifts the rows after it: aim at the row itself.
  const uint32_t target = d_->rows[size_t(row)].rowId;
  checkBrowseMode();
  // With ids 5, 6, a new 9 and 7, moveTo(3) aims at id 7; once the untouched new row is dropped,
  // that is index 2.
  int index = d_->indexOfRow(target, row);
  if (index < 0) index = std::min(row, int(d_->rows.size()) - 1);  // the dropped new row itself
  if (index < 0) return;
  d_->scrollTo(index);
  d_->bof = d_->eof = false;
}

bool Query::eof() const { return d_->eof; }
bool Query::bof() const { return d_->bof; }
bool Query::isEmpty() const { return d_->rows.empty(); }  // a row being inserted counts
int Query::recordCount() const {
  // The row being inserted sits in rows but is no record yet; rowCount does include it.
  return int(d_->rows.size()) - (d_->state == DatasetState::Insert ? 1 : 0);
}
int Query::currentRow() const { return d_->cur; }

bool Query::locate(std::string_view fieldName, const Variant& value, LocateOptions options) {
  return locate(fieldName, std::vector<Variant>{value}, options);
}

bool Query::locate(std::string_view fieldNames, const std::vector<Variant>& values,
                   LocateOptions options) {
  d_->checkActive();
  checkBrowseMode();
  std::vector<Field*> keys;
  size_t start = 0;
  while (start <= fieldNames.size()) {
    size_t end = fieldNames.find(';', start);
    if (end == std::string_view::npos) end = fieldNames.size();
    const std::string_view n = AsciiText::trim(fieldNames.substr(start, end - start));
    keys.push_back(&fieldByName(n));
    start = end + 1;
  }
  if (keys.size() != values.size())
    d_->fail("Locate needs one value for each of its " + std::to_string(keys.size()) + " fields");
  for (int row = 0; row < int(d_->rows.size()); ++row) {
    bool all = true;
    for (size_t k = 0; k < keys.size() && all; ++k)
      all = cellMatches(d_->cellAt(row, keys[k]->index()), keys[k]->type(), values[k], options);
    if (all) {
      d_->scrollTo(row);
      d_->bof = d_->eof = false;
      return true;
    }
  }
  return false;
}

Bookmark Query::bookmark() const {
  // A row being inserted has no data and gets no bookmark, as it may yet be dropped.
  if (d_->state == DatasetState::Inactive || d_->cur < 0 || !d_->rows[size_t(d_->cur)].data)
    return {};
  return {d_->generation, d_->rows[size_t(d_->cur)].rowId, d_->cur};
}

bool Query::bookmarkValid(const Bookmark& b) const {
  // Row ids identify a row only within one open result, so the generation is compared before the
  // id is looked up.
  return !b.isNull() && active() && b.generation == d_->generation &&
         d_->indexOfRow(b.rowId, b.hint) >= 0;
}

void Query::gotoBookmark(const Bookmark& b) {
  d_->checkActive();
  checkBrowseMode();
  const int row =
      b.isNull() || b.generation != d_->generation ? -1 : d_->indexOfRow(b.rowId, b.hint);
  if (row < 0) d_->fail("Record not found: the bookmarked row is no longer in the dataset");
  d_->scrollTo(row);
  d_->bof = d_->eof = false;
}

// --- Reading rows without moving -----------------------------------------------------------------

int Query::rowCount() const { return int(d_->rows.size()); }

Variant Query::valueAt(int row, int column) const {
  d_->checkActive();
  if (row < 0 || row >= rowCount() || column < 0 || column >= fieldCount())
    d_->fail("Cell (" + std::to_string(row) + ", " + std::to_string(column) + ") out of range");
  // The current row is shown with its unposted values. For a new row the buffer is the only
  // source, its slot having no data.
  const bool editing = d_->state == DatasetState::Edit || d_->state == DatasetState::Insert;
  if (editing && row == d_->cur) return d_->buffer[size_t(column)];
  return detail::cellValue(d_->cellAt(row, column), d_->fields[size_t(column)]->type());
}

}  // namespace db

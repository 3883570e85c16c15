// Query: the row being edited or inserted, posting, cancelling and deleting.

#include "db/Query.h"

#include "db/QueryImpl.h"

namespace db {

namespace {
bool editing(DatasetState s) { return s == DatasetState::Edit || s == DatasetState::Insert; }
}  // namespace

void Query::Impl::checkCanModify() const {
  checkActive();
  // Changes reach the database only through the update cache and its UpdateSql.
  if (!cachedUpdates) fail("Cannot modify a read-only dataset (cached updates are off)");
}

void Query::Impl::loadBuffer() {
  // Buffer index, field index and column are the same number, which is why fieldValue and
  // setFieldValue can use index_ directly.
  buffer.assign(fields.size(), Variant());
  for (size_t c = 0; c < fields.size(); ++c)
    buffer[c] = detail::cellValue(currentCell(int(c)), fields[c]->type());
}

// Records a posted row in the update cache. The first change of a row keeps the row's bytes as
// read from the database as its old values.
void Query::Impl::storeCacheChange(RowSlot& slot, const uint8_t* newData, bool inserted) {
  // A row posted again keeps its one entry, with kind and old values untouched: read as A, posted
  // as B and then as C, it ends as a single Modify from A to C, and a cached insert stays an
  // Insert.
  if (slot.cacheIndex >= 0) {
    cache[size_t(slot.cacheIndex)].newData = newData;
  } else {
    CacheEntry e;
    e.kind = inserted ? UpdateKind::Insert : UpdateKind::Modify;
    e.rowId = slot.rowId;
    e.oldData = inserted ? nullptr : slot.data;
    e.newData = newData;
    slot.cacheIndex = int32_t(cache.size());
    cache.push_back(e);
    ++liveEntries;
  }
  slot.data = newData;
}

// --- Field values --------------------------------------------------------------------------------

Variant Query::fieldValue(const Field& f) const {
  d_->checkActive();
  if (f.index_ < 0) d_->fail("Field '" + f.name() + "' is not part of the open dataset");
  // A row being inserted has no stored bytes, so the buffer must be tried before currentCell is
  // reached.
  if (editing(d_->state)) return d_->buffer[size_t(f.index_)];
  if (d_->cur < 0) return Variant();
  return detail::cellValue(d_->currentCell(f.index_), f.type());
}

Variant Query::fieldOldValue(const Field& f) const {
  d_->checkActive();
  if (f.index_ < 0) d_->fail("Field '" + f.name() + "' is not part of the open dataset");
  if (d_->cur < 0) return Variant();
  const RowSlot& slot = d_->rows[size_t(d_->cur)];
  const uint8_t* old = slot.data;
  // After a post slot.data holds the new values; the ones read from the database survive only in
  // the cache entry.
  if (slot.cacheIndex >= 0) old = d_->cache[size_t(slot.cacheIndex)].oldData;
  if (!old) return Variant();  // a row inserted in the cache has no old values
  return detail::cellValue(RowStore::cell(old, f.index_), f.type());
}

void Query::setFieldValue(Field& f, const Variant& v) {
  d_->checkActive();
  if (f.index_ < 0) d_->fail("Field '" + f.name() + "' is not part of the open dataset");
  if (!editing(d_->state)) d_->fail("Dataset not in edit or insert mode");
  Variant typed;
  try {
    // Conversion comes before any change, so a rejected value leaves the buffer and the modified
    // flag as they were.
    typed = detail::fieldTypedValue(v, f.type());
  } catch (const Error& e) {
    d_->fail("Invalid value for field '" + f.name() + "': " + e.what());
  }
  d_->buffer[size_t(f.index_)] = std::move(typed);
  d_->modified = true;
  if (f.isBlob()) f.modified_ = true;
  d_->notify(DataSource::Event::RecordChanged, &f);
}

// --- States --------------------------------------------------------------------------------------

DatasetState Query::state() const { return d_->state; }
bool Query::modified() const { return d_->modified; }

void Query::edit() {
  if (editing(d_->state)) return;
  d_->checkCanModify();
  if (d_->rows.empty()) {
    insert();
    return;
  }
  d_->fire(beforeEdit);
  // The buffer must be filled before the state changes, because from then on fieldValue reads from
  // it.
  d_->loadBuffer();
  d_->modified = false;
  d_->setState(DatasetState::Edit);
  d_->fire(afterEdit);
}

void Query::insert() {
  d_->checkCanModify();
  checkBrowseMode();
  // The position is read after checkBrowseMode, which may drop a row and move cur. The new row
  // goes in front of the current one.
  d_->beginInsert(d_->cur < 0 ? 0 : d_->cur);
}

void Query::append() {
  d_->checkCanModify();
  checkBrowseMode();
  d_->beginInsert(int(d_->rows.size()));
}

void Query::Impl::beginInsert(int position) {
  // Both events fire before anything is touched, so an exception from them needs no undo.
  fire(q.beforeInsert);
  fire(q.beforeScroll);
  const int before = cur;
  const bool bofBefore = bof, eofBefore = eof;
  // Later rows shift by one, but their cacheIndex travels with the slot, and cache entries hold no
  // row positions.
  rows.insert(rows.begin() + position, RowSlot{nullptr, nextRowId++, -1});
  cur = position;
  buffer.assign(fields.size(), Variant());
  modified = false;
  resetBlobFlags();
  bof = eof = false;
  try {
    setState(DatasetState::Insert);
    // The state is already Insert, so a handler can set default values. Doing so marks the row
    // modified, and checkBrowseMode will then post it rather than drop it.
    fire(q.onNewRecord);
  } catch (...) {
    // The new row never happened.
    rows.erase(rows.begin() + position);
    cur = before;
    bof = bofBefore;
    eof = eofBefore;
    buffer.clear();
    modified = false;
    resetBlobFlags();
    setState(DatasetState::Browse);
    notify(DataSource::Event::DataSetChanged);
    throw;
  }
  notify(DataSource::Event::DataSetChanged);
  fire(q.afterInsert);
  fire(q.afterScroll);
}

// Posts even when nothing was modified, unlike checkBrowseMode.
void Query::post() {
  if (!editing(d_->state)) return;
  d_->notify(DataSource::Event::UpdateData);  // controls write what they hold
  d_->postBuffer();
}

void Query::Impl::postBuffer() {
  // An exception here leaves state and buffer intact, so editing goes on.
  fire(q.beforePost);
  RowSlot& slot = rows[size_t(cur)];
  const uint8_t* data = store.add(buffer.data(), int(buffer.size()));
  // The state must not have changed yet, since it decides the kind of a new cache entry.
  storeCacheChange(slot, data, state == DatasetState::Insert);
  buffer.clear();
  modified = false;
  resetBlobFlags();
  setState(DatasetState::Browse);
  notify(DataSource::Event::DataSetChanged);
  fire(q.afterPost);
}

void Query::cancel() {
  if (!editing(d_->state)) return;
  d_->fire(beforeCancel);
  if (d_->state == DatasetState::Insert) {
    d_->rows.erase(d_->rows.begin() + d_->cur);
    // cur now names the row after the dropped one. If the dropped row was the last, it steps back:
    // with three rows and an append at 3, cur becomes 2, and with no rows left it becomes -1.
    if (d_->cur >= int(d_->rows.size())) d_->cur = int(d_->rows.size()) - 1;
    d_->bof = d_->cur <= 0;
    d_->eof = d_->rows.empty();
  }
  d_->buffer.clear();
  d_->modified = false;
  d_->resetBlobFlags();
  d_->setState(DatasetState::Browse);
  d_->notify(DataSource::Event::DataSetChanged);
  d_->fire(afterCancel);
}

void Query::deleteRecord() {
  d_->checkActive();
  if (d_->state == DatasetState::Insert) {
    cancel();
    return;
  }
  if (d_->rows.empty()) d_->fail("Cannot perform this operation on an empty dataset");
  d_->checkCanModify();
  d_->fire(beforeDelete);
  d_->fire(beforeScroll);

  RowSlot slot = d_->rows[size_t(d_->cur)];
  if (slot.cacheIndex >= 0) {
    CacheEntry& e = d_->cache[size_t(slot.cacheIndex)];
    if (e.kind == UpdateKind::Insert) {
      // The entry stays in the vector, since removing it would shift the cacheIndex of other rows.
      // The row does not go into deletedRows either, so cancelUpdates will not bring it back.
      e.live = false;  // inserted and deleted in the cache: nothing to apply
      --d_->liveEntries;
    } else {
      e.kind = UpdateKind::Delete;
      e.newData = nullptr;
      // This takes e.oldData and not slot.data: the row was changed before, and cancelUpdates must
      // restore what was read from the database.
      d_->deletedRows.push_back({e.oldData, slot.rowId, slot.cacheIndex});
    }
  } else {
    CacheEntry e;
    e.kind = UpdateKind::Delete;
    e.rowId = slot.rowId;
    e.oldData = slot.data;
    d_->cache.push_back(e);
    ++d_->liveEntries;
    d_->deletedRows.push_back({slot.data, slot.rowId, int32_t(d_->cache.size() - 1)});
  }
  d_->rows.erase(d_->rows.begin() + d_->cur);
  if (d_->cur >= int(d_->rows.size())) d_->cur = int(d_->rows.size()) - 1;
  d_->eof = d_->rows.empty();
  d_->bof = d_->rows.empty();
  d_->buffer.clear();
  d_->modified = false;
  d_->resetBlobFlags();
  d_->setState(DatasetState::Browse);
  d_->notify(DataSource::Event::DataSetChanged);
  d_->fire(afterDelete);
  d_->fire(afterScroll);
}

void Query::checkBrowseMode() {
  if (!editing(d_->state)) return;
  // Controls hand over their input first, as that may set modified and so turn a drop into a post.
  d_->notify(DataSource::Event::UpdateData);
  if (d_->modified) d_->postBuffer();
  else cancel();
}

}  // namespace db

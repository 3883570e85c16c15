// Query: the update cache and applying it through the UpdateSql statements.

#include "db/Query.h"

#include "db/AsciiText.h"
#include "db/Database.h"
#include "db/QueryImpl.h"

#include <algorithm>

namespace db {

namespace {

const char* kindName(UpdateKind k) {
  switch (k) {
    case UpdateKind::Modify: return "modify";
    case UpdateKind::Insert: return "insert";
    case UpdateKind::Delete: return "delete";
  }
  return "";
}

// One UpdateSql statement ready to run for many rows: its text is parsed once and each parameter
// knows which field it reads and whether it wants the old or the new value.
struct ApplyPlan {
  bool ready = false;
  bool nothingToRun = false;  // a statement of comments only
  Statement statement;
  struct Bind {
    int field;
    bool old;
  };
  std::vector<Bind> binds;
};

bool blank(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(),
                     [](const std::string& l) { return AsciiText::trim(l).empty(); });
}

}  // namespace

bool Query::cachedUpdates() const { return d_->cachedUpdates; }

void Query::setCachedUpdates(bool on) {
  if (on == d_->cachedUpdates) return;
  if (active()) d_->fail("Cached updates can be switched only while the dataset is closed");
  d_->cachedUpdates = on;
}

UpdateSql* Query::updateObject() const { return d_->updateObject; }
void Query::setUpdateObject(UpdateSql* updateSql) { d_->updateObject = updateSql; }

// Counts live entries rather than the cache size: a row inserted and deleted again leaves a dead
// entry behind.
bool Query::updatesPending() const { return d_->liveEntries > 0; }

UpdateStatus Query::updateStatus() const {
  if (!active() || d_->cur < 0) return UpdateStatus::Unmodified;
  const RowSlot& slot = d_->rows[size_t(d_->cur)];
  // A new row not posted yet has no cache entry, so its missing data is what tells.
  if (!slot.data) return UpdateStatus::Inserted;
  if (slot.cacheIndex < 0) return UpdateStatus::Unmodified;
  return d_->cache[size_t(slot.cacheIndex)].kind == UpdateKind::Insert ? UpdateStatus::Inserted
                                                                       : UpdateStatus::Modified;
}

// Sends the cached changes in the order in which their rows were first changed. The cache is left
// as it is, even on success; commitUpdates empties it and cancelUpdates goes back to the old
// values.
void Query::applyUpdates() {
  d_->checkActive();
  if (!d_->cachedUpdates) d_->fail("Cannot apply updates: cached updates are off");
  // Must come before the count, as it can put a pending edit into the cache.
  checkBrowseMode();
  if (d_->liveEntries == 0) return;
  if (!d_->updateObject) d_->fail("Cannot apply updates: no update object");
  Connection& connection = d_->openDatabase->connection();

  // One plan per kind, indexed by the UpdateKind value and prepared at its first use, so a kind
  // without a statement fails only when a change needs it.
  ApplyPlan plans[3];
  auto prepare = [&](UpdateKind kind, ApplyPlan& plan) {
    const std::vector<std::string>& lines = d_->updateObject->sql(kind);
    if (blank(lines))
      d_->fail(std::string("Cannot apply updates: the update object has no ") + kindName(kind) +
               " statement");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i) text += '\n';
      text += lines[i];
    }
    ParsedSql parsed = SqlParser::parse(text);
    plan.ready = true;
    plan.nothingToRun = !parsed.hasCode;
    plan.statement.sql = std::move(parsed.text);
    for (size_t i = 0; i < parsed.names.size(); ++i) {
      if (!parsed.live[i]) continue;
      const std::string& n = parsed.names[i];
      Field* f = nullptr;
      bool old = false;
      // OLD_ID becomes field ID with its old value. If there is no such field, the whole name is
      // tried below, so a field really called OLD_ID still works; a bare OLD_ is not split.
      if (n.size() > 4 && SqlParser::sameName(std::string_view(n).substr(0, 4), "OLD_")) {
        f = d_->find(std::string_view(n).substr(4));
        old = f != nullptr;
      }
      if (!f) f = d_->find(n);
      if (!f)
        d_->fail("Cannot apply updates: parameter '" + n + "' of the " + kindName(kind) +
                 " statement names no field");
      // binds and params grow together, because the loop that fills in the values uses one index
      // for both.
      plan.binds.push_back({f->index(), old});
      plan.statement.params.emplace_back(n, Variant());
    }
  };

  for (const CacheEntry& e : d_->cache) {
    if (!e.live) continue;
    ApplyPlan& plan = plans[int(e.kind)];
    if (!plan.ready) prepare(e.kind, plan);
    if (plan.nothingToRun) continue;
    const uint8_t* newData = e.newData ? e.newData : e.oldData;  // a deleted row's values
    for (size_t i = 0; i < plan.binds.size(); ++i) {
      const ApplyPlan::Bind& b = plan.binds[i];
      // An insert has no old row, so its OLD_ parameters become Null, while a delete may name its
      // key with or without the prefix.
      const uint8_t* row = b.old ? e.oldData : newData;
      plan.statement.params[i].second =
          row ? detail::cellValue(RowStore::cell(row, b.field), d_->fields[size_t(b.field)]->type())
              : Variant();
    }
    connection.execute(plan.statement);
  }
}

void Query::commitUpdates() {
  if (d_->cache.empty()) return;
  // slot.data already holds the posted values, so cutting the link to the cache makes them the new
  // baseline.
  for (RowSlot& slot : d_->rows) slot.cacheIndex = -1;
  d_->cache.clear();
  d_->deletedRows.clear();
  d_->liveEntries = 0;
}

void Query::cancelUpdates() {
  if (!active()) return;
  // Ends an open edit first, so that no slot without data is left among the rows.
  cancel();
  if (d_->cache.empty()) return;
  const uint32_t currentId = d_->cur >= 0 ? d_->rows[size_t(d_->cur)].rowId : 0;
  const bool hadCurrent = d_->cur >= 0;

  RowSlots restored;
  restored.reserve(d_->rows.size() + d_->deletedRows.size());
  for (const RowSlot& slot : d_->rows) {
    if (slot.cacheIndex < 0) {
      restored.push_back(slot);
      continue;
    }
    const CacheEntry& e = d_->cache[size_t(slot.cacheIndex)];
    if (e.kind == UpdateKind::Insert) continue;  // never was in the database
    // The row returns to its old values under its old id, so bookmarks to it still hold.
    restored.push_back({e.oldData, slot.rowId, -1});
  }
  for (const RowSlot& slot : d_->deletedRows) restored.push_back({slot.data, slot.rowId, -1});
  // Rows read from the database never change their order, and their ids follow it.
  std::sort(restored.begin(), restored.end(),
            [](const RowSlot& a, const RowSlot& b) { return a.rowId < b.rowId; });

  d_->rows = std::move(restored);
  d_->cache.clear();
  d_->deletedRows.clear();
  d_->liveEntries = 0;
  // If the current row was a cached insert it is gone now, and the cursor falls back to the first
  // row.
  int row = hadCurrent ? d_->indexOfRow(currentId, -1) : -1;
  if (row < 0) row = d_->rows.empty() ? -1 : 0;
  d_->cur = row;
  d_->bof = d_->cur <= 0;
  d_->eof = d_->rows.empty();
  d_->resetBlobFlags();
  d_->notify(DataSource::Event::DataSetChanged);
}

}  // namespace db

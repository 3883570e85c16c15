/*
 * Turns the SQL lines into a parsed statement with parameters, runs it and holds the whole result
 * in memory as rows and fields. Every change of the SQL closes the query and goes through
 * reparseSql(); statement() then pairs the parsed text with the parameter values for open() and
 * execute(). open() gathers the result in local variables and moves it into the Impl only once it
 * is complete, and releaseResult() takes it down again. State changes pass through setState(),
 * which tells the linked data sources, except where the query closes silently.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/QueryImpl.h"
#include "db/SqlParser.h"

#include <algorithm>
#include <cctype>

namespace db {

namespace {

// Starts at 1, so no opening gets 0, which marks a null Bookmark. The counter is shared by all
// queries, so each opening gets a number of its own.
uint64_t nextGeneration() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

// --- Impl helpers --------------------------------------------------------------------------------

void Query::Impl::fail(const std::string& message) const {
  // Never returns: paramByName() and fieldByName() end in this call without a return value.
  throw Error(name.empty() ? message : name + ": " + message);
}

void Query::Impl::checkActive() const {
  if (state == DatasetState::Inactive) fail("Cannot perform this operation on a closed dataset");
}

void Query::Impl::reparseSql() {
  std::string text;
  for (size_t i = 0; i < sqlLines.size(); ++i) {
    if (i) text += '\n';
    text += sqlLines[i];
  }
  parsed = SqlParser::parse(text);
  // Parameters whose name remains keep their object and value.
  std::vector<std::unique_ptr<Param>> next;
  next.reserve(parsed.names.size());
  for (const std::string& n : parsed.names) {
    // A parameter already moved to the new list leaves a null pointer behind, so the test of p
    // must come before its name is read.
    auto old = std::find_if(params.begin(), params.end(), [&](const std::unique_ptr<Param>& p) {
      return p && SqlParser::sameName(p->name(), n);
    });
    next.push_back(old != params.end() ? std::move(*old) : std::make_unique<Param>(n));
  }
  params = std::move(next);
}

Field* Query::Impl::find(std::string_view fieldName) const {
  for (Field* f : fields)
    if (SqlParser::sameName(f->name(), fieldName)) return f;
  return nullptr;
}

// Remembers which row the offsets belong to. The key is the row's address, so it must be reset
// when the storage is replaced, or a new row at the same address would be read with old offsets.
void Query::Impl::measureRow(const uint8_t* row) const {
  offsets.resize(fields.size());
  RowStore::offsets(row, int(fields.size()), offsets.data());
  offsetsRow = row;
}

// The index is not checked here; the caller must pass one within rows.
CellView Query::Impl::cellAt(int row, int column) const {
  if (row == cur) return currentCell(column);
  return RowStore::cell(rows[size_t(row)].data, column);
}

// While controls are disabled, only changes of activity and state are remembered, each once
// however often it happened. Other events are dropped; the DataSetChanged sent by enableControls()
// stands in for them.
void Query::Impl::notify(DataSource::Event event, Field* field) {
  if (disableCount > 0) {
    if (event == DataSource::Event::ActiveChanged) pendingActive = true;
    if (event == DataSource::Event::StateChanged) pendingState = true;
    return;
  }
  const std::vector<DataSource*> targets = sources;  // a handler may unlink a source
  // The copy keeps the loop steady, and the search in the live list skips a source that an earlier
  // handler has unlinked.
  for (DataSource* ds : targets)
    if (std::find(sources.begin(), sources.end(), ds) != sources.end()) ds->notify(event, field);
}

// The new state is stored before anyone is told, so handlers already see it. Inactive to Browse
// sends ActiveChanged and then StateChanged; Browse to Edit sends only StateChanged.
void Query::Impl::setState(DatasetState s) {
  if (state == s) return;
  const bool activeChanged = state == DatasetState::Inactive || s == DatasetState::Inactive;
  state = s;
  if (activeChanged) notify(DataSource::Event::ActiveChanged);
  notify(DataSource::Event::StateChanged);
  fire(q.onStateChange);
}

void Query::Impl::resetBlobFlags() {
  for (Field* f : fields) f->setModified(false);
}

void Query::Impl::scrollTo(int target) {
  if (target == cur) return;
  // Fired before cur changes, so an exception from the handler leaves the query on its old row.
  fire(q.beforeScroll);
  cur = target;
  resetBlobFlags();
  notify(DataSource::Event::Scrolled);
  fire(q.afterScroll);
}

// Leaves the state alone and fires no events; the callers do what they need of both. The Field
// objects stay in fieldStore, so references to them outlive the close.
void Query::Impl::releaseResult() {
  store.clear();
  rows = {};
  cache.clear();
  deletedRows.clear();
  liveEntries = 0;
  buffer.clear();
  modified = false;
  cur = -1;
  bof = eof = true;
  offsetsRow = nullptr;
  // Must run before the list is cleared, as it is the way to the fields that need their index
  // reset.
  for (Field* f : fields) f->index_ = -1;
  fields.clear();
  if (openDatabase) openDatabase->unregisterDataset(&q);
  openDatabase = nullptr;
}

// Tries the hint first and falls back to a scan of all rows, so a stale hint costs time but still
// finds the row.
int Query::Impl::indexOfRow(uint32_t rowId, int hint) const {
  if (hint >= 0 && size_t(hint) < rows.size() && rows[size_t(hint)].rowId == rowId) return hint;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].rowId == rowId && rows[i].data) return int(i);
  return -1;
}

// --- Construction, names -------------------------------------------------------------------------

Query::Query(std::string databaseName) : d_(std::make_unique<Impl>(*this)) {
  d_->databaseName = std::move(databaseName);
}

Query::~Query() {
  // No events while destroying: handlers may refer to objects already gone.
  if (d_->state != DatasetState::Inactive) d_->releaseResult();
  d_->state = DatasetState::Inactive;
  for (DataSource* ds : std::vector<DataSource*>(d_->sources)) ds->dataSetDestroyed();
}

const std::string& Query::name() const { return d_->name; }
void Query::setName(std::string name) { d_->name = std::move(name); }

const std::string& Query::databaseName() const { return d_->databaseName; }
void Query::setDatabaseName(std::string name) {
  // Closing comes first: if beforeClose throws, the old name stays.
  close();
  d_->databaseName = std::move(name);
}
Database* Query::database() const { return Database::find(d_->databaseName); }

// --- SQL and parameters --------------------------------------------------------------------------

const std::vector<std::string>& Query::sql() const { return d_->sqlLines; }

void Query::setSql(std::vector<std::string> lines) {
  close();
  d_->sqlLines = std::move(lines);
  d_->reparseSql();
}

// Parses the whole text again for each line added, so setSql() is cheaper for a statement of many
// lines.
void Query::addSql(std::string line) {
  close();
  d_->sqlLines.push_back(std::move(line));
  d_->reparseSql();
}

void Query::clearSql() { setSql({}); }

std::string Query::sqlText() const {
  std::string text;
  for (size_t i = 0; i < d_->sqlLines.size(); ++i) {
    if (i) text += "\r\n";
    text += d_->sqlLines[i];
  }
  return text;
}

void Query::setSqlText(std::string_view text) { setSql(SqlParser::splitLines(text)); }

int Query::paramCount() const { return int(d_->params.size()); }

Param& Query::param(int index) {
  if (index < 0 || index >= paramCount())
    d_->fail("Parameter index " + std::to_string(index) + " out of range");
  return *d_->params[size_t(index)];
}

Param* Query::findParam(std::string_view name) {
  for (auto& p : d_->params)
    if (SqlParser::sameName(p->name(), name)) return p.get();
  return nullptr;
}

Param& Query::paramByName(std::string_view name) {
  if (Param* p = findParam(name)) return *p;
  d_->fail("Parameter '" + std::string(name) + "' not found");
}

Statement Query::statement() const {
  Statement st;
  st.sql = d_->parsed.text;
  for (size_t i = 0; i < d_->params.size(); ++i) {
    // live and params share one index, because reparseSql() builds params in the order of the
    // parsed names.
    if (!d_->parsed.live[i]) continue;  // only named inside a comment: nothing to bind
    const Param& p = *d_->params[i];
    if (!p.isBound()) d_->fail("No value for parameter '" + p.name() + "'");
    st.params.emplace_back(p.name(), p.value());
  }
  return st;
}

// --- Open, close, execute ------------------------------------------------------------------------

void Query::open() {
  if (d_->state != DatasetState::Inactive) return;
  // Runs before the database is looked up and the statement is built, so a handler can still set
  // parameters or change the SQL.
  d_->fire(beforeOpen);

  Database& db = Database::byName(d_->databaseName);
  const Statement st = statement();
  std::unique_ptr<ResultSet> rs = db.connection().query(st);

  // Read everything into fresh storage first: a failure midway leaves the query closed.
  const std::vector<ColumnInfo> columns = rs->columns();
  const int count = int(columns.size());
  std::vector<FieldType> types;
  // Columns whose type the database did not tell; each takes the type of its first cell that is
  // not Null. With cells Null, Null, 5 the third row settles it, and once the count reaches 0
  // later rows skip the check.
  int unknown = 0;
  for (const ColumnInfo& c : columns) {
    types.push_back(c.type);
    unknown += c.type == FieldType::Unknown;
  }
  RowStore store;
  RowSlots rows;
  std::vector<CellView> cells(static_cast<size_t>(count));
  uint32_t rowId = 0;
  while (rs->next()) {
    rs->cells(cells.data(), count);
    if (unknown > 0) {
      for (int c = 0; c < count; ++c) {
        if (types[size_t(c)] == FieldType::Unknown &&
            cells[size_t(c)].kind != CellView::Kind::Null) {
          types[size_t(c)] = detail::typeOfCell(cells[size_t(c)]);
          --unknown;
        }
      }
    }
    rows.push_back({store.add(cells.data(), count), rowId++, -1});
  }
  rs.reset();

  // Fields: an object of the same name is reused, so references stay valid across reopening.
  std::vector<std::unique_ptr<Field>> keep;
  std::vector<Field*> fields;
  for (int c = 0; c < count; ++c) {
    // A column still unknown here held no value in any row, so it is read as text.
    const FieldType type =
        types[size_t(c)] == FieldType::Unknown ? FieldType::String : types[size_t(c)];
    std::unique_ptr<Field> f;
    // Compares names exactly, unlike find(). Entries already taken are null, so two columns of the
    // same name get two separate objects.
    auto it = std::find_if(
        d_->fieldStore.begin(), d_->fieldStore.end(),
        [&](const std::unique_ptr<Field>& p) { return p && p->name() == columns[size_t(c)].name; });
    if (it != d_->fieldStore.end()) {
      f = std::move(*it);
      f->type_ = type;
      f->index_ = c;
      f->modified_ = false;
    } else {
      f.reset(new Field(*this, columns[size_t(c)].name, type, c));
    }
    fields.push_back(f.get());
    keep.push_back(std::move(f));
  }

  // Destroys the old fields whose name is not in the new result; references to those end here.
  d_->fieldStore = std::move(keep);
  d_->fields = std::move(fields);
  d_->store = std::move(store);
  d_->rows = std::move(rows);
  d_->nextRowId = rowId;
  d_->generation = nextGeneration();
  // With rows the query starts at row 0 with only bof set; without rows cur is -1 and both bof and
  // eof are set.
  d_->cur = d_->rows.empty() ? -1 : 0;
  d_->bof = true;
  d_->eof = d_->rows.empty();
  d_->offsetsRow = nullptr;
  d_->cache.clear();
  d_->deletedRows.clear();
  d_->liveEntries = 0;
  d_->openDatabase = &db;
  db.registerDataset(this);

  // Comes after everything is in place, because the handlers it calls may read fields and rows at
  // once.
  d_->setState(DatasetState::Browse);
  d_->fire(afterOpen);
  if (!d_->rows.empty()) d_->fire(afterScroll);
}

void Query::close() {
  if (d_->state == DatasetState::Inactive) return;
  d_->fire(beforeClose);
  // Comes after beforeClose, whose handler can still read the row or stop the close by throwing;
  // handlers from setState() on find no rows or fields.
  d_->releaseResult();
  d_->setState(DatasetState::Inactive);
  d_->fire(afterClose);
}

void Query::closeFromDatabase(bool withEvents) {
  if (withEvents) {
    close();
    return;
  }
  if (d_->state == DatasetState::Inactive) return;
  d_->releaseResult();
  // Set directly rather than through setState(), so neither data sources nor onStateChange hear of
  // it.
  d_->state = DatasetState::Inactive;
}

bool Query::active() const { return d_->state != DatasetState::Inactive; }

int64_t Query::execute() {
  Database& db = Database::byName(d_->databaseName);
  const Statement st = statement();
  // An open result and the state stay as they are. If the statement throws, rowsAffected keeps its
  // earlier value.
  d_->rowsAffected = db.connection().execute(st);
  return d_->rowsAffected;
}

int64_t Query::rowsAffected() const { return d_->rowsAffected; }

// --- Fields --------------------------------------------------------------------------------------

int Query::fieldCount() const { return int(d_->fields.size()); }

Field& Query::field(int index) {
  if (index < 0 || index >= fieldCount())
    d_->fail("Field index " + std::to_string(index) + " out of range");
  return *d_->fields[size_t(index)];
}

Field* Query::findField(std::string_view name) { return d_->find(name); }

Field& Query::fieldByName(std::string_view name) {
  if (Field* f = d_->find(name)) return *f;
  // The field list is empty while closed, so even a Field object that is still kept cannot be
  // found by name until the query is reopened.
  if (!active()) d_->fail("Field '" + std::string(name) + "' not found (the dataset is closed)");
  d_->fail("Field '" + std::string(name) + "' not found");
}

std::vector<std::string> Query::fieldNames() const {
  std::vector<std::string> names;
  for (Field* f : d_->fields) names.push_back(f->name());
  return names;
}

// --- Data-aware controls -------------------------------------------------------------------------

void Query::disableControls() { ++d_->disableCount; }

// Calls nest: after two disables the first enable only lowers the count to 1, and the second sends
// the notifications. A call without a matching disable does nothing.
void Query::enableControls() {
  if (d_->disableCount == 0) return;
  if (--d_->disableCount > 0) return;
  const bool active = d_->pendingActive, stateChanged = d_->pendingState;
  // Cleared before notifying, so a handler that disables controls again starts with fresh flags.
  d_->pendingActive = d_->pendingState = false;
  if (active) d_->notify(DataSource::Event::ActiveChanged);
  if (stateChanged) d_->notify(DataSource::Event::StateChanged);
  d_->notify(DataSource::Event::DataSetChanged);
}

bool Query::controlsDisabled() const { return d_->disableCount > 0; }

// A source is listed once however often it is attached, so it gets each event once and one detach
// removes it.
void Query::attachDataSource(DataSource* ds) {
  if (std::find(d_->sources.begin(), d_->sources.end(), ds) == d_->sources.end())
    d_->sources.push_back(ds);
}

void Query::detachDataSource(DataSource* ds) {
  d_->sources.erase(std::remove(d_->sources.begin(), d_->sources.end(), ds), d_->sources.end());
}

}  // namespace db

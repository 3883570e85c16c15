/*
 * Presents two datasets as one tree and keeps it in step with them. Link passes dataset
 * notifications on; refresh() then computes a new Shape, the map between tree positions and
 * dataset rows, and either repaints or resets the view. Reading goes the other way: data() turns
 * an index into a level and a dataset row, and cellData() fetches the value from the live query.
 * Ticks go through setData() into the dataset and come back as notifications. Sources must be
 * detached before they are destroyed, because each level keeps a plain pointer to its own.
 */
#include "console/logviewer/Model.h"

#include "ui/HandlerGuard.h"
#include "ui/Style.h"

#include "db/DataLink.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <unordered_map>

namespace console {

using Model = ConsoleIntegracaoDetalheLogModel;

// Passes a dataset's notifications to the model.
class Model::Link : public db::DataLink {
public:
  // Both references stay valid for the link's whole life: the level owns its link, and the model
  // holds the level on the heap, so its address does not change.
  Link(Model& model, const Level& level) : model_(model), level_(level) {}
  void activeChanged() override { model_.refresh(); }
  void dataSetChanged() override { model_.refresh(); }
  void dataSetScrolled() override { model_.currentMoved(level_); }
  // Which field changed is ignored, since a style hook may colour other cells of the row by it;
  // the whole row is repainted.
  void recordChanged(db::Field*) override { model_.rowChanged(level_); }
  void stateChanged() override { model_.rowChanged(level_); }

private:
  Model& model_;
  const Level& level_;
};

struct Model::Level {
  db::DataSource* source = nullptr;
  std::vector<ui::GridColumn> columns;
  std::vector<int> fieldIndex;  // per column: the dataset's field index, -1 when absent
  QString keyField;             // entries: their key; items: the field that links them to it
  CellStyleHook hook;
  std::unique_ptr<Link> link;

  // A closed dataset counts as none. Callers therefore test for nullptr only, and a closed level
  // simply has no rows.
  db::Query* query() const {
    db::Query* q = source ? source->dataSet() : nullptr;
    return (q && q->active()) ? q : nullptr;
  }
  int rows() const {
    db::Query* q = query();
    return q ? q->rowCount() : 0;
  }
  // Looks the fields up by name once per refresh, so that reading a cell needs only a number. If
  // the second of three columns has no field, the result may be 0, -1, 1, and that column reads as
  // empty.
  void mapFields() {
    fieldIndex.clear();
    db::Query* q = query();
    for (const ui::GridColumn& c : columns) {
      db::Field* f = q ? q->findField(c.fieldName.toStdString()) : nullptr;
      fieldIndex.push_back(f ? f->index() : -1);
    }
  }
  // The link must exist before the first call. It leaves the old source before joining the new
  // one, so it is never registered with both; nullptr only detaches.
  void attach(db::DataSource* newSource) {
    if (source) source->removeLink(link.get());
    source = newSource;
    if (source) source->addLink(link.get());
  }
};

// Which dataset rows the tree shows, and where.
struct Model::Shape {
  bool identity = true;  // every entry row, in dataset order (no filter)
  int entryRows = 0;
  std::vector<int> entries;    // the entry rows shown, when filtered
  // Three entries with 1, 0 and 2 items give 0, 1, 1, 3. The difference between neighbours is the
  // item count, so an entry without items needs no special case.
  std::vector<int> itemBegin;  // per entry shown: offset into `items` (one more at the end)
  std::vector<int> items;      // item rows grouped by entry, each group in dataset order
  std::vector<int> itemEntry;  // per item row: the entry it is shown under, -1 for none
  std::vector<int> itemPos;    // per item row: its position under that entry

  int entryCount() const { return identity ? entryRows : int(entries.size()); }
  int entryRow(int entry) const { return identity ? entry : entries[size_t(entry)]; }
  // itemEntry and itemPos are left out because they follow from the other lists for the rows
  // shown. Their length can still differ when an item row without an entry appears, which is why
  // refresh() stores the new shape even when the trees are equal.
  bool sameTree(const Shape& o) const {
    return identity == o.identity && entryRows == o.entryRows && entries == o.entries &&
           itemBegin == o.itemBegin && items == o.items;
  }
};

Model::ConsoleIntegracaoDetalheLogModel(QObject* parent)
    : QAbstractItemModel(parent),
      entries_(std::make_unique<Level>()),
      items_(std::make_unique<Level>()),
      shape_(std::make_unique<Shape>()) {
  // The links are made here and not in the initializer list of the levels, because each one refers
  // to a level that must already exist.
  entries_->link = std::make_unique<Link>(*this, *entries_);
  items_->link = std::make_unique<Link>(*this, *items_);
}

// The sources hold pointers to the links, which die with the levels. Detaching first keeps a later
// notification from reaching a destroyed link.
Model::~ConsoleIntegracaoDetalheLogModel() { detachSources(); }

// --- Levels --------------------------------------------------------------------------------------

void Model::setEntryLevel(db::DataSource* source, std::vector<ui::GridColumn> columns,
                          QString keyField) {
  entries_->columns = std::move(columns);
  entries_->keyField = std::move(keyField);
  entries_->attach(source);
  // A full reset even if the rows are unchanged: these columns are the tree's own, and refresh()
  // would only repaint, leaving the view with the old column count.
  beginResetModel();
  entries_->mapFields();
  *shape_ = computeShape();
  endResetModel();
}

void Model::setItemLevel(db::DataSource* source, std::vector<ui::GridColumn> columns,
                         QString linkField) {
  items_->columns = std::move(columns);
  items_->keyField = std::move(linkField);
  items_->attach(source);
  // Item columns do not change the column count of the tree, so refresh() is enough here. It may
  // keep the expanded entries.
  refresh();
}

void Model::detachSources() {
  entries_->attach(nullptr);
  items_->attach(nullptr);
}

db::Query* Model::entryQuery() const { return entries_->query(); }
db::Query* Model::itemQuery() const { return items_->query(); }

const std::vector<ui::GridColumn>& Model::entryColumns() const { return entries_->columns; }
const std::vector<ui::GridColumn>& Model::itemColumns() const { return items_->columns; }

void Model::setEntryColumnVisible(int column, bool visible) {
  entries_->columns.at(size_t(column)).visible = visible;
  itemColumnsMoved();
}

void Model::setItemColumnVisible(int column, bool visible) {
  items_->columns.at(size_t(column)).visible = visible;
  itemColumnsMoved();
}

// The item rows fill the visible entry columns: their places move. Without item rows nothing
// the view shows depends on it.
void Model::itemColumnsMoved() {
  if (!itemLevelVisible_ || shape_->items.empty()) return;
  // No index changes its row or column; only the item column that each cell shows does. The layout
  // signals make the view read everything again without collapsing the entries.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

void Model::setEntryStyleHook(CellStyleHook hook) { entries_->hook = std::move(hook); }
void Model::setItemStyleHook(CellStyleHook hook) { items_->hook = std::move(hook); }

void Model::setItemLevelVisible(bool visible) {
  if (visible == itemLevelVisible_) return;
  itemLevelVisible_ = visible;
  refresh();
}

bool Model::itemLevelVisible() const { return itemLevelVisible_; }

// --- Filter --------------------------------------------------------------------------------------

void Model::setFilter(int column, const QString& text) {
  // The column is a position in the entry level's list. Filters are kept by that number, so they
  // do not follow a column if the list is later set in another order.
  if (column < 0 || column >= int(entries_->columns.size())) return;
  if (text.isEmpty()) filters_.erase(column);
  else filters_[column] = text;
  refresh();
}

QString Model::filter(int column) const {
  auto it = filters_.find(column);
  return it == filters_.end() ? QString() : it->second;
}

void Model::clearFilters() {
  filters_.clear();
  refresh();
}

// Reads all rows of the dataset, also those the filter hides, so other values stay on offer. The
// limit applies before sorting: for rows C, A, B and a limit of 2 the result is A, C.
QStringList Model::distinctTexts(int column, int limit) const {
  QStringList texts;
  if (column < 0 || column >= int(entries_->columns.size())) return texts;
  const int rows = entries_->rows();
  for (int r = 0; r < rows && texts.size() < limit; ++r) {
    const QString t = cellText(*entries_, r, column);
    if (!texts.contains(t)) texts.append(t);
  }
  texts.sort();
  return texts;
}

// --- Shape ---------------------------------------------------------------------------------------

Model::Shape Model::computeShape() const {
  Shape s;
  s.entryRows = entries_->rows();
  // A row must match every filter exactly, compared by its full cell text. Rows are visited in
  // ascending order, which leaves the list sorted as the binary search in entryOfDatasetRow()
  // requires.
  if (!filters_.empty()) {
    s.identity = false;
    for (int r = 0; r < s.entryRows; ++r) {
      bool shown = true;
      for (const auto& [column, text] : filters_)
        if (cellText(*entries_, r, column) != text) {
          shown = false;
          break;
        }
      if (shown) s.entries.push_back(r);
    }
  }
  db::Query* itemQuery = items_->query();
  db::Query* entryQuery = entries_->query();
  if (!itemLevelVisible_ || !itemQuery || !entryQuery) return s;
  db::Field* link = itemQuery->findField(items_->keyField.toStdString());
  db::Field* key = entryQuery->findField(entries_->keyField.toStdString());
  // Without the link or the key field the entries still show, just without items.
  if (!link || !key) return s;

  // Groups the item rows in one pass instead of searching them once per entry. Keys are compared
  // as doubles, which is exact for whole numbers up to 2^53.
  std::unordered_map<double, std::vector<int>> groups;
  const int itemRows = itemQuery->rowCount();
  for (int r = 0; r < itemRows; ++r) {
    const db::Variant v = cellValue(*items_, r, link->index());
    if (!v.isNull()) groups[v.toDouble()].push_back(r);
  }
  s.itemEntry.assign(size_t(itemRows), -1);
  s.itemPos.assign(size_t(itemRows), -1);
  const int entries = s.entryCount();
  s.itemBegin.reserve(size_t(entries) + 1);
  // With entry keys 10, 11, 12 and item links 12, 10, 12, items becomes 1, 0, 2 and itemBegin 0,
  // 1, 1, 3. The offset is stored before the two early exits, so entries with a null key or no
  // items get theirs too.
  for (int e = 0; e < entries; ++e) {
    s.itemBegin.push_back(int(s.items.size()));
    const db::Variant k = cellValue(*entries_, s.entryRow(e), key->index());
    if (k.isNull()) continue;
    auto it = groups.find(k.toDouble());
    if (it == groups.end()) continue;
    for (int r : it->second) {
      // If two entries shown have the same key, the items appear under both, while this reverse
      // map keeps the last one.
      s.itemEntry[size_t(r)] = e;
      s.itemPos[size_t(r)] = int(s.items.size()) - s.itemBegin.back();
      s.items.push_back(r);
    }
  }
  s.itemBegin.push_back(int(s.items.size()));
  return s;
}

void Model::refresh() {
  // The field numbers come first, because computeShape() reads filtered cells through them and a
  // reopened dataset may have its fields in other places.
  entries_->mapFields();
  items_->mapFields();
  Shape next = computeShape();
  if (next.sameTree(*shape_)) {
    // Same rows in the same places: repaint, keeping what is expanded.
    *shape_ = std::move(next);
    const int n = shape_->entryCount();
    // An empty tree has no valid corner indexes, hence the test.
    if (n > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(n - 1, columnCount() - 1));
    return;
  }
  beginResetModel();
  *shape_ = std::move(next);
  endResetModel();
}

void Model::rowChanged(const Level& level) {
  db::Query* q = level.query();
  if (!q) return;
  // The level is recognised by its address, so callers must pass the model's own object and not a
  // copy.
  const bool isEntry = &level == entries_.get();
  // Rows come and go only while inserting or cancelling an insert.
  const bool countChanged =
      isEntry ? q->rowCount() != shape_->entryRows
              : itemLevelVisible_ && q->rowCount() != int(shape_->itemEntry.size());
  if (countChanged) {
    refresh();
    return;
  }
  // Only this row is repainted and the shape stays as it is. A row whose text stops matching the
  // filter keeps its place until the next refresh.
  const int row = q->currentRow();
  QModelIndex first, last;
  if (isEntry) {
    const int entry = entryOfDatasetRow(row);
    if (entry < 0) return;
    first = entryIndex(entry, 0);
    last = entryIndex(entry, columnCount() - 1);
  } else {
    int entry = -1, item = -1;
    if (!itemOfDatasetRow(row, entry, item)) return;
    first = itemIndex(entry, item, 0);
    last = itemIndex(entry, item, columnCount() - 1);
  }
  if (first.isValid()) emit dataChanged(first, last);
}

void Model::currentMoved(const Level& level) {
  if (&level == entries_.get()) emit entryCurrentChanged();
  else emit itemCurrentChanged();
}

// --- Rows as shown -------------------------------------------------------------------------------

int Model::entryCount() const { return shape_->entryCount(); }

int Model::entryDatasetRow(int entry) const {
  return (entry >= 0 && entry < entryCount()) ? shape_->entryRow(entry) : -1;
}

int Model::entryOfDatasetRow(int datasetRow) const {
  if (datasetRow < 0 || datasetRow >= shape_->entryRows) return -1;
  if (shape_->identity) return datasetRow;
  // For entries 1, 4, 7, row 4 is found at position 1. Row 5 stops at the 7, which is not equal,
  // so it counts as filtered out.
  auto it = std::lower_bound(shape_->entries.begin(), shape_->entries.end(), datasetRow);
  return (it != shape_->entries.end() && *it == datasetRow) ? int(it - shape_->entries.begin())
                                                            : -1;
}

int Model::itemCount(int entry) const {
  // The offset list is empty while no items are shown, so this test also covers a hidden item
  // level. Otherwise it holds one offset more than there are entries, and entry + 1 must still lie
  // inside it.
  if (entry < 0 || entry + 1 >= int(shape_->itemBegin.size())) return 0;
  return shape_->itemBegin[size_t(entry) + 1] - shape_->itemBegin[size_t(entry)];
}

int Model::itemDatasetRow(int entry, int item) const {
  if (item < 0 || item >= itemCount(entry)) return -1;
  return shape_->items[size_t(shape_->itemBegin[size_t(entry)]) + size_t(item)];
}

bool Model::itemOfDatasetRow(int datasetRow, int& entry, int& item) const {
  if (datasetRow < 0 || datasetRow >= int(shape_->itemEntry.size())) return false;
  // An item row without an entry sets both results to -1 and returns false. For a row out of range
  // they are left untouched, so callers should rely on the return value.
  entry = shape_->itemEntry[size_t(datasetRow)];
  item = shape_->itemPos[size_t(datasetRow)];
  return entry >= 0;
}

QString Model::entryText(int entry, int column) const {
  const int row = entryDatasetRow(entry);
  return row < 0 ? QString() : cellText(*entries_, row, column);
}

QString Model::itemText(int entry, int item, int itemColumn) const {
  const int row = itemDatasetRow(entry, item);
  return row < 0 ? QString() : cellText(*items_, row, itemColumn);
}

// Counts the visible entry columns to the left and takes the item column with as many visible ones
// before it. With column 2 hidden in both levels, tree column 3 is the third visible one and shows
// item column 3. Surplus tree columns give -1.
int Model::itemColumnAt(int treeColumn) const {
  const auto& columns = entries_->columns;
  if (treeColumn < 0 || treeColumn >= int(columns.size()) || !columns[size_t(treeColumn)].visible)
    return -1;
  int position = 0;
  for (int c = 0; c < treeColumn; ++c)
    if (columns[size_t(c)].visible) ++position;
  for (size_t c = 0; c < items_->columns.size(); ++c)
    if (items_->columns[c].visible && position-- == 0) return int(c);
  return -1;
}

QModelIndex Model::entryIndex(int entry, int column) const { return index(entry, column); }

QModelIndex Model::itemIndex(int entry, int item, int treeColumn) const {
  // The parent index has to use column 0, since rowCount() reports no children under other
  // columns.
  return index(item + 1, treeColumn, entryIndex(entry, 0));  // row 0 is the caption row
}

bool Model::isItemCaptionRow(const QModelIndex& i) const {
  return i.isValid() && i.internalId() != 0 && i.row() == 0;
}

bool Model::isItemRow(const QModelIndex& i) const {
  return i.isValid() && i.internalId() != 0 && i.row() > 0;
}

// --- Cells ---------------------------------------------------------------------------------------

db::Variant Model::cellValue(const Level& level, int datasetRow, int fieldIndex) const {
  db::Query* q = level.query();
  if (!q || fieldIndex < 0 || datasetRow < 0 || datasetRow >= q->rowCount()) return {};
  // While the current row is being edited or inserted, its value is read from the field instead of
  // the stored row, so the grid shows what has been entered before it is posted.
  const bool editing = datasetRow == q->currentRow() && (q->state() == db::DatasetState::Edit ||
                                                         q->state() == db::DatasetState::Insert);
  return editing ? q->field(fieldIndex).value() : q->valueAt(datasetRow, fieldIndex);
}

QString Model::cellText(const Level& level, int datasetRow, int column) const {
  // The two lists can differ in length between setting new columns and mapping their fields, so
  // both are checked.
  if (column < 0 || column >= int(level.columns.size()) || column >= int(level.fieldIndex.size()))
    return {};
  const ui::GridColumn& c = level.columns[size_t(column)];
  QString text = QString::fromStdString(
      cellValue(level, datasetRow, level.fieldIndex[size_t(column)]).toString());
  // A check box shows Null, and anything but the checked value, unchecked.
  if (c.checkBox) return text == c.checkedValue ? c.checkedValue : c.uncheckedValue;
  return text;
}

QVariant Model::cellData(const Level& level, int datasetRow, int column, int role) const {
  if (column < 0 || column >= int(level.columns.size())) return {};
  const ui::GridColumn& c = level.columns[size_t(column)];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      if (c.checkBox) return {};
      QString text = cellText(level, datasetRow, column);
      // A logged document may run to megabytes: a cell shows its start, a tool tip a page of it.
      const qsizetype limit = role == Qt::DisplayRole ? 1000 : 4000;
      // Cutting comes before the line breaks are replaced, so that work stays small for a huge
      // document. A text of 5000 characters becomes 1001 in the cell: the first 1000 and the
      // ellipsis.
      if (text.size() > limit) text = text.left(limit) + QChar(0x2026);
      // Memo columns show their text on one line.
      text.replace(QLatin1String("\r\n"), QLatin1String(" "));
      // Only single breaks are left by now. If the pairs had not been replaced first, each would
      // leave two spaces.
      text.replace(QLatin1Char('\n'), QLatin1Char(' '));
      text.replace(QLatin1Char('\r'), QLatin1Char(' '));
      return text;
    }
    case Qt::CheckStateRole:
      if (!c.checkBox) return {};
      return cellText(level, datasetRow, column) == c.checkedValue ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: return int(c.alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      CellStyle style;
      // The style starts without valid colours. What the hook leaves unset returns an empty
      // variant, and the view uses its default.
      if (level.hook) level.hook(datasetRow, column, style);
      const QColor& color = role == Qt::BackgroundRole ? style.background : style.foreground;
      return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    default: return {};
  }
}

bool Model::writeCheck(const Level& level, int datasetRow, int column, bool checked) {
  const ui::GridColumn& c = level.columns.at(size_t(column));
  // A tick is written into its row at once and posted into the dataset's cache.
  return ui::guard([&] {
    db::Query* q = level.query();
    if (!q) return;
    // Writing works on the current row, so a tick moves the dataset there and does not move it
    // back.
    if (q->currentRow() != datasetRow) q->moveTo(datasetRow);
    db::Field& f = q->fieldByName(c.fieldName.toStdString());
    // If the row is already being edited or inserted, the tick joins that change, and the post
    // below stores both together.
    if (q->state() == db::DatasetState::Browse) q->edit();
    f.setAsString((checked ? c.checkedValue : c.uncheckedValue).toStdString());
    q->post();
  });
}

// --- QAbstractItemModel --------------------------------------------------------------------------

QModelIndex Model::index(int row, int column, const QModelIndex& parent) const {
  // The internal id tells the levels apart: 0 for an entry, otherwise the entry's position plus
  // one. Under entry 4 the caption is row 0 with id 5, and the third item is row 3 with id 5.
  if (column < 0 || column >= columnCount() || row < 0) return {};
  if (!parent.isValid())
    return row < entryCount() ? createIndex(row, column, quintptr(0)) : QModelIndex();
  if (parent.internalId() != 0 || row >= rowCount(parent)) return {};
  return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex Model::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // Undoes the plus one from index(): id 5 leads back to entry 4. Parents use column 0, as Qt's
  // tree views expect.
  return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int Model::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return entryCount();
  if (parent.internalId() != 0 || parent.column() != 0 || !itemLevelVisible_) return 0;
  const int items = itemCount(parent.row());
  // Three items give four rows because of the caption. An entry without items reports none, so no
  // caption stands alone and there is nothing to expand.
  return items > 0 ? items + 1 : 0;
}

int Model::columnCount(const QModelIndex&) const { return int(entries_->columns.size()); }

QVariant Model::data(const QModelIndex& i, int role) const {
  if (!i.isValid()) return {};
  if (i.internalId() == 0) return cellData(*entries_, entryDatasetRow(i.row()), i.column(), role);
  const int itemColumn = itemColumnAt(i.column());
  if (i.row() == 0) {  // the caption row of the item level
    // The caption row keeps its grey background past the last item column, so it reads as one
    // continuous band.
    if (itemColumn < 0)
      return role == Qt::BackgroundRole ? QVariant(QBrush(QColor(236, 236, 236))) : QVariant();
    switch (role) {
      case Qt::DisplayRole: return items_->columns[size_t(itemColumn)].caption;
      case Qt::FontRole: {
        QFont f = ui::style::windowFont();
        f.setBold(true);
        return f;
      }
      case Qt::BackgroundRole: return QBrush(QColor(236, 236, 236));
      case Qt::ForegroundRole: return QBrush(ui::style::navy);
      default: return {};
    }
  }
  if (itemColumn < 0) return {};
  // Takes one from the id to get the entry and one from the row to skip the caption.
  return cellData(*items_, itemDatasetRow(int(i.internalId() - 1), i.row() - 1), itemColumn, role);
}

QVariant Model::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const ui::GridColumn& c = entries_->columns[size_t(section)];
  switch (role) {
    case Qt::DisplayRole:
      // A filtered column says so in its header.
      return filters_.count(section) ? c.caption + QStringLiteral(" \u25BC") : c.caption;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
  }
}

Qt::ItemFlags Model::flags(const QModelIndex& i) const {
  if (!i.isValid()) return Qt::NoItemFlags;
  // The caption is enabled but cannot be selected, so a selection made by the user holds only
  // entries and items.
  if (isItemCaptionRow(i)) return Qt::ItemIsEnabled;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const ui::GridColumn* c = nullptr;
  if (i.internalId() == 0) {
    c = &entries_->columns[size_t(i.column())];
  } else {
    const int itemColumn = itemColumnAt(i.column());
    if (itemColumn >= 0) c = &items_->columns[size_t(itemColumn)];
  }
  if (c && c->checkBox && !c->readOnly) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool Model::setData(const QModelIndex& i, const QVariant& value, int role) {
  // The flags also reject captions and tree columns without an item column, so writeCheck() gets a
  // valid column number.
  if (role != Qt::CheckStateRole || !(flags(i) & Qt::ItemIsUserCheckable)) return false;
  const bool checked = value.toInt() == Qt::Checked;
  if (i.internalId() == 0)
    return writeCheck(*entries_, entryDatasetRow(i.row()), i.column(), checked);
  // No dataChanged is emitted here. The repaint depends on the dataset's notifications, which come
  // back through Link.
  return writeCheck(*items_, itemDatasetRow(int(i.internalId() - 1), i.row() - 1),
                    itemColumnAt(i.column()), checked);
}

}  // namespace console

#include "ui/QueryTableModel.h"

#include "ui/NumberText.h"

#include "ui/HandlerGuard.h"

#include "db/DataLink.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QBrush>
#include <QFont>

namespace ui {

struct QueryTableModel::Impl : db::DataLink {
  explicit Impl(QueryTableModel& m) : model(m) {}
  ~Impl() override {
    // The source was given this object as a raw pointer, so the link has to leave it before the
    // memory goes.
    if (source) source->removeLink(this);
  }

  QueryTableModel& model;
  db::DataSource* source = nullptr;
  std::vector<GridColumn>* columns = nullptr;
  std::vector<int> fieldIndex;  // per grid column: the query's field index, -1 when absent
  int rows = 0;
  int current = -1;
  int freezeDepth = 0;
  bool readOnly = false;
  bool recordIndicator = false;
  QColor even, odd;
  CellStyleHook hook;
  CellTextHook textHook;

  // A closed dataset counts as none here, whereas the model's public query() returns it open or
  // closed.
  db::Query* query() const {
    db::Query* q = source ? source->dataSet() : nullptr;
    return (q && q->active()) ? q : nullptr;
  }
  bool editingRow(int row) const {
    db::Query* q = query();
    return q && row == q->currentRow() &&
           (q->state() == db::DatasetState::Edit || q->state() == db::DatasetState::Insert);
  }
  // Resolves field names once, so that painting a cell needs only an index. Entry i belongs to
  // column i: if the second of three columns names no field, the list may read 4, -1, 0. Without
  // an open query the entries are all -1.
  void mapFields() {
    fieldIndex.clear();
    db::Query* q = query();
    if (!columns) return;
    for (const GridColumn& c : *columns) {
      db::Field* f = q ? q->findField(c.fieldName.toStdString()) : nullptr;
      fieldIndex.push_back(f ? f->index() : -1);
    }
  }
  void reset() {
    if (freezeDepth > 0) return;
    // The snapshot has to change between begin and end, because views ask for the new counts as
    // soon as the reset ends. The row signal comes last, so its receivers already see the new
    // rows.
    model.beginResetModel();
    db::Query* q = query();
    rows = q ? q->rowCount() : 0;
    current = q ? q->currentRow() : -1;
    mapFields();
    model.endResetModel();
    emit model.currentRowChanged(current);
  }
  // Rows appear and go while inserting, cancelling or deleting; anything else keeps the count.
  bool countChanged() const {
    db::Query* q = query();
    return (q ? q->rowCount() : 0) != rows;
  }
  void currentMoved() {
    if (freezeDepth > 0) return;
    if (countChanged()) return reset();
    db::Query* q = query();
    const int now = q ? q->currentRow() : -1;
    const int before = current;
    // Stored before the repaints, since headerData() compares against it. Moving from row 3 to 5
    // repaints 3 without the indicator and 5 with it; an edit that stays on row 3 repaints it but
    // emits no currentRowChanged.
    current = now;
    if (before >= 0 && before < rows) rowChanged(before);
    if (now >= 0 && now < rows) rowChanged(now);
    if (before != now) emit model.currentRowChanged(now);
  }
  void rowChanged(int row) {
    if (model.columnCount() > 0)
      emit model.dataChanged(model.index(row, 0), model.index(row, model.columnCount() - 1));
    emit model.headerDataChanged(Qt::Vertical, row, row);
  }

  void activeChanged() override { reset(); }
  void dataSourceDestroyed() override {
    // Cleared first, so that neither reset() nor the destructor touches a source that is going
    // away.
    source = nullptr;
    reset();
  }
  void dataSetChanged() override { reset(); }
  void dataSetScrolled() override { currentMoved(); }
  void recordChanged(db::Field*) override { currentMoved(); }
  void stateChanged() override { currentMoved(); }
};

QueryTableModel::QueryTableModel(QObject* parent)
    : QAbstractTableModel(parent), d(std::make_unique<Impl>(*this)) {}

QueryTableModel::~QueryTableModel() = default;

void QueryTableModel::setDataSource(db::DataSource* source) {
  if (source == d->source) return;
  if (d->source) d->source->removeLink(d.get());
  d->source = source;
  if (source) source->addLink(d.get());
  d->reset();
}

db::DataSource* QueryTableModel::dataSource() const { return d->source; }

db::Query* QueryTableModel::query() const { return d->source ? d->source->dataSet() : nullptr; }

void QueryTableModel::setColumns(std::vector<GridColumn>* columns) {
  d->columns = columns;
  d->reset();
}

void QueryTableModel::columnsChanged() { d->reset(); }

void QueryTableModel::appendColumns(std::vector<GridColumn> columns) {
  if (columns.empty()) return;
  // With 4 columns present and 2 added, the insertion is announced as columns 4 to 5. A list from
  // setColumns() must already be in place.
  const int first = columnCount();
  beginInsertColumns({}, first, first + int(columns.size()) - 1);
  for (GridColumn& column : columns) d->columns->push_back(std::move(column));
  // Must precede endInsertColumns(): views may read the new cells at once and need their field
  // indexes.
  d->mapFields();
  endInsertColumns();
}

// Works for fields that have no grid column. Unlike displayText(), it also answers while frozen
// and checks the live row count instead of the snapshot.
db::Variant QueryTableModel::value(int row, const QString& fieldName) const {
  db::Query* q = d->query();
  if (!q || row < 0 || row >= q->rowCount()) return {};
  db::Field* f = q->findField(fieldName.toStdString());
  if (!f) return {};
  if (d->editingRow(row)) return f->value();
  return q->valueAt(row, f->index());
}

QString QueryTableModel::displayText(int row, int column) const {
  if (!d->columns || column < 0 || column >= int(d->columns->size()) || d->freezeDepth > 0)
    return {};
  db::Query* q = d->query();
  if (!q || row < 0 || row >= d->rows || row >= q->rowCount()) return {};
  const int fi = column < int(d->fieldIndex.size()) ? d->fieldIndex[size_t(column)] : -1;
  if (fi < 0) return {};
  const db::Variant v = d->editingRow(row) ? q->field(fi).value() : q->valueAt(row, fi);
  QString text = NumberText::show(v);
  // Long texts show on one line, as a memo column does.
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  }
  if (d->textHook) d->textHook(row, column, text);
  return text;
}

int QueryTableModel::currentRow() const { return d->current; }

void QueryTableModel::freeze() { ++d->freezeDepth; }

void QueryTableModel::thaw() {
  // After two freezes the first thaw only lowers the depth to 1 and the second resets. A surplus
  // thaw is ignored.
  if (d->freezeDepth > 0 && --d->freezeDepth == 0) d->reset();
}

bool QueryTableModel::frozen() const { return d->freezeDepth > 0; }

int QueryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : d->rows;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
  return (parent.isValid() || !d->columns) ? 0 : int(d->columns->size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !d->columns || d->freezeDepth > 0) return {};
  const GridColumn& col = (*d->columns)[size_t(index.column())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (col.checkBox) return {};
      return displayText(index.row(), index.column());
    case Qt::CheckStateRole:
      if (!col.checkBox) return {};
      // Compares the displayed text, so checkedValue must be spelled as NumberText::show() renders
      // the field. Other text, an empty one included, shows as unticked.
      return displayText(index.row(), index.column()) == col.checkedValue ? Qt::Checked
                                                                          : Qt::Unchecked;
    case Qt::TextAlignmentRole: return int(col.alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      CellStyle style;
      if (d->even.isValid() && d->odd.isValid())
        style.background = index.row() % 2 == 0 ? d->even : d->odd;
      // Runs after the row colours are filled in, so the hook can keep or replace them. It is
      // called separately for the background and the foreground request.
      if (d->hook) d->hook(index.row(), index.column(), style);
      const QColor& c = role == Qt::BackgroundRole ? style.background : style.foreground;
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default: return {};
  }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole && d->recordIndicator)
      return section == d->current ? QStringLiteral("\u25B6") : QString();
    return {};
  }
  if (!d->columns || section < 0 || section >= int(d->columns->size())) return {};
  const GridColumn& col = (*d->columns)[size_t(section)];
  switch (role) {
    case Qt::DisplayRole: return col.caption;
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case Qt::BackgroundRole:
      return col.headerBackground.isValid() ? QVariant(QBrush(col.headerBackground)) : QVariant();
    case Qt::ForegroundRole:
      return col.headerForeground.isValid() ? QVariant(QBrush(col.headerForeground)) : QVariant();
    default: return {};
  }
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const GridColumn& col = (*d->columns)[size_t(index.column())];
  if (col.checkBox && !col.readOnly && !d->readOnly) f |= Qt::ItemIsUserCheckable;
  return f;
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || !(flags(index) & Qt::ItemIsUserCheckable))
    return false;
  const GridColumn& col = (*d->columns)[size_t(index.column())];
  const bool checked = value.toInt() == Qt::Checked;
  // A tick is written into its row at once and posted (into the cache of a cached dataset).
  return guard([&] {
    db::Query* q = d->query();
    if (!q) return;
    // Field writes go to the dataset's current record, so the cursor must reach the ticked row
    // before the edit starts.
    if (q->currentRow() != index.row()) q->moveTo(index.row());
    db::Field& f = q->fieldByName(col.fieldName.toStdString());
    // A row already in edit or insert stays in that state, and the post below then writes its
    // other pending changes along with the tick.
    if (q->state() == db::DatasetState::Browse) q->edit();
    f.setAsString((checked ? col.checkedValue : col.uncheckedValue).toStdString());
    q->post();
  });
}

void QueryTableModel::setCellStyleHook(CellStyleHook hook) {
  d->hook = std::move(hook);
  if (d->rows > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(d->rows - 1, columnCount() - 1));
}

void QueryTableModel::setCellTextHook(CellTextHook hook) {
  d->textHook = std::move(hook);
  if (d->rows > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(d->rows - 1, columnCount() - 1));
}

void QueryTableModel::setReadOnly(bool readOnly) { d->readOnly = readOnly; }

void QueryTableModel::setRowColors(QColor even, QColor odd) {
  d->even = even;
  d->odd = odd;
}

void QueryTableModel::setRecordIndicator(bool on) { d->recordIndicator = on; }

}  // namespace ui

#include "ui/DbGrid.h"

#include "ui/ColouredHeader.h"
#include "ui/FixedWidthHeader.h"
#include "ui/GridDelegate.h"

#include "ui/HandlerGuard.h"
#include "ui/Style.h"

#include "db/DataSource.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace ui {
namespace {

// "Total:,0" and the like: the text before the number pattern, then the count, grouped in
// thousands when the pattern has a comma.
QString formatCount(const QString& format, long long count) {
  // With "Total:,0" the scan stops at index 6, so the prefix is "Total:" and the rest, ",0", asks
  // for grouping. A count of 12345 gives "Total:12.345" when the decimal separator is a comma. A
  // comma, 0 or # inside the wording would end the prefix there.
  int start = 0;
  while (start < format.size() && format[start] != QLatin1Char(',') &&
         format[start] != QLatin1Char('0') && format[start] != QLatin1Char('#'))
    ++start;
  const QString prefix = format.left(start);
  const bool grouped = format.mid(start).contains(QLatin1Char(','));
  // The sign is taken off before grouping and put back at the end; otherwise -123 would get a
  // separator right after its minus.
  QString digits = QString::number(count < 0 ? -count : count);
  if (grouped) {
    const QChar sep =
        db::FormatSettings::decimalSeparator() == ',' ? QLatin1Char('.') : QLatin1Char(',');
    // Working from the right keeps the remaining positions valid: 1234567 gets a separator at 4,
    // then at 1, giving 1.234.567.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, sep);
  }
  return prefix + (count < 0 ? QStringLiteral("-") : QString()) + digits;
}

}  // namespace

DbGrid::DbGrid(const QString& name, QWidget* parent, Kind kind)
    : QTableView(parent), kind_(kind), model_(new QueryTableModel(this)) {
  setObjectName(name);
  // The model gets the address of columns_, not a copy, and gets it before the view starts asking
  // the model for its columns.
  model_->setColumns(&columns_);
  setModel(model_);
  setItemDelegate(new GridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The header is replaced first, because the settings below belong to the header object and would
  // be lost with the old one.
  setHorizontalHeader(new ColouredHeader(Qt::Horizontal, this));
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // All rows share one fixed height taken from the font, so contents do not change it.
  const int rowHeight = fontMetrics().height() + 6;
  setVerticalHeader(new FixedWidthHeader(this));
  verticalHeader()->setSectionsClickable(true);  // as the view's own row header
  verticalHeader()->setHighlightSections(true);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  verticalHeader()->setMinimumSectionSize(rowHeight);
  verticalHeader()->setVisible(false);
  verticalHeader()->setFixedWidth(14);

  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (section < 0 || section >= columnCount()) return;
    // The column is focused before the signal goes out, so when the grid has a row, a receiver
    // that asks focusedColumn() gets the clicked column.
    setFocusedColumn(section);
    emit titleClicked(section);
  });
  connect(model_, &QueryTableModel::currentRowChanged, this,
          [this](int row) { syncCurrentRow(row); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateFooter(); });
  // setModel() gives the view a new selection model, so this connection has to be made after it.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            if (syncing_ || !now.isValid()) return;
            db::Query* q = query();
            // Moving sideways within the dataset's current row needs no move of the query.
            if (!q || !q->active() || q->currentRow() == now.row()) return;
            // Clicking a row makes it the dataset's current row; when the dataset refuses
            // (a row that cannot be posted), the grid goes back to the dataset's row.
            if (!guard([&] { q->moveTo(now.row()); })) syncCurrentRow(q->currentRow());
          });
}

DbGrid::~DbGrid() = default;

void DbGrid::setDataSource(db::DataSource* source) { model_->setDataSource(source); }
db::DataSource* DbGrid::dataSource() const { return model_->dataSource(); }
db::Query* DbGrid::query() const { return model_->query(); }

int DbGrid::addColumn(GridColumn column) {
  std::vector<GridColumn> one;
  one.push_back(std::move(column));
  return addColumns(std::move(one));
}

int DbGrid::addColumns(std::vector<GridColumn> columns) {
  const int first = int(columns_.size());
  // An unnamed column is called after the grid and its field: "Grid1" with field "CODE" gives
  // "Grid1CODE".
  for (GridColumn& column : columns)
    if (column.name.isEmpty()) column.name = objectName() + column.fieldName;
  // A stretched last column gives its width back when another follows: all are laid out again.
  if (stretchLast_) {
    // Here the columns go straight into columns_, and syncColumns() then tells the model about the
    // whole list.
    for (GridColumn& column : columns) columns_.push_back(std::move(column));
    syncColumns();
    return first;
  }
  // Otherwise only the new sections are set up, in one insertion: laying out every column again
  // on each addition made building a grid quadratic in its columns.
  model_->appendColumns(std::move(columns));  // into columns_, the model's column list
  // Visibility and width are set by section index, so the sections must have been inserted by now.
  for (int i = first; i < int(columns_.size()); ++i) {
    setColumnHidden(i, !columns_[size_t(i)].visible);
    horizontalHeader()->resizeSection(i, columns_[size_t(i)].width);
  }
  updateFooter();
  return first;
}

// Field names match in any case, while columnByName() needs the exact spelling. When several
// columns show the same field, the first one wins.
int DbGrid::columnByField(const QString& fieldName) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int DbGrid::columnByName(const QString& name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == name) return int(i);
  return -1;
}

void DbGrid::setColumnCaption(int index, const QString& caption) {
  // at() throws for an index out of range, before the model or the view is touched.
  columns_.at(size_t(index)).caption = caption;
  model_->headerDataChanged(Qt::Horizontal, index, index);
}

void DbGrid::setColumnVisible(int index, bool visible) {
  columns_.at(size_t(index)).visible = visible;
  setColumnHidden(index, !visible);
  if (!visible && focusedColumn() == index) setSelectedIndex(0);
  updateFooter();
}

void DbGrid::setColumnWidth(int index, int width) {
  columns_.at(size_t(index)).width = width;
  horizontalHeader()->resizeSection(index, width);
  updateFooter();
}

// Only marks the order in the header; the rows are not sorted here. At most one column carries an
// order, so setting one clears the others, and passing None clears them all whatever the index.
void DbGrid::setColumnSortOrder(int index, SortOrder order) {
  for (size_t i = 0; i < columns_.size(); ++i)
    columns_[i].sortOrder = int(i) == index ? order : SortOrder::None;
  if (order == SortOrder::None) {
    horizontalHeader()->setSortIndicatorShown(false);
  } else {
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(
        index, order == SortOrder::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
}

void DbGrid::clearColumns() {
  columns_.clear();
  syncColumns();
}

void DbGrid::setStretchLastColumn(bool on) {
  stretchLast_ = on;
  horizontalHeader()->setStretchLastSection(on);
}

void DbGrid::syncColumns() {
  // The model is told first, so that the header's sections match columns_ before they are hidden
  // and resized by index.
  model_->columnsChanged();
  for (size_t i = 0; i < columns_.size(); ++i) {
    setColumnHidden(int(i), !columns_[i].visible);
    horizontalHeader()->resizeSection(int(i), columns_[i].width);
  }
  horizontalHeader()->setStretchLastSection(stretchLast_);
  updateFooter();
}

// Falls back to the first visible column when there is no current cell or its column is hidden; -1
// means that no column is visible.
int DbGrid::focusedColumn() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() && !isColumnHidden(current.column())) return current.column();
  for (int i = 0; i < columnCount(); ++i)
    if (columns_[size_t(i)].visible) return i;
  return -1;
}

void DbGrid::setFocusedColumn(int index) {
  if (index < 0 || index >= columnCount()) return;
  // Keeps the view's own row if it has one, otherwise takes the dataset's. With neither there is
  // no cell to focus, and the call does nothing.
  int row = currentIndex().isValid() ? currentIndex().row() : model_->currentRow();
  if (row < 0) return;
  syncing_ = true;
  // NoUpdate moves the current cell but leaves the selected row as it is.
  selectionModel()->setCurrentIndex(model_->index(row, index), QItemSelectionModel::NoUpdate);
  syncing_ = false;
  scrollTo(model_->index(row, index));
}

// Counts the visible columns before the focused one: with columns 0 and 2 visible and 1 hidden,
// focused column 2 has position 1.
int DbGrid::selectedIndex() const {
  const int focused = focusedColumn();
  int position = 0;
  for (int i = 0; i < focused; ++i)
    if (columns_[size_t(i)].visible) ++position;
  return focused < 0 ? -1 : position;
}

// The reverse of selectedIndex(): in that example position 1 leads to column 2. A position beyond
// the visible columns changes nothing.
void DbGrid::setSelectedIndex(int index) {
  int position = 0;
  for (int i = 0; i < columnCount(); ++i) {
    if (!columns_[size_t(i)].visible) continue;
    if (position == index) return setFocusedColumn(i);
    ++position;
  }
}

int DbGrid::fieldCount() const {
  int n = 0;
  for (const GridColumn& c : columns_)
    if (c.visible) ++n;
  return n;
}

void DbGrid::setReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  model_->setReadOnly(readOnly);
}

void DbGrid::setCellStyleHook(QueryTableModel::CellStyleHook hook) {
  model_->setCellStyleHook(std::move(hook));
}

void DbGrid::setCellTextHook(QueryTableModel::CellTextHook hook) {
  model_->setCellTextHook(std::move(hook));
}

void DbGrid::setRowColors(QColor even, QColor odd) {
  model_->setRowColors(even, odd);
  viewport()->update();
}

void DbGrid::setRecordIndicator(bool on) {
  model_->setRecordIndicator(on);
  verticalHeader()->setVisible(on);
}

void DbGrid::setShowFooter(bool on) {
  showFooter_ = on;
  // This creates the footer if needed, so it comes before the test of footer_. It also moves the
  // grid into a new parent widget.
  if (on) container();
  if (footer_) footer_->setVisible(on);
  updateFooter();
}

QString DbGrid::footerText(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  const GridColumn& c = columns_[size_t(column)];
  if (c.footer == FooterKind::Count) return formatCount(c.footerFormat, model_->rowCount());
  return {};
}

// The first call wraps the grid in a new widget under the grid's old parent, and later calls
// return that same widget. Once it exists, a layout must hold the wrapper, since placing the grid
// itself would pull it away from its footer.
QWidget* DbGrid::container() {
  if (container_) return container_;
  // The old parent has to be read here, before setParent() below replaces it.
  container_ = new QWidget(parentWidget());
  container_->setObjectName(objectName() + QStringLiteral("_Container"));
  auto* lay = new QVBoxLayout(container_);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  setParent(container_);
  lay->addWidget(this, 1);
  footer_ = new QWidget(container_);
  footer_->setObjectName(objectName() + QStringLiteral("_Footer"));
  footer_->setFixedHeight(fontMetrics().height() + 8);
  footer_->setAutoFillBackground(true);
  QPalette footerPalette = footer_->palette();
  footerPalette.setColor(QPalette::Window, QColor(236, 236, 236));
  footer_->setPalette(footerPalette);
  lay->addWidget(footer_);
  // A layout may ask for the container while the footer is switched off; it is then built hidden
  // and setShowFooter() can show it later.
  footer_->setVisible(showFooter_);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { updateFooter(); });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateFooter(); });
  return container_;
}

void DbGrid::updateFooter() {
  if (!footer_ || !showFooter_) return;
  // Labels are added as columns come but not removed when columns go; the loop below hides the
  // surplus ones for reuse.
  while (footerLabels_.size() < columns_.size()) {
    auto* label = new QLabel(footer_);
    label->setObjectName(objectName() + QStringLiteral("_FooterCell%1").arg(footerLabels_.size()));
    label->setFrameShape(QFrame::NoFrame);
    label->setContentsMargins(3, 0, 3, 0);
    footerLabels_.push_back(label);
  }
  // Section positions count from the viewport, labels from the outer edge. With a row header 14
  // wide and a frame of 1 the offset is 15, so a section at 100 gets its label at 115. The section
  // position already includes horizontal scrolling, which is why a scroll must run this again.
  const int offset = (verticalHeader()->isVisible() ? verticalHeader()->width() : 0) + frameWidth();
  for (size_t i = 0; i < footerLabels_.size(); ++i) {
    QLabel* label = footerLabels_[i];
    if (i >= columns_.size() || !columns_[i].visible || columns_[i].footer == FooterKind::None) {
      label->hide();
      continue;
    }
    const int x = offset + horizontalHeader()->sectionViewportPosition(int(i));
    label->setGeometry(x, 2, horizontalHeader()->sectionSize(int(i)), footer_->height() - 4);
    label->setText(footerText(int(i)));
    label->setAlignment(columns_[i].alignment);
    label->show();
  }
}

void DbGrid::beginUpdate() {
  // Only the outermost call freezes: two nested calls take the depth to 1 and 2, and the display
  // returns when the second endUpdate() brings it back to 0.
  if (updateDepth_++ == 0) {
    model_->freeze();
    setUpdatesEnabled(false);
  }
}

void DbGrid::endUpdate() {
  // A surplus call is ignored, so the depth cannot go below zero. The model is thawed before
  // painting is enabled, so the first repaint finds it readable.
  if (updateDepth_ > 0 && --updateDepth_ == 0) {
    model_->thaw();
    setUpdatesEnabled(true);
  }
}

QString DbGrid::cellText(int row, int column) const {
  // A check-box cell has no text of its own to show, so its state is turned into the column's
  // checked or unchecked value.
  if (column >= 0 && column < columnCount() && columns_[size_t(column)].checkBox)
    return model_->data(model_->index(row, column), Qt::CheckStateRole).toInt() == Qt::Checked
               ? columns_[size_t(column)].checkedValue
               : columns_[size_t(column)].uncheckedValue;
  return model_->displayText(row, column);
}

void DbGrid::syncCurrentRow(int row) {
  // A row outside the model, such as -1, leaves the selection as it is.
  if (row < 0 || row >= model_->rowCount()) return;
  int column = focusedColumn();
  // With every column hidden, column 0 still serves to address the row, so the row can be
  // selected.
  if (column < 0) column = 0;
  syncing_ = true;
  // Unlike setFocusedColumn(), this replaces the selection with the whole new row. syncing_ keeps
  // the change from being sent back to the query.
  selectionModel()->setCurrentIndex(
      model_->index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  syncing_ = false;
  scrollTo(model_->index(row, column));
  updateFooter();
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  // Emitted wherever in the view the double click falls, also below the last row, so a receiver
  // cannot take a row for granted.
  emit dblClick();
}

void DbGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // A stretched last column changes its width with the view, and its footer label has to follow.
  updateFooter();
}

}  // namespace ui

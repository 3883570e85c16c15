#include "console/logviewer/Grid.h"

#include "console/logviewer/Delegate.h"

#include "ui/HandlerGuard.h"

#include "db/Query.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace console {

ConsoleIntegracaoDetalheLogGrid::ConsoleIntegracaoDetalheLogGrid(const QString& name,
                                                                 QWidget* parent)
    : QTreeView(parent), model_(new ConsoleIntegracaoDetalheLogModel(this)) {
  setObjectName(name);
  setModel(model_);
  setItemDelegate(new ConsoleIntegracaoDetalheLogDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row is one line high: the view then lays out ten thousand entries without asking each.
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setItemsExpandable(true);
  setWordWrap(false);
  setAllColumnsShowFocus(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  header()->setStretchLastSection(true);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignCenter);

  connect(header(), &QHeaderView::sectionClicked, this,
          [this](int section) { showFilterMenu(section); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (!syncing_ && section >= 0 && section < int(widths_.size()) && size > 0)
      widths_[size_t(section)] = size;
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    applyColumns();
    selectCurrentEntry();
  });
  connect(model_, &ConsoleIntegracaoDetalheLogModel::entryCurrentChanged, this,
          [this] { selectCurrentEntry(); });
  // An entry's items hang under its first model column, the hidden tick column when they show:
  // the view's own double click looks for them under the clicked cell and would find none.
  setExpandsOnDoubleClick(false);
  // A double click on an entry's row opens or closes its items; one on an item keeps them open.
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid() && index.internalId() == 0) toggleEntry(index);
  });
  connect(this, &QTreeView::expanded, this,
          [this](const QModelIndex& entry) { fitItemTexts(entry); });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) { moveDatasets(now); });
}

ConsoleIntegracaoDetalheLogGrid::~ConsoleIntegracaoDetalheLogGrid() { model_->detachSources(); }

void ConsoleIntegracaoDetalheLogGrid::setEntryLevel(db::DataSource* source,
                                                    std::vector<ui::GridColumn> columns,
                                                    const QString& keyField) {
  widths_.clear();
  for (const ui::GridColumn& c : columns) widths_.push_back(c.width);
  model_->setEntryLevel(source, std::move(columns), keyField);
  applyColumns();
}

void ConsoleIntegracaoDetalheLogGrid::setItemLevel(db::DataSource* source,
                                                   std::vector<ui::GridColumn> columns,
                                                   const QString& linkField) {
  model_->setItemLevel(source, std::move(columns), linkField);
}

void ConsoleIntegracaoDetalheLogGrid::detachSources() { model_->detachSources(); }

int ConsoleIntegracaoDetalheLogGrid::entryColumnByName(const QString& name) const {
  const auto& columns = model_->entryColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return int(i);
  return -1;
}

int ConsoleIntegracaoDetalheLogGrid::entryColumnByField(const QString& field) const {
  const auto& columns = model_->entryColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int ConsoleIntegracaoDetalheLogGrid::itemColumnByField(const QString& field) const {
  const auto& columns = model_->itemColumns();
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void ConsoleIntegracaoDetalheLogGrid::setEntryColumnVisible(int column, bool visible) {
  model_->setEntryColumnVisible(column, visible);
  setColumnHidden(column, !visible);
  updateTreePosition();
}

void ConsoleIntegracaoDetalheLogGrid::updateTreePosition() {
  for (int c = 0; c < header()->count(); ++c) {
    if (isColumnHidden(c)) continue;
    if (treePosition() != c) setTreePosition(c);
    return;
  }
}

bool ConsoleIntegracaoDetalheLogGrid::toggleCurrentEntry() { return toggleEntry(currentIndex()); }

bool ConsoleIntegracaoDetalheLogGrid::toggleEntry(QModelIndex entry) {
  if (entry.isValid() && entry.internalId() != 0) entry = entry.parent();
  if (!entry.isValid() || !itemLevelVisible() ||
      model_->rowCount(model_->index(entry.row(), 0)) == 0)
    return false;
  const QModelIndex first = model_->index(entry.row(), 0);
  setExpanded(first, !isExpanded(first));
  return true;
}

void ConsoleIntegracaoDetalheLogGrid::fitItemTexts(const QModelIndex& entry) {
  const QModelIndex parent = model_->index(entry.row(), 0);
  const int rows = model_->rowCount(parent);
  const QFontMetrics metrics(font());
  const int margin =
      2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
  for (int c = 0; c < header()->count(); ++c) {
    if (isColumnHidden(c)) continue;
    int wanted = 0;
    for (int r = 0; r < rows; ++r)
      wanted = std::max(
          wanted,
          metrics.horizontalAdvance(model_->index(r, c, parent).data().toString()) + margin);
    if (c == treePosition()) wanted += indentation();
    if (wanted > header()->sectionSize(c)) header()->resizeSection(c, wanted);
  }
}

bool ConsoleIntegracaoDetalheLogGrid::isEntryColumnVisible(int column) const {
  return column >= 0 && column < int(model_->entryColumns().size()) &&
         model_->entryColumns()[size_t(column)].visible;
}

void ConsoleIntegracaoDetalheLogGrid::setItemLevelVisible(bool visible) {
  model_->setItemLevelVisible(visible);
  setRootIsDecorated(visible);
}

bool ConsoleIntegracaoDetalheLogGrid::itemLevelVisible() const {
  return model_->itemLevelVisible();
}

bool ConsoleIntegracaoDetalheLogGrid::allExpanded() const {
  for (int entry = 0; entry < model_->entryCount(); ++entry)
    if (model_->itemCount(entry) > 0 && !isExpanded(model_->entryIndex(entry))) return false;
  return true;
}

void ConsoleIntegracaoDetalheLogGrid::beginUpdate() {
  if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void ConsoleIntegracaoDetalheLogGrid::endUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) setUpdatesEnabled(true);
}

void ConsoleIntegracaoDetalheLogGrid::showFilterMenu(int column) {
  const auto& columns = model_->entryColumns();
  if (column < 0 || column >= int(columns.size()) || columns[size_t(column)].checkBox) return;
  QMenu menu(this);
  const QString current = model_->filter(column);
  QAction* all = menu.addAction(QStringLiteral("(Todos)"));
  all->setCheckable(true);
  all->setChecked(current.isEmpty());
  for (const QString& text : model_->distinctTexts(column, 200)) {
    QAction* a = menu.addAction(text.isEmpty() ? QStringLiteral("(Vazios)") : text);
    a->setData(text);
    a->setCheckable(true);
    a->setChecked(!current.isEmpty() && text == current);
  }
  const QPoint at =
      header()->mapToGlobal(QPoint(header()->sectionViewportPosition(column), header()->height()));
  QAction* chosen = menu.exec(at);
  if (!chosen) return;
  ui::guard(
      [&] { model_->setFilter(column, chosen == all ? QString() : chosen->data().toString()); });
}

// --- Places of rows in a plain list --------------------------------------------------------------

bool ConsoleIntegracaoDetalheLogGrid::plano() const {
  return !model_->itemLevelVisible() && !rootIsDecorated() && uniformRowHeights() &&
         verticalScrollMode() == QAbstractItemView::ScrollPerItem;
}

int ConsoleIntegracaoDetalheLogGrid::alturaLinha() const {
  // indexAt is direct for rows of one height: the first point below the top row's line that
  // belongs to the next row is one row height down.
  const int topo = verticalScrollBar()->value();
  if (topo + 1 >= model_->entryCount()) return 0;
  int coluna = -1;
  for (int c = 0; c < header()->count() && coluna < 0; ++c)
    if (!isColumnHidden(c) && columnWidth(c) > 0) coluna = c;
  if (coluna < 0) return 0;
  const int x = columnViewportPosition(coluna);
  auto linhaEm = [&](int y) { return indexAt(QPoint(x, y)).row(); };
  if (linhaEm(0) != topo) return 0;
  // The last answer holds while its line is still the first one of the next row.
  if (alturaConhecida_ > 0 && linhaEm(alturaConhecida_ - 1) == topo &&
      linhaEm(alturaConhecida_) == topo + 1)
    return alturaConhecida_;
  int baixo = 1, alto = std::max(2, viewport()->height());
  if (linhaEm(alto) == topo) return 0;  // the second row is not on screen
  while (baixo < alto) {
    const int meio = (baixo + alto) / 2;
    if (linhaEm(meio) == topo) baixo = meio + 1;
    else alto = meio;
  }
  alturaConhecida_ = baixo;
  return baixo;
}

QRect ConsoleIntegracaoDetalheLogGrid::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != model_ || index.parent().isValid() || !plano())
    return QTreeView::visualRect(index);
  const int altura = alturaLinha();
  if (altura <= 0) return QTreeView::visualRect(index);
  if (isColumnHidden(index.column())) return {};
  return {columnViewportPosition(index.column()),
          (index.row() - verticalScrollBar()->value()) * altura, columnWidth(index.column()),
          altura};
}

QRegion ConsoleIntegracaoDetalheLogGrid::visualRegionForSelection(
    const QItemSelection& selection) const {
  if (!plano()) return QTreeView::visualRegionForSelection(selection);
  const int altura = alturaLinha();
  if (altura <= 0) return QTreeView::visualRegionForSelection(selection);
  // Whole lines: painting a little more of a selected row costs nothing worth counting.
  QRegion regiao;
  const int topo = verticalScrollBar()->value();
  for (const QItemSelectionRange& faixa : selection) {
    if (!faixa.isValid() || faixa.parent().isValid() || faixa.model() != model_)
      return QTreeView::visualRegionForSelection(selection);
    const QRect linhas(0, (faixa.top() - topo) * altura, viewport()->width(),
                       (faixa.bottom() - faixa.top() + 1) * altura);
    regiao += linhas.intersected(viewport()->rect());
  }
  return regiao;
}

void ConsoleIntegracaoDetalheLogGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.model() != model_ || index.parent().isValid() || !plano() ||
      alturaLinha() <= 0) {
    QTreeView::scrollTo(index, hint);
    return;
  }
  // As QTreeView scrolls a list of rows of one height, per row.
  QScrollBar* barra = verticalScrollBar();
  const int linha = index.row();
  const int topo = barra->value();
  const int altura = alturaLinha();
  if (hint == EnsureVisible && linha >= topo && linha < topo + barra->pageStep()) {
    // on screen already
  } else if (hint == PositionAtTop || (hint == EnsureVisible && linha < topo)) {
    barra->setValue(linha);
  } else {
    // The row at the bottom (or just past the middle) of the screen, the rows above it filling
    // the rest.
    const int espaco =
        hint == PositionAtCenter ? viewport()->height() / 2 + altura - 1 : viewport()->height();
    barra->setValue(espaco > altura ? linha - espaco / altura + 1 : linha);
  }
  // The column, as far as the screen lets it show.
  const int inicio = header()->sectionViewportPosition(index.column());
  const int largura = columnWidth(index.column());
  const int tela = viewport()->width();
  QScrollBar* lado = horizontalScrollBar();
  if (hint == PositionAtCenter) lado->setValue(lado->value() + inicio - (tela - largura) / 2);
  else if (inicio < 0 || largura > tela) lado->setValue(lado->value() + inicio);
  else if (inicio + largura > tela) lado->setValue(lado->value() + inicio + largura - tela);
}

// Hidden columns and widths are the header's, which a reset of the model forgets.
void ConsoleIntegracaoDetalheLogGrid::applyColumns() {
  syncing_ = true;
  const auto& columns = model_->entryColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    setColumnHidden(int(i), !columns[i].visible);
    if (i < widths_.size()) header()->resizeSection(int(i), widths_[i]);
  }
  syncing_ = false;
  updateTreePosition();
}

void ConsoleIntegracaoDetalheLogGrid::selectCurrentEntry() {
  if (syncing_) return;
  db::Query* entries = model_->entryQuery();
  const int entry = entries ? model_->entryOfDatasetRow(entries->currentRow()) : -1;
  if (entry < 0) return;
  const QModelIndex now = currentIndex();
  // An item of the current entry stays selected.
  const QModelIndex owner = now.isValid() && now.internalId() != 0 ? now.parent() : now;
  if (owner.isValid() && owner.row() == entry) return;
  syncing_ = true;
  const QModelIndex target = model_->entryIndex(entry, qMax(0, now.column()));
  selectionModel()->setCurrentIndex(
      target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(target);
  syncing_ = false;
}

void ConsoleIntegracaoDetalheLogGrid::moveDatasets(const QModelIndex& now) {
  if (syncing_ || !now.isValid()) return;
  syncing_ = true;
  ui::guard([&] {
    db::Query* entries = model_->entryQuery();
    const bool isEntry = now.internalId() == 0;
    const int entry = isEntry ? now.row() : int(now.internalId() - 1);
    const int entryRow = model_->entryDatasetRow(entry);
    if (entries && entryRow >= 0 && entries->currentRow() != entryRow) entries->moveTo(entryRow);
    db::Query* items = model_->itemQuery();
    if (!isEntry && now.row() > 0 && items) {
      const int itemRow = model_->itemDatasetRow(entry, now.row() - 1);
      if (itemRow >= 0 && items->currentRow() != itemRow) items->moveTo(itemRow);
    }
  });
  syncing_ = false;
}

}  // namespace console

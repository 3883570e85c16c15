#pragma once
// grid_log, the log viewer's grid: the log entries (level lvl_log, view view_log) with, while the
// item level is shown, each entry's items below it (level lvl_log_item, view view_log_item),
// expanded entry by entry or all at once. Clicking a row makes it the current row of its dataset;
// clicking a column header of the entry level offers that column's filter; ticking a check box
// writes the row at once into its dataset's cache.

#include "console/logviewer/Model.h"

#include <QTreeView>

#include <vector>

namespace db {
class DataSource;
}

namespace console {

class ConsoleIntegracaoDetalheLogGrid : public QTreeView {
  Q_OBJECT
public:
  ConsoleIntegracaoDetalheLogGrid(const QString& name, QWidget* parent);
  ~ConsoleIntegracaoDetalheLogGrid() override;

  ConsoleIntegracaoDetalheLogModel* logModel() const { return model_; }

  void setEntryLevel(db::DataSource* source, std::vector<ui::GridColumn> columns,
                     const QString& keyField);
  void setItemLevel(db::DataSource* source, std::vector<ui::GridColumn> columns,
                    const QString& linkField);
  void detachSources();

  // Columns by component name ("view_logCHAVE") or field; -1 when none.
  int entryColumnByName(const QString& name) const;
  int entryColumnByField(const QString& field) const;
  int itemColumnByField(const QString& field) const;
  void setEntryColumnVisible(int column, bool visible);
  bool isEntryColumnVisible(int column) const;

  // lvl_log_item.
  void setItemLevelVisible(bool visible);
  bool itemLevelVisible() const;

  // True when every entry that has items shows them.
  bool allExpanded() const;
  // Opens (or closes) the items of the current entry; false when it has none.
  bool toggleCurrentEntry();

  // While a loop walks a dataset: nothing is painted; counts nested calls.
  void beginUpdate();
  void endUpdate();

  // The filter choices of an entry column: "(Todos)" and the texts the column shows.
  void showFilterMenu(int column);

  // Where an index is and scrolling to it. QTreeView finds a row's place by searching its list
  // of shown rows from the last one it looked at, so a move across a million entries would cost
  // a million steps; while the entries are all there is (no item level), an entry's place is its
  // row, and these answer at once.
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
  // True when the view's rows are the entries, one line each, in order (no item level, no
  // indentation, one row height, scrolled per row): an entry's place follows from its row.
  bool plano() const;
  // The height of every row of a plain list (found from the rows on screen), 0 when unknown.
  int alturaLinha() const;
  void applyColumns();
  // The expand mark goes in the first shown column (the tick column is hidden with the items).
  void updateTreePosition();
  // Widens the columns that an entry's item texts would not fit in.
  void fitItemTexts(const QModelIndex& entry);
  // Opens (or closes) the items of the entry that `index` is or belongs to; false when it has none.
  bool toggleEntry(QModelIndex entry);
  void selectCurrentEntry();
  void moveDatasets(const QModelIndex& now);

  ConsoleIntegracaoDetalheLogModel* model_ = nullptr;
  std::vector<int> widths_;  // per entry column, as the user last left it
  int updateDepth_ = 0;
  bool syncing_ = false;
  // alturaLinha's last answer: two look-ups confirm it where finding it takes a dozen.
  mutable int alturaConhecida_ = 0;
};

}  // namespace console

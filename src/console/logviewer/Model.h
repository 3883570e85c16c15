#pragma once
// The rows of the log viewer's grid (grid_log): the log entries of one dataset as the top level
// (lvl_log) and, while the item level (lvl_log_item) is shown, under each entry a caption row
// followed by the rows of a second dataset whose link field holds the entry's key: the grid
// suite's master-detail view, over two db::Query without copying their rows.
//
// The tree's columns are the entry level's. An item row shows its visible columns in the visible
// columns of the entry level, left to right, and its caption row names them, as the embedded
// detail table of the host's grid does.
//
// The entry level has a filter: per column, the text a row must show there. Rows are read from
// the datasets on demand; a change of the datasets that keeps the shape of the tree keeps the
// expanded entries.

#include "ui/GridColumn.h"
#include "ui/QueryTableModel.h"

#include <QAbstractItemModel>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Query;
class Variant;
}  // namespace db

namespace console {

class ConsoleIntegracaoDetalheLogModel : public QAbstractItemModel {
  Q_OBJECT
public:
  using CellStyle = ui::QueryTableModel::CellStyle;
  // Colours a cell; `datasetRow` is the row in the level's dataset, `column` the level's column.
  using CellStyleHook = std::function<void(int datasetRow, int column, CellStyle& style)>;

  explicit ConsoleIntegracaoDetalheLogModel(QObject* parent = nullptr);
  ~ConsoleIntegracaoDetalheLogModel() override;

  // --- Levels ----------------------------------------------------------------------------------
  void setEntryLevel(db::DataSource* source, std::vector<ui::GridColumn> columns, QString keyField);
  void setItemLevel(db::DataSource* source, std::vector<ui::GridColumn> columns, QString linkField);
  // Lets go of both data sources (before they are destroyed).
  void detachSources();
  // The open datasets of the two levels (nullptr when closed or absent).
  db::Query* entryQuery() const;
  db::Query* itemQuery() const;
  const std::vector<ui::GridColumn>& entryColumns() const;
  const std::vector<ui::GridColumn>& itemColumns() const;
  void setEntryColumnVisible(int column, bool visible);
  void setItemColumnVisible(int column, bool visible);
  void setEntryStyleHook(CellStyleHook hook);
  void setItemStyleHook(CellStyleHook hook);
  void setItemLevelVisible(bool visible);
  bool itemLevelVisible() const;

  // --- Filter of the entry level -----------------------------------------------------------------
  void setFilter(int column, const QString& text);  // an empty text removes the column's filter
  QString filter(int column) const;
  void clearFilters();
  // The texts that the column shows, sorted, at most `limit` of them.
  QStringList distinctTexts(int column, int limit) const;

  // --- What the grid shows
  // -------------------------------------------------------------------------
  int entryCount() const;
  int entryDatasetRow(int entry) const;
  int entryOfDatasetRow(int datasetRow) const;  // -1 when the row is filtered out
  int itemCount(int entry) const;
  int itemDatasetRow(int entry, int item) const;
  // The entry and position under it of an item dataset row; false when it is not shown.
  bool itemOfDatasetRow(int datasetRow, int& entry, int& item) const;
  QString entryText(int entry, int column) const;
  QString itemText(int entry, int item, int itemColumn) const;
  // The item column shown in a tree column, -1 for none.
  int itemColumnAt(int treeColumn) const;
  QModelIndex entryIndex(int entry, int column = 0) const;
  QModelIndex itemIndex(int entry, int item, int treeColumn = 0) const;
  bool isItemCaptionRow(const QModelIndex& index) const;
  bool isItemRow(const QModelIndex& index) const;

  // --- QAbstractItemModel
  // --------------------------------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
  // The current row of the entry dataset or of the item dataset moved.
  void entryCurrentChanged();
  void itemCurrentChanged();

private:
  struct Level;
  struct Shape;
  class Link;

  QString cellText(const Level& level, int datasetRow, int column) const;
  db::Variant cellValue(const Level& level, int datasetRow, int fieldIndex) const;
  QVariant cellData(const Level& level, int datasetRow, int column, int role) const;
  bool writeCheck(const Level& level, int datasetRow, int column, bool checked);
  Shape computeShape() const;
  void refresh();
  void itemColumnsMoved();
  void rowChanged(const Level& level);
  void currentMoved(const Level& level);

  std::unique_ptr<Level> entries_;
  std::unique_ptr<Level> items_;
  std::unique_ptr<Shape> shape_;
  std::map<int, QString> filters_;
  bool itemLevelVisible_ = false;
};

}  // namespace console

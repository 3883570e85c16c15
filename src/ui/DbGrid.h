#pragma once
// The data grid (the host's data grid and the table views of its grid suite, in one class): a
// QTableView over a QueryTableModel, with columns described by GridColumn, clickable headers,
// the focused column, a hook to colour a row's cells, check-box columns, an optional footer with
// a row count, and a frozen display while a loop walks the dataset.
//
// Kind::DataGrid behaves as the host's data grid (Enter moves the selected column); Kind::TableView
// as a table view of the grid suite (Enter moves to the next control). Clicking a row makes it
// the dataset's current row.

#include "ui/GridColumn.h"
#include "ui/QueryTableModel.h"

#include <QTableView>

#include <functional>
#include <vector>

class QLabel;
class QWidget;

namespace db {
class DataSource;
class Query;
}  // namespace db

namespace ui {

class DbGrid : public QTableView {
  Q_OBJECT
public:
  enum class Kind { DataGrid, TableView };

  DbGrid(const QString& name, QWidget* parent, Kind kind = Kind::DataGrid);
  ~DbGrid() override;

  Kind kind() const { return kind_; }
  void setDataSource(db::DataSource* source);
  db::DataSource* dataSource() const;
  db::Query* query() const;
  QueryTableModel* queryModel() const { return model_; }

  int addColumn(GridColumn column);
  // Adds several columns at once (one insertion for the view); returns the first one's index.
  int addColumns(std::vector<GridColumn> columns);
  int columnCount() const { return int(columns_.size()); }
  const GridColumn& column(int index) const { return columns_.at(size_t(index)); }
  const std::vector<GridColumn>& columns() const { return columns_; }
  int columnByField(const QString& fieldName) const;  // -1 when none
  int columnByName(const QString& name) const;        // -1 when none
  void setColumnCaption(int index, const QString& caption);
  void setColumnVisible(int index, bool visible);
  void setColumnWidth(int index, int width);
  void setColumnSortOrder(int index, SortOrder order);
  void clearColumns();
  // The last visible column takes the rest of the width ("the rest" in a layout).
  void setStretchLastColumn(bool on);

  // The focused column (the selected index among all columns, hidden ones included: it is
  // never a hidden one), and the number of visible columns (the grid's field count).
  int focusedColumn() const;
  void setFocusedColumn(int index);
  int selectedIndex() const;  // position among the visible columns
  void setSelectedIndex(int index);
  int fieldCount() const;

  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return readOnly_; }
  void setCellStyleHook(QueryTableModel::CellStyleHook hook);
  void setCellTextHook(QueryTableModel::CellTextHook hook);
  void setRowColors(QColor even, QColor odd);
  void setRecordIndicator(bool on);
  void setShowFooter(bool on);
  QString footerText(int column) const;

  // While a loop walks the dataset: nothing is read or painted; counts nested calls.
  void beginUpdate();
  void endUpdate();

  // The cell text as the user sees it.
  QString cellText(int row, int column) const;
  // The widget to put into a layout: the grid with its footer when one is shown.
  QWidget* container();

signals:
  void titleClicked(int column);
  void dblClick();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void syncColumns();
  void syncCurrentRow(int row);
  void updateFooter();

  Kind kind_;
  QueryTableModel* model_ = nullptr;
  std::vector<GridColumn> columns_;
  bool readOnly_ = false;
  bool stretchLast_ = false;
  bool showFooter_ = false;
  int updateDepth_ = 0;
  bool syncing_ = false;
  QWidget* container_ = nullptr;
  QWidget* footer_ = nullptr;
  std::vector<QLabel*> footerLabels_;
};

}  // namespace ui

#pragma once
// The table model of a data grid over a db::Query: no widget and no copy per row. Rows are read
// from the dataset on demand (the current row in edit or insert from its edit buffer), so
// opening a grid costs what painting its first screen costs. The model follows the dataset
// through its data source: reopening resets, scrolling moves the current row, editing refreshes
// the current row. While the dataset's controls are disabled (a loop walking it) nothing is read.

#include "ui/GridColumn.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class DataSource;
class Query;
class Variant;
}  // namespace db

namespace ui {

class QueryTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit QueryTableModel(QObject* parent = nullptr);
  ~QueryTableModel() override;

  void setDataSource(db::DataSource* source);
  db::DataSource* dataSource() const;
  db::Query* query() const;  // the data source's dataset, nullptr without one

  void setColumns(std::vector<GridColumn>* columns);  // the grid's column list (not owned)
  void columnsChanged();
  // Adds to the column list, as one insertion of columns.
  void appendColumns(std::vector<GridColumn> columns);

  // The value of a field in a row, read without moving the dataset (Null when out of range).
  db::Variant value(int row, const QString& fieldName) const;
  QString displayText(int row, int column) const;
  int currentRow() const;  // the dataset's current row, -1 when closed or empty

  // Stops reading the dataset until thawed; thawing shows the dataset as it is then.
  void freeze();
  void thaw();
  bool frozen() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Set by the grid: the hook that colours a row's cells, read-only state, row colours.
  struct CellStyle {
    QColor background;
    QColor foreground;
  };
  using CellStyleHook = std::function<void(int row, int column, CellStyle& style)>;
  void setCellStyleHook(CellStyleHook hook);
  // Set by the window: may replace the text a cell shows (words in place of a value).
  using CellTextHook = std::function<void(int row, int column, QString& text)>;
  void setCellTextHook(CellTextHook hook);
  void setReadOnly(bool readOnly);
  void setRowColors(QColor even, QColor odd);
  void setRecordIndicator(bool on);

signals:
  void currentRowChanged(int row);

private:
  struct Impl;
  std::unique_ptr<Impl> d;
  friend struct Impl;
};

}  // namespace ui

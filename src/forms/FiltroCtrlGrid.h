#pragma once
// The criteria rows of the filter builder, one panel per row (the host's data-bound control
// grid, eight rows high): connector, field, operator and the two values, each row's controls side
// by side. The current row is the one the user last worked in; inserting puts a new row before it
// and deleting removes it, as the navigator's buttons do. CAMPO offers the fields by the titles the
// person knows from the browse window's grid and stores their names. A row the dialog refused is
// marked until the person tries again.

#include "forms/FilterCriteria.h"

#include <QScrollArea>

#include <vector>

class QComboBox;
class QFrame;
class QLineEdit;
class QVBoxLayout;

namespace forms {

class FiltroCtrlGrid : public QScrollArea {
  Q_OBJECT
public:
  static constexpr int kVisibleRows = 8;

  explicit FiltroCtrlGrid(QWidget* parent);
  ~FiltroCtrlGrid() override;

  // The controls of one row, named as the host names the control grid's controls.
  struct RowControls {
    QFrame* panel = nullptr;
    QComboBox* DBComboBox3 = nullptr;  // CONECTOR
    QComboBox* DBComboBox1 = nullptr;  // CAMPO: shows a title, holds the field name as data
    QComboBox* DBComboBox2 = nullptr;  // OPERADOR
    QLineEdit* DBEdit1 = nullptr;      // VALOR1
    QLineEdit* DBEdit2 = nullptr;      // VALOR2
  };

  // A field offered for CAMPO: the main query's name and the title shown for it.
  struct FieldChoice {
    QString name;
    QString title;
  };
  void setFields(const std::vector<FieldChoice>& fields);
  // The field name CAMPO holds on a row ("" when none is chosen), and choosing one by name.
  QString fieldOf(int row) const;
  void setField(int row, const QString& name);
  void setOperators(const QStringList& operators);

  void setRows(const std::vector<CriterioRow>& rows);
  std::vector<CriterioRow> rows() const;
  int rowCount() const { return int(rows_.size()); }
  const RowControls& row(int index) const { return rows_.at(size_t(index)); }
  void setRow(int index, const CriterioRow& values);

  int currentRow() const { return current_; }
  void setCurrentRow(int index);
  // A new, empty row before the current one (the first row of an empty grid); it becomes current.
  int insertRow();
  // Removes the current row; the row after it (or the new last one) becomes current.
  void deleteRow();

  // Marks the row the person must correct (-1: none), makes it current and tells why on it.
  void markRow(int index, const QString& why);
  int markedRow() const { return marked_; }

signals:
  void rowInserted(int row);
  void operatorChanged(int row);
  void value1Clicked(int row);
  void value2Entered(int row);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  RowControls makeRow();
  int rowOf(const QObject* control) const;
  void relayout();
  void paintRows();

  QWidget* body_ = nullptr;
  QVBoxLayout* bodyLayout_ = nullptr;
  std::vector<RowControls> rows_;
  std::vector<FieldChoice> fields_;
  QStringList operators_;
  int current_ = -1;
  int marked_ = -1;
  QString markReason_;
  bool loading_ = false;
};

}  // namespace forms

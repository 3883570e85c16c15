#pragma once
// The data-aware controls: each shows one field of the current row of a db::DataSource's dataset,
// follows scrolling and state changes, and writes what the user types into the current row
// (putting the dataset into edit). Text is written when the focus leaves the control, when the
// active control is cleared, and before the dataset posts; choices (combo box, check box) are
// written at once.

#include "ui/DataAwareControl.h"
#include "ui/FieldBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "db/Error.h"

namespace ui {

// A single-line edit of a field (the host's DBEdit). A numeric field is shown and read in the
// plant's way (NumberText: "7,5"); a text that is not a number is refused with a short message on
// the edit (UnreadableInput), and the edit keeps it for the user to correct.
class DBEdit : public QLineEdit, public DataAwareControl, public FieldBinding {
  Q_OBJECT
public:
  DBEdit(const QString& name, QWidget* parent);
  ~DBEdit() override;

  QWidget* widget() override { return this; }
  void updateRecord() override;
  // Shows the field's value again, dropping what was typed.
  void revert();
  // The message about the text last refused; empty when the text was read.
  QString fieldMessage() const { return fieldMessage_; }

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void refresh();
  void setFieldMessage(const QString& message);
  bool loading_ = false;
  QString fieldMessage_;
};

// A typed text that a control could not read into its field (a silent stop: the control showed
// its own message). The window's close gives the field's value back and goes on.
class UnreadableInput : public db::Abort {
public:
  explicit UnreadableInput(DBEdit* control) : control_(control) {}
  DBEdit* control() const { return control_; }

private:
  DBEdit* control_;
};

// A field shown as read-only text (the host's DBText).
class DBText : public QLabel, public FieldBinding {
  Q_OBJECT
public:
  DBText(const QString& name, QWidget* parent);
  ~DBText() override;

private:
  void refresh();
};

// A drop-down list whose items show texts and store values (the host's combo box with display
// items and stored values): choosing the item at index i writes values[i] into the field; a field
// value that matches no stored value shows no item.
class DBComboBox : public QComboBox, public DataAwareControl, public FieldBinding {
  Q_OBJECT
public:
  DBComboBox(const QString& name, QWidget* parent);
  ~DBComboBox() override;

  void setItems(const QStringList& displayItems, const QStringList& storedValues);
  QStringList storedValues() const { return values_; }
  QString storedValue() const;  // of the chosen item, "" when none

  QWidget* widget() override { return this; }
  void updateRecord() override;

protected:
  void focusOutEvent(QFocusEvent* event) override;

private:
  void refresh();
  void chosen(int index);
  QStringList values_;
  bool loading_ = false;
};

// A check box that stores one value when checked and another when unchecked; a field value that
// is neither shows the box unchecked (grayed while the field is null).
class DBCheckBox : public QCheckBox, public DataAwareControl, public FieldBinding {
  Q_OBJECT
public:
  DBCheckBox(const QString& name, const QString& caption, QWidget* parent);
  ~DBCheckBox() override;

  void setValues(const QString& checkedValue, const QString& uncheckedValue);

  QWidget* widget() override { return this; }
  void updateRecord() override;

protected:
  void focusOutEvent(QFocusEvent* event) override;

private:
  void refresh();
  void toggled();
  QString checked_ = QStringLiteral("1");
  QString unchecked_ = QStringLiteral("0");
  bool loading_ = false;
};

// A multi-line edit of a text or long-text field (the host's DBMemo). Enter starts a new line.
class DBMemo : public QPlainTextEdit, public DataAwareControl, public FieldBinding {
  Q_OBJECT
public:
  DBMemo(const QString& name, QWidget* parent);
  ~DBMemo() override;

  QWidget* widget() override { return this; }
  void updateRecord() override;

protected:
  void focusOutEvent(QFocusEvent* event) override;

private:
  void refresh();
  bool loading_ = false;
};

// Unbinds every data-aware control and data grid inside `root` from its data source. A window
// calls it before its data sources go (Form::free does): a data source does not tell its
// controls when it is destroyed.
void unbindDataControls(QWidget* root);

}  // namespace ui

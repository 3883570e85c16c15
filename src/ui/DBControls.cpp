#include "ui/DBControls.h"

#include "ui/DbGrid.h"
#include "ui/FieldDataLink.h"
#include "ui/HandlerGuard.h"
#include "ui/NumberText.h"

#include "db/Field.h"
#include "db/Query.h"

#include <QFocusEvent>

#include <QKeyEvent>
#include <QToolTip>
#include <cmath>

namespace ui {
namespace {

// A null field counts as not numeric, so callers may pass the field of an unbound link.
bool numeric(const db::Field* f) {
  return f && (f->type() == db::FieldType::Float || f->type() == db::FieldType::Integer);
}

// The combo box and the check box also compare with this text, so their stored values must be
// spelled as it is shown: a numeric field showing "7,5" matches the stored value "7,5", not "7.5".
QString fieldText(db::Field* f) {
  if (!f) return {};
  return numeric(f) ? NumberText::show(f->value()) : QString::fromStdString(f->asString());
}

// Focus that leaves for a popup (a context menu) or another window does not leave the control.
bool leavesControl(QFocusEvent* e) {
  // Without this test, opening the context menu would already write the text and run the exit
  // handler.
  return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

// ---------------------------------------------------------------------------------------- DBEdit

DBEdit::DBEdit(const QString& name, QWidget* parent) : QLineEdit(parent) {
  setObjectName(name);
  link_->onShow = [this] { refresh(); };
  link_->onUpdateData = [this] { updateRecord(); };
  // textEdited fires for the user's typing only, not for setText(), so refresh() does not start an
  // edit.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
    if (link_->editing() || !link_->field()) return;
    // The first change of a browsing row puts the dataset into edit; that reloads the control,
    // so the typed text is put back afterwards.
    const int cursor = cursorPosition();
    // On failure the typed text is dropped, since the row did not go into edit and could not take
    // it.
    if (!guard([this] { link_->edit(); })) {
      refresh();
      return;
    }
    loading_ = true;
    setText(typed);
    setCursorPosition(cursor);
    // setText() clears the modified flag; without setting it again updateRecord() would return
    // early and the typed text would never be written.
    setModified(true);
    loading_ = false;
  });
}

DBEdit::~DBEdit() = default;

void DBEdit::refresh() {
  loading_ = true;
  setText(fieldText(link_->field()));
  setModified(false);
  setFieldMessage({});
  loading_ = false;
}

void DBEdit::revert() { refresh(); }

void DBEdit::setFieldMessage(const QString& message) {
  // The same message again changes nothing, so the tooltip does not pop up a second time.
  if (message == fieldMessage_) return;
  fieldMessage_ = message;
  setToolTip(message);
  setStyleSheet(message.isEmpty()
                    ? QString()
                    : QStringLiteral("QLineEdit { border: 1px solid rgb(200,0,0); }"));
  if (!message.isEmpty() && isVisible())
    QToolTip::showText(mapToGlobal(QPoint(0, height())), message, this);
}

void DBEdit::updateRecord() {
  db::Field* field = link_->field();
  // An untouched edit writes nothing, so merely passing through it does not put the row into edit.
  if (!isModified() || !field) return;
  // A blank text in a numeric field is not refused as unreadable: it takes the else branch and
  // reaches the field as a string.
  if (numeric(field) && !text().trimmed().isEmpty()) {
    const std::optional<double> number = NumberText::read(text());
    if (!number) {
      setFieldMessage(NumberText::unreadableMessage());
      // The modified flag is still set here, so the text stays pending and the next attempt to
      // leave reads it again.
      throw UnreadableInput(this);
    }
    link_->write([&](db::Field& f) {
      // For an integer field, 4 goes in as an integer, while 4.5 goes through setAsFloat(), which
      // leaves the fraction to the field instead of cutting it off here.
      if (f.type() == db::FieldType::Integer && std::floor(*number) == *number)
        f.setAsInteger(int64_t(*number));
      else f.setAsFloat(*number);
    });
    // The number as the plant writes it ("1.234,5" typed shows "1234,5").
    loading_ = true;
    setText(fieldText(field));
    loading_ = false;
  } else {
    const std::string text = this->text().toStdString();
    link_->write([&](db::Field& f) { f.setAsString(text); });
  }
  // Reached only when the write succeeded; if it throws, the text remains pending.
  setModified(false);
  setFieldMessage({});
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (leavesControl(event)) focusLeft();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
  // Esc gives the field's value back (the key still reaches the window).
  if (event->key() == Qt::Key_Escape && isModified()) {
    refresh();
    selectAll();
  }
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------- DBText

DBText::DBText(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  link_->onShow = [this] { refresh(); };
}

DBText::~DBText() = default;

void DBText::refresh() { setText(fieldText(link_->field())); }

// ------------------------------------------------------------------------------------ DBComboBox

DBComboBox::DBComboBox(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  setEditable(false);
  link_->onShow = [this] { refresh(); };
  // activated fires only when the user picks an item, not when setCurrentIndex() is called.
  connect(this, &QComboBox::activated, this, [this](int index) { chosen(index); });
}

DBComboBox::~DBComboBox() = default;

void DBComboBox::setItems(const QStringList& displayItems, const QStringList& storedValues) {
  loading_ = true;
  clear();
  addItems(displayItems);
  values_ = storedValues;
  loading_ = false;
  // Looks the field's value up again, which must wait until values_ holds the new list.
  refresh();
}

QString DBComboBox::storedValue() const {
  const int i = currentIndex();
  // A list with more display items than stored values gives "" for the surplus items.
  return (i >= 0 && i < values_.size()) ? values_[i] : QString();
}

void DBComboBox::refresh() {
  loading_ = true;
  db::Field* f = link_->field();
  // indexOf() returns -1 for a value that is not in the list, and that index clears the selection.
  setCurrentIndex(f ? int(values_.indexOf(fieldText(f))) : -1);
  loading_ = false;
}

void DBComboBox::chosen(int index) {
  if (loading_) return;
  // If the write fails, refresh() puts the list back on the item that matches the field.
  if (!guard([&] {
        if (index < 0 || index >= values_.size() || !link_->field()) return;
        const std::string value = values_[index].toStdString();
        link_->write([&](db::Field& f) { f.setAsString(value); });
      }))
    refresh();
}

void DBComboBox::updateRecord() {
  // A choice is written when it is made; only a choice made while unbound is left to write.
  db::Field* f = link_->field();
  // No selected item also covers a field value missing from the list, which is therefore kept. An
  // equal value is not written, so the row is not put into edit for nothing.
  if (!f || currentIndex() < 0 || fieldText(f) == storedValue()) return;
  const std::string value = storedValue().toStdString();
  link_->write([&](db::Field& fld) { fld.setAsString(value); });
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (leavesControl(event)) focusLeft();
}

// ------------------------------------------------------------------------------------ DBCheckBox

DBCheckBox::DBCheckBox(const QString& name, const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent) {
  setObjectName(name);
  link_->onShow = [this] { refresh(); };
  connect(this, &QCheckBox::clicked, this, [this] { toggled(); });
}

DBCheckBox::~DBCheckBox() = default;

void DBCheckBox::setValues(const QString& checkedValue, const QString& uncheckedValue) {
  checked_ = checkedValue;
  unchecked_ = uncheckedValue;
  refresh();
}

void DBCheckBox::refresh() {
  loading_ = true;
  db::Field* f = link_->field();
  setTristate(false);
  setChecked(f && fieldText(f) == checked_);
  loading_ = false;
}

// clicked arrives after the box has changed, so isChecked() already gives the state the user
// wants.
void DBCheckBox::toggled() {
  if (loading_) return;
  if (!guard([this] {
        if (!link_->field()) return;
        const std::string value = (isChecked() ? checked_ : unchecked_).toStdString();
        link_->write([&](db::Field& f) { f.setAsString(value); });
      }))
    refresh();
}

void DBCheckBox::updateRecord() {
  db::Field* f = link_->field();
  if (!f) return;
  // With the default values, a checked box over a field holding "0" writes "1"; over a field
  // holding "2" it writes nothing.
  const QString wanted = isChecked() ? checked_ : unchecked_;
  const QString current = fieldText(f);
  // A field holding neither value keeps it until the user clicks the box.
  if (current == wanted || (current != checked_ && current != unchecked_)) return;
  const std::string value = wanted.toStdString();
  link_->write([&](db::Field& fld) { fld.setAsString(value); });
}

void DBCheckBox::focusOutEvent(QFocusEvent* event) {
  QCheckBox::focusOutEvent(event);
  if (leavesControl(event)) focusLeft();
}

// ---------------------------------------------------------------------------------------- DBMemo

DBMemo::DBMemo(const QString& name, QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(name);
  link_->onShow = [this] { refresh(); };
  link_->onUpdateData = [this] { updateRecord(); };
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // textChanged also fires when code sets the text, unlike the line edit's textEdited, so
    // loading_ must be tested or each refresh() of a browsing row would start an edit.
    if (loading_ || link_->editing() || !link_->field()) return;
    // Text and cursor are taken before edit(), because going into edit reloads the memo.
    const QString typed = toPlainText();
    const int cursor = textCursor().position();
    if (!guard([this] { link_->edit(); })) {
      refresh();
      return;
    }
    loading_ = true;
    setPlainText(typed);
    QTextCursor c = textCursor();
    // The position is capped at the text's length, since a cursor cannot be placed past the end.
    c.setPosition(std::min(cursor, int(typed.size())));
    setTextCursor(c);
    // setPlainText() resets the modified flag, and updateRecord() writes only a modified document.
    document()->setModified(true);
    loading_ = false;
  });
}

DBMemo::~DBMemo() = default;

void DBMemo::refresh() {
  loading_ = true;
  setPlainText(fieldText(link_->field()));
  document()->setModified(false);
  loading_ = false;
}

void DBMemo::updateRecord() {
  if (!document()->isModified() || !link_->field()) return;
  const std::string text = toPlainText().toStdString();
  link_->write([&](db::Field& f) { f.setAsString(text); });
  document()->setModified(false);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (leavesControl(event)) focusLeft();
}

void unbindDataControls(QWidget* root) {
  if (!root) return;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    // A grid is bound through its model and not through a FieldBinding, so it needs its own
    // branch. The search goes through all levels below root but does not include root itself.
    if (FieldBinding* binding = FieldBinding::of(w)) binding->setDataSource(nullptr);
    else if (auto* g = qobject_cast<DbGrid*>(w)) g->setDataSource(nullptr);
  }
}

}  // namespace ui

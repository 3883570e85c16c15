/*
 * Turns an unmodified Return or Enter into a step through the form, and returns true only when the
 * focus step has used up the key.
 */
#include "ui/EnterKeyNavigation.h"

#include "ui/DbGrid.h"
#include "ui/Form.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

bool enterKeyNavigation(Form& form, QKeyEvent* event, bool memoException) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
    return false;
  QWidget* focused = form.activeControl();
  if (auto* grid = qobject_cast<DbGrid*>(focused); grid && grid->kind() == DbGrid::Kind::DataGrid) {
    const int count = grid->fieldCount();
    if (count > 0) {
      // With three fields, index 1 goes to 2, while index 2 would give 3 and so wraps to 0.
      const int next = grid->selectedIndex() + 1;
      grid->setSelectedIndex(next >= count ? 0 : next);
    }
    return false;  // the grid still gets the key
  }
  if (memoException &&
      (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)))
    return false;  // a new line in the memo
  form.selectNextControl(true);
  return true;
}

}  // namespace ui

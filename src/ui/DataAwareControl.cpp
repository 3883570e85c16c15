#include "ui/DataAwareControl.h"

#include "ui/HandlerGuard.h"

#include <QTimer>
#include <QWidget>

namespace ui {

void DataAwareControl::leave() {
  updateRecord();
  if (onExit_) {
    ExitHandler handler = onExit_;  // the handler may replace itself
    handler(widget());
  }
}

void DataAwareControl::focusLeft() {
  if (focusOutHandled_) return;
  if (!guard([this] { leave(); })) {
    // The value was refused: the user stays on the control to correct it.
    QWidget* w = widget();
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
  }
}

DataAwareControl* DataAwareControl::of(QWidget* widget) {
  return dynamic_cast<DataAwareControl*>(widget);
}

}  // namespace ui

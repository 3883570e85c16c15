/*
 * Pushes one wait cursor per object and pops it on destruction; without a QApplication only the
 * depth is counted.
 */
#include "ui/WaitCursor.h"

#include <QApplication>

namespace ui {
namespace {
int depth_ = 0;
}

WaitCursor::WaitCursor() {
  ++depth_;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  --depth_;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::restoreOverrideCursor();
}

int WaitCursor::depth() { return depth_; }

}  // namespace ui

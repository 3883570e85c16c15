#include "ui/FixedWidthHeader.h"

namespace ui {

FixedWidthHeader::FixedWidthHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}

QSize FixedWidthHeader::sizeHint() const {
  // Only a width set with setFixedWidth is known without measuring.
  if (minimumWidth() != maximumWidth()) return QHeaderView::sizeHint();
  return {maximumWidth(), defaultSectionSize()};
}

}  // namespace ui

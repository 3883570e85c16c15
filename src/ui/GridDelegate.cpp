/*
 * Draws a cell through paintTextCell unless it has the focus, a check state or a decoration; those
 * go to Qt's own delegate.
 */
#include "ui/GridDelegate.h"

#include "ui/TextCellPainter.h"

#include <QStyle>

namespace ui {

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  if ((option.state & QStyle::State_HasFocus) || index.data(Qt::CheckStateRole).isValid() ||
      index.data(Qt::DecorationRole).isValid())
    QStyledItemDelegate::paint(painter, option, index);
  else paintTextCell(painter, option, index, SelectedCell::Highlighted);
}

}  // namespace ui

/*
 * Chooses the painter for each cell by whether the model supplies a check state, and sets a
 * minimum row height.
 */
#include "console/logviewer/Delegate.h"

#include "ui/TextCellPainter.h"

#include <algorithm>

namespace console {

void ConsoleIntegracaoDetalheLogDelegate::paint(QPainter* painter,
                                                const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
  if (index.data(Qt::CheckStateRole).isValid()) QStyledItemDelegate::paint(painter, option, index);
  else ui::paintTextCell(painter, option, index, ui::SelectedCell::KeepsModelColour);
}

QSize ConsoleIntegracaoDetalheLogDelegate::sizeHint(const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // The style's own height wins when it is larger; with a font 16 pixels high the row gets at
  // least 22.
  size.setHeight(std::max(size.height(), option.fontMetrics.height() + 6));
  return size;
}

}  // namespace console

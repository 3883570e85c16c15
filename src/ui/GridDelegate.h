#pragma once
// Paints the cells of the library's grids. A cell of plain text is painted by ui::paintTextCell;
// check boxes, icons and the cell with the keyboard focus (its focus frame) are the style's.

#include <QStyledItemDelegate>

namespace ui {

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace ui

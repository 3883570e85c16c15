#pragma once
// Paints the cells of the log viewer's grid. Check-box cells are the style's; every other cell is
// one line of text (ui::paintTextCell), and an entry the model colours keeps its colour when
// selected.

#include <QStyledItemDelegate>

namespace console {

class ConsoleIntegracaoDetalheLogDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // Rows as high as the console's grid rows (the font's height and 6 pixels), check boxes included.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace console

#pragma once
// Paints the cells of the log viewer's grid. Check-box cells are the style's; every other cell is
// its background (the selection, or the colour the model gives) and its text on one line at the
// baseline, elided only when it does not fit. The style's own item drawing lays every cell out as
// a paragraph and derives its colours anew, which cost more than the rest of a first screen over
// ten thousand entries.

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

/*
 * Paints header sections in the colours the model supplies through headerData. A section without a
 * background role is left to QHeaderView; the others are drawn here in full, from fill to text.
 */
#include "ui/ColouredHeader.h"

#include <QBrush>
#include <QPainter>

namespace ui {

ColouredHeader::ColouredHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {}

void ColouredHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const QVariant background =
      model() ? model()->headerData(logicalIndex, orientation(), Qt::BackgroundRole) : QVariant();
  // Also taken when there is no model, so the code below can use model() unchecked.
  if (!background.isValid()) {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    return;
  }
  painter->save();
  painter->fillRect(rect, background.value<QBrush>());
  painter->setPen(palette().color(QPalette::Mid));
  // The base painting is skipped, so the separators on the right and bottom edges are drawn by
  // hand.
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  const QVariant foreground = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
  painter->setPen(foreground.isValid() ? foreground.value<QBrush>().color()
                                       : palette().color(QPalette::ButtonText));
  const QVariant alignment =
      model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
  const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
  // Leaves 4 pixels free on each side; the text is elided to this narrower width.
  const QRect area = rect.adjusted(4, 0, -4, 0);
  painter->drawText(area, alignment.isValid() ? alignment.toInt() : int(defaultAlignment()),
                    fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
  painter->restore();
}

}  // namespace ui

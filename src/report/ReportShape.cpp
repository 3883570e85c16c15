/*
 * Draws one horizontal line through the middle of the item's device rectangle, multiplying the pen
 * width by the context's scale, so width 1.0 at scale 4 becomes 4 device units.
 */
#include "report/ReportShape.h"

#include <QPainter>
#include <QPen>

namespace report {

ReportShape::ReportShape(QString name) : ReportItem(std::move(name)) {}

void ReportShape::paint(QPainter& painter, const PaintContext& context, double bandTop) const {
  const QRectF r = deviceRect(context, bandTop);
  QPen pen(color());
  pen.setWidthF(penWidth_ * context.scale);
  painter.setPen(pen);
  const double y = r.center().y();
  painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
}

}  // namespace report

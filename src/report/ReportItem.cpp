/*
 * Gives printables their geometry and text drawing. placedRect() works in report units inside the
 * band, deviceRect() adds the band's top and multiplies by the scale, and paintText() draws into
 * that result. The default virtual methods suit items with no lookup, stretching or text.
 */
#include "report/ReportItem.h"

#include <QPainter>

namespace report {

ReportItem::ReportItem(QString name) : name_(std::move(name)) {
  font_.setFamily(QStringLiteral("Arial"));
  // A size in points keeps its physical size whatever the device's resolution.
  font_.setPointSizeF(8);
}

ReportItem::~ReportItem() = default;

void ReportItem::setGeometry(double left, double top, double width, double height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
}

QRectF ReportItem::placedRect(double bandWidth) const {
  double x = left_;
  if (alignToBand_) {
    // The alignment that places text inside the item also places the item: width 64 in a band of
    // 718 starts at 654 when right-aligned.
    if (alignment_ & Qt::AlignRight) x = bandWidth - width_;
    else if (alignment_ & Qt::AlignHCenter) x = (bandWidth - width_) / 2;
    else x = 0;
  }
  return QRectF(x, top_, width_, height_);
}

void ReportItem::prepare(const Report&) {}

// Measured from the band's top, so the band can compare it with its own height.
double ReportItem::neededHeight(QPainter&, const PaintContext&) const { return top_ + height_; }

QString ReportItem::text(const PaintContext&) const { return {}; }

QRectF ReportItem::deviceRect(const PaintContext& context, double bandTop, double height) const {
  const QRectF r = placedRect(context.bandWidth);
  const double s = context.scale;
  // Zero or the default -1 keeps the designed height.
  const double h = height > 0 ? height : r.height();
  return QRectF(r.left() * s, (bandTop + r.top()) * s, r.width() * s, h * s);
}

void ReportItem::paintText(QPainter& painter, const PaintContext& context, double bandTop,
                           const QString& text, bool wordWrap, double height) const {
  if (text.isEmpty()) return;
  painter.setFont(font_);
  painter.setPen(color_);
  // An alignment with vertical flags only has no horizontal part and falls back to left.
  const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
  int flags = int(horizontal ? horizontal : Qt::AlignLeft);
  flags |=
      wordWrap ? int(Qt::AlignTop | Qt::TextWordWrap) : int(Qt::AlignVCenter | Qt::TextSingleLine);
  // Text that does not fit is cut at the item's edges, as on the screen.
  painter.drawText(deviceRect(context, bandTop, height), flags, text);
}

}  // namespace report

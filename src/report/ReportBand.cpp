/*
 * Measures and paints a band through its items, skipping the disabled ones. neededHeight() is
 * asked first, and its result is the height handed to paint().
 */
#include "report/ReportBand.h"

#include <QPainter>

#include <algorithm>

namespace report {

ReportBand::ReportBand(QString name, BandKind kind, double height)
    : name_(std::move(name)), kind_(kind), height_(height) {}

ReportBand::~ReportBand() = default;

void ReportBand::remove(ReportItem* item) {
  // Matching is by address: a pointer that is not in this band removes nothing, and a matching one
  // dangles afterwards.
  items_.erase(
      std::remove_if(items_.begin(), items_.end(),
                     [item](const std::unique_ptr<ReportItem>& i) { return i.get() == item; }),
      items_.end());
}

ReportItem* ReportBand::item(const QString& name) const {
  for (const auto& i : items_)
    if (i->name() == name) return i.get();
  return nullptr;
}

double ReportBand::rightMost() const {
  double right = 0;
  // Uses the designed left edge, so a shift by alignToBand is not counted.
  for (const auto& i : items_)
    if (i->enabled()) right = std::max(right, i->right());
  return right;
}

double ReportBand::neededHeight(QPainter& painter, const PaintContext& context) const {
  double needed = height_;
  // Even a fixed item can raise the band: height 20 with an item at top 10 and height 17 gives 27.
  for (const auto& i : items_)
    if (i->enabled()) needed = std::max(needed, i->neededHeight(painter, context));
  return needed;
}

void ReportBand::paint(QPainter& painter, const PaintContext& context, double top,
                       double height) const {
  if (color_.isValid() && color_ != Qt::white) {
    const double s = context.scale;
    painter.fillRect(QRectF(0, top * s, context.bandWidth * s, height * s), color_);
  }
  // Insertion order is painting order, so later items cover earlier ones.
  for (const auto& i : items_)
    if (i->enabled()) i->paint(painter, context, top);
}

}  // namespace report

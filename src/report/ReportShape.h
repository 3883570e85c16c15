#pragma once
// A horizontal line across the item's rectangle, at its vertical middle (the rules under a page
// header and above a page footer).

#include "report/ReportItem.h"

namespace report {

class ReportShape : public ReportItem {
public:
  explicit ReportShape(QString name);

  double penWidth() const { return penWidth_; }
  void setPenWidth(double width) { penWidth_ = width; }

  void paint(QPainter& painter, const PaintContext& context, double bandTop) const override;

private:
  double penWidth_ = 1.0;  // report units
};

}  // namespace report

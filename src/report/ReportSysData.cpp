/*
 * Builds the text from the prefix and a value in the paint context, then draws it through the
 * inherited paintText.
 */
#include "report/ReportSysData.h"

namespace report {

ReportSysData::ReportSysData(QString name, Kind kind) : ReportItem(std::move(name)), kind_(kind) {}

QString ReportSysData::text(const PaintContext& context) const {
  switch (kind_) {
    case Kind::DateTime: return prefix_ + context.printedAt;
    case Kind::PageNumber: return prefix_ + QString::number(context.pageNumber);
  }
  // Reached only if kind_ holds a value outside the enum.
  return prefix_;
}

void ReportSysData::paint(QPainter& painter, const PaintContext& context, double bandTop) const {
  paintText(painter, context, bandTop, text(context));
}

}  // namespace report

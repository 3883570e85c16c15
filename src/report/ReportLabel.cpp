/*
 * Prints a fixed caption that does not depend on the record, over an optional background.
 */
#include "report/ReportLabel.h"

#include <QPainter>

namespace report {

ReportLabel::ReportLabel(QString name, QString caption)
    : ReportItem(std::move(name)), caption_(std::move(caption)) {}

void ReportLabel::paint(QPainter& painter, const PaintContext& context, double bandTop) const {
  // The fill comes first or it would cover the text; an empty caption still gets its background.
  if (!transparent_) painter.fillRect(deviceRect(context, bandTop), background_);
  paintText(painter, context, bandTop, caption_);
}

QString ReportLabel::text(const PaintContext&) const { return caption_; }

}  // namespace report

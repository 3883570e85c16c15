/*
 * Prints one dataset column for the row in the paint context. prepare() resolves the field name to
 * an index before each printing, text() reads the value by row and index, and measuring and
 * painting both go through text(). Until prepare() has found the field, the item prints blank.
 */
#include "report/ReportDBText.h"

#include "report/Report.h"

#include "db/Field.h"
#include "db/Query.h"
#include "ui/NumberText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace report {

ReportDBText::ReportDBText(QString name, std::string fieldName)
    : ReportItem(std::move(name)), fieldName_(std::move(fieldName)) {}

void ReportDBText::prepare(const Report& report) {
  // Reset first, so a field missing from the current dataset cannot keep an index from an earlier
  // one.
  fieldIndex_ = -1;
  db::Query* query = report.dataSet();
  if (!query || !query->active()) return;
  if (db::Field* field = query->findField(fieldName_)) fieldIndex_ = field->index();
}

QString ReportDBText::text(const PaintContext& context) const {
  db::Query* query = context.report ? context.report->dataSet() : nullptr;
  // Headers and footers have row -1, so a field text placed there stays empty.
  if (fieldIndex_ < 0 || context.row < 0 || !query || !query->active() ||
      context.row >= query->rowCount())
    return {};
  // Numbers print as the plant writes them, with the decimal comma, as the grids show them.
  return ui::NumberText::show(query->valueAt(context.row, fieldIndex_));
}

double ReportDBText::neededHeight(QPainter& painter, const PaintContext& context) const {
  if (!stretch_) return ReportItem::neededHeight(painter, context);
  const QString value = text(context);
  if (value.isEmpty()) return top() + height();
  // Metrics are in device pixels, so the width is scaled up and the height back down. At scale
  // 6.25, 100 units wrap at 625 pixels, and 250 pixels of text need 40 units.
  const QFontMetricsF metrics(font(), painter.device());
  const QRectF bounds =
      metrics.boundingRect(QRectF(0, 0, width() * context.scale, 1e7),
                           int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), value);
  // Counted from the band's top, which is why paint() subtracts top() again.
  return top() + std::max(height(), bounds.height() / context.scale);
}

void ReportDBText::paint(QPainter& painter, const PaintContext& context, double bandTop) const {
  if (!stretch_) {
    paintText(painter, context, bandTop, text(context));
    return;
  }
  // A memo takes the height its text needs.
  paintText(painter, context, bandTop, text(context), /*wordWrap=*/true,
            neededHeight(painter, context) - top());
}

}  // namespace report

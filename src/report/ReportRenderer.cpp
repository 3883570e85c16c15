#include "report/ReportRenderer.h"

#include "report/Report.h"

#include "db/DateTime.h"
#include "db/FormatSettings.h"
#include "db/Query.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace report {
namespace {

QString printingTime() {
  return QString::fromStdString(db::DateTime::now().format(
      db::FormatSettings::shortDateFormat() + " " + db::FormatSettings::longTimeFormat()));
}

}  // namespace

int ReportRenderer::render(QPagedPaintDevice& device) {
  if (report_.beforePrint) report_.beforePrint();
  for (const auto& band : report_.bands())
    for (const auto& item : band->items()) item->prepare(report_);

  db::Query* query = report_.dataSet();
  const int rows =
      query ? (query->active() ? query->rowCount() : 0) : std::max(0, report_.detailCount());
  if (rows == 0 && !report_.printIfEmpty()) {
    report_.setPageCount(0);
    return 0;
  }

  const QPageLayout layout = report_.pageLayout();
  device.setPageLayout(layout);
  QPainter painter;
  if (!painter.begin(&device))
    throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");

  PaintContext context;
  context.report = &report_;
  context.printedAt = printingTime();
  context.scale = device.logicalDpiX() / Report::kUnitsPerInch;
  context.bandWidth = report_.pageWidth();
  const double pageHeight = report_.pageHeight();

  ReportBand* footer = report_.band(BandKind::PageFooter);
  if (footer && !footer->enabled()) footer = nullptr;
  ReportBand* detail = report_.band(BandKind::Detail);
  if (detail && !detail->enabled()) detail = nullptr;
  const double bodyBottom = pageHeight - (footer ? footer->height() : 0);

  int page = 0;
  double y = 0, bodyTop = 0;
  auto printBand = [&](ReportBand& band, double top) {
    if (band.beforePrint) band.beforePrint();
    const double height = band.neededHeight(painter, context);
    band.paint(painter, context, top, height);
    return height;
  };
  auto startPage = [&] {
    if (page > 0) {
      device.setPageLayout(layout);
      device.newPage();
    }
    ++page;
    context.pageNumber = page;
    context.row = -1;
    y = 0;
    for (const auto& band : report_.bands()) {
      if (!band->enabled()) continue;
      const bool header = band->kind() == BandKind::PageHeader;
      if (!header && band->kind() != BandKind::ColumnHeader) continue;
      if (header && page == 1 && !report_.printFirstPageHeader()) continue;
      y += printBand(*band, y);
    }
    bodyTop = y;
  };
  auto endPage = [&](bool last) {
    if (!footer || (last && !report_.printLastPageFooter())) return;
    context.row = -1;
    printBand(*footer, pageHeight - footer->height());
  };

  startPage();
  for (int row = 0; detail && row < rows; ++row) {
    context.row = row;
    context.atPageTop = y <= bodyTop;
    if (detail->beforePrint) detail->beforePrint();
    double height = detail->neededHeight(painter, context);
    // A record that does not fit goes to the next page, unless the page holds nothing yet:
    // a band taller than a whole page is cut at the footer rather than printed nowhere.
    if (y + height > bodyBottom && y > bodyTop) {
      endPage(false);
      startPage();
      context.row = row;
      context.atPageTop = true;
      // At the top of a page a record may print more (its table's titles again).
      height = detail->neededHeight(painter, context);
    }
    const double shown = std::max(0.0, std::min(height, bodyBottom - y));
    if (shown < height) {
      painter.save();
      painter.setClipRect(
          QRectF(0, y * context.scale, context.bandWidth * context.scale, shown * context.scale));
      detail->paint(painter, context, y, height);
      painter.restore();
    } else {
      detail->paint(painter, context, y, height);
    }
    y += height;
  }
  context.atPageTop = false;
  endPage(true);
  painter.end();
  report_.setPageCount(page);
  return page;
}

}  // namespace report

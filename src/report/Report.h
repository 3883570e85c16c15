#pragma once
// A banded report: an A4 page (portrait or landscape, margins in millimetres), its bands, and
// the dataset whose records the detail band prints. Positions and sizes inside bands are report
// units, 1/96 inch: the screen pixels in which grid columns are measured, so a column printed
// with its on-screen width takes the room it takes on the screen.
//
// Painting is done by ReportRenderer; ReportOutput sends a report to a PDF file, the print
// preview or the printer.

#include "report/ReportBand.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace report {

class Report {
public:
  static constexpr double kUnitsPerInch = 96.0;
  static constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

  Report();
  virtual ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // --- Page ---------------------------------------------------------------------------------
  QPageLayout::Orientation orientation() const { return orientation_; }
  void setOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
  const QMarginsF& marginsMm() const { return marginsMm_; }
  void setMarginsMm(const QMarginsF& margins) { marginsMm_ = margins; }
  QPageLayout pageLayout() const;
  // The printable area in report units, in the current orientation.
  double pageWidth() const;
  double pageHeight() const;

  // The caption of the preview window.
  const QString& reportTitle() const { return title_; }
  void setReportTitle(const QString& title) { title_ = title; }
  // The name of a print job and of a saved PDF file; the report title when not set.
  QString documentName() const { return documentName_.isEmpty() ? title_ : documentName_; }
  void setDocumentName(const QString& name) { documentName_ = name; }

  bool printIfEmpty() const { return printIfEmpty_; }
  void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
  bool printFirstPageHeader() const { return firstPageHeader_; }
  void setPrintFirstPageHeader(bool on) { firstPageHeader_ = on; }
  bool printLastPageFooter() const { return lastPageFooter_; }
  void setPrintLastPageFooter(bool on) { lastPageFooter_ = on; }

  // --- Data and bands ------------------------------------------------------------------------
  // The records printed by the detail band (not owned).
  db::Query* dataSet() const { return dataSet_; }
  void setDataSet(db::Query* query) { dataSet_ = query; }
  // Without a dataset the detail band prints this many times (0 by default): a report that keeps
  // its own lines (several tables one after another) paints line PaintContext::row itself.
  int detailCount() const { return detailCount_; }
  void setDetailCount(int count) { detailCount_ = count; }

  ReportBand* addBand(QString name, BandKind kind, double height);
  // The first band of a kind, nullptr when the report has none.
  ReportBand* band(BandKind kind) const;
  const std::vector<std::unique_ptr<ReportBand>>& bands() const { return bands_; }

  // Runs once before each printing, before any band (the report's own "before print").
  std::function<void()> beforePrint;

  // Pages painted by the last printing.
  int pageCount() const { return pageCount_; }
  void setPageCount(int pages) { pageCount_ = pages; }

private:
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  QMarginsF marginsMm_{10, 10, 10, 10};
  QString title_;
  QString documentName_;
  bool printIfEmpty_ = true;
  bool firstPageHeader_ = true;
  bool lastPageFooter_ = true;
  db::Query* dataSet_ = nullptr;
  int detailCount_ = 0;
  std::vector<std::unique_ptr<ReportBand>> bands_;
  int pageCount_ = 0;
};

}  // namespace report

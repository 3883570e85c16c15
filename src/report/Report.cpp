/*
 * Holds the page settings and the bands, and turns an A4 sheet less its margins into report units
 * for layout.
 */
#include "report/Report.h"

#include <QPageSize>

namespace report {

Report::Report() = default;
Report::~Report() = default;

QPageLayout Report::pageLayout() const {
  return QPageLayout(QPageSize(QPageSize::A4), orientation_, marginsMm_, QPageLayout::Millimeter);
}

double Report::pageWidth() const {
  // In portrait with 10 mm margins, 190 mm remain, about 718 units.
  return pageLayout().paintRect(QPageLayout::Millimeter).width() * kUnitsPerMm;
}

double Report::pageHeight() const {
  return pageLayout().paintRect(QPageLayout::Millimeter).height() * kUnitsPerMm;
}

ReportBand* Report::addBand(QString name, BandKind kind, double height) {
  // Each band has its own heap allocation, so the returned pointer survives later growth of the
  // vector.
  bands_.push_back(std::make_unique<ReportBand>(std::move(name), kind, height));
  return bands_.back().get();
}

ReportBand* Report::band(BandKind kind) const {
  for (const auto& b : bands_)
    if (b->kind() == kind) return b.get();
  return nullptr;
}

}  // namespace report

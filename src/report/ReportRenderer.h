#pragma once
// Paginates a report over its dataset and paints it onto a paged device (a PDF writer, a printer,
// the print preview's printer). On every page: the page header (on the first page only when the
// report prints it there), the column header, as many detail bands as fit above the page footer,
// and the page footer at the bottom (on the last page only when the report prints it there).
// The page layout is set again before every page, since a preview's printer otherwise keeps the
// orientation of its last use.

class QPagedPaintDevice;

namespace report {

class Report;

class ReportRenderer {
public:
  explicit ReportRenderer(Report& report) : report_(report) {}

  // Paints every page; returns the number of pages (0 when an empty report does not print).
  // Throws std::runtime_error when the device cannot be painted on.
  int render(QPagedPaintDevice& device);

private:
  Report& report_;
};

}  // namespace report

#pragma once
// Where a report goes: a PDF file, the print preview (modal, maximised, zoomed to fit the page,
// with a button that saves the report as PDF), or the printer without a preview.
//
//   report::ReportOutput::savePdf(listing, "/tmp/listagem.pdf");
//   report::ReportOutput::preview(listing);
//   report::ReportOutput::print(inconsistencias);

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

namespace report {

class Report;

class ReportOutput {
public:
  // Writes every page to a PDF file; returns the number of pages. Throws std::runtime_error
  // when the file cannot be written.
  static int savePdf(Report& report, const QString& path);

  // Shows the report in the print preview and returns when the user closes it.
  static void preview(Report& report, QWidget* parent = nullptr);

  // Prints on the default printer. Without any printer the user is told so and the operation
  // ends silently (db::Abort).
  static void print(Report& report);

  // --- Test seams ---------------------------------------------------------------------------
  // The file name the preview's "save as PDF" asks for (a file dialog unless set); an empty
  // answer cancels.
  using SaveFileNameProvider = std::function<QString(const QString& suggested)>;
  static void setSaveFileNameProvider(SaveFileNameProvider provider);
  // Prepares the printer that print() uses instead of choosing the default printer (tests point
  // it at a PDF file).
  using PrinterSetup = std::function<void(QPrinter&)>;
  static void setPrinterSetup(PrinterSetup setup);
};

}  // namespace report

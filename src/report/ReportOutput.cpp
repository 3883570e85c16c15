/*
 * Sends a report to a PDF file, a preview or a printer, painting through ReportRenderer in each
 * case. The preview renders again on every paint request, and its extra toolbar button goes
 * through savePdf(). Two replaceable functions, held in statics shared by the whole process, stand
 * in for the file dialog and the choice of printer.
 */
#include "report/ReportOutput.h"

#include "report/Report.h"
#include "report/ReportRenderer.h"

#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"

#include "db/Error.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStyle>
#include <QToolBar>

#include <stdexcept>

namespace report {
namespace {

// The static starts empty, which means the file dialog is used; returning a reference lets the
// setter assign to it.
ReportOutput::SaveFileNameProvider& fileNameProvider() {
  static ReportOutput::SaveFileNameProvider provider;
  return provider;
}

ReportOutput::PrinterSetup& printerSetup() {
  static ReportOutput::PrinterSetup setup;
  return setup;
}

QString suggestedFileName(const Report& report) {
  QString name = report.documentName().trimmed();
  // These characters would be read as folder or drive separators: "Lista 01/02" is suggested as
  // "Lista 01_02.pdf". A blank name becomes "relatorio.pdf".
  for (QChar& c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
      c = QLatin1Char('_');
  return (name.isEmpty() ? QStringLiteral("relatorio") : name) + QStringLiteral(".pdf");
}

void addSavePdfAction(QPrintPreviewDialog& dialog, Report& report) {
  auto* toolbar = dialog.findChild<QToolBar*>();
  // The toolbar belongs to Qt's dialog and is looked up by type; if none is found, the preview
  // simply has no save button.
  if (!toolbar) return;
  toolbar->addSeparator();
  QAction* save = toolbar->addAction(dialog.style()->standardIcon(QStyle::SP_DialogSaveButton),
                                     QStringLiteral("Salvar em PDF"));
  save->setObjectName(QStringLiteral("SalvarPDF"));
  // The lambda holds references, so the dialog and the report must outlive the connection.
  // preview() ensures this by blocking in exec(), and the connection ends with the dialog.
  QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &report] {
    ui::guard([&] {
      const QString suggested = suggestedFileName(report);
      QString path = fileNameProvider()
                         ? fileNameProvider()(suggested)
                         : QFileDialog::getSaveFileName(&dialog, QStringLiteral("Salvar em PDF"),
                                                        suggested, QStringLiteral("PDF (*.pdf)"));
      if (path.isEmpty()) return;
      // "lista" becomes "lista.pdf", while "lista.PDF" stays as typed.
      if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
      try {
        ReportOutput::savePdf(report, path);
      } catch (const std::runtime_error& e) {
        // A folder without write access or a full disk: the user picks another place.
        ui::Dialogs::error(QString::fromUtf8(e.what()));
      }
    });
  });
}

}  // namespace

int ReportOutput::savePdf(Report& report, const QString& path) {
  {
    // Said plainly before anything is painted: the folder may not exist or not be writable.
    QFile probe(path);
    // WriteOnly creates the file or empties an existing one. The probe closes at the end of this
    // block, before QPdfWriter takes over the path.
    if (!probe.open(QIODevice::WriteOnly))
      throw std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path).toStdString());
  }
  QPdfWriter writer(path);
  writer.setTitle(report.documentName());
  writer.setCreator(QStringLiteral("KOVRA - Sistemas Corporativos"));
  // At 600 dpi the renderer maps one report unit to 6.25 pixels.
  writer.setResolution(600);
  return ReportRenderer(report).render(writer);
}

void ReportOutput::preview(Report& report, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(report.pageLayout());
  printer.setDocName(report.documentName());
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setWindowTitle(report.reportTitle());
  // The signal can come more than once per preview, so the report's beforePrint and the field
  // lookups must bear repeating.
  QObject::connect(
      &dialog, &QPrintPreviewDialog::paintRequested, &dialog,
      [&report](QPrinter* target) { ui::guard([&] { ReportRenderer(report).render(*target); }); });
  addSavePdfAction(dialog, report);
  if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
    view->setZoomMode(QPrintPreviewWidget::FitInView);
  dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
  dialog.exec();
}

void ReportOutput::print(Report& report) {
  QPrinter printer(QPrinter::HighResolution);
  // A setup function replaces the default printer lookup entirely, including the check for a
  // missing printer.
  if (printerSetup()) {
    printerSetup()(printer);
  } else {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Checked before rendering, so without a printer the report's beforePrint does not run.
    if (info.isNull()) {
      ui::Dialogs::error(QStringLiteral("Nenhuma impressora está instalada."));
      throw db::Abort();
    }
    printer.setPrinterName(info.printerName());
  }
  // Set before rendering, because the job starts when the painter begins on the printer.
  printer.setDocName(report.documentName());
  ReportRenderer(report).render(printer);
}

void ReportOutput::setSaveFileNameProvider(SaveFileNameProvider provider) {
  fileNameProvider() = std::move(provider);
}

void ReportOutput::setPrinterSetup(PrinterSetup setup) { printerSetup() = std::move(setup); }

}  // namespace report

/*
 * Prints the rows of the window's query as a table, using a report object that exists for a single
 * call. One column table drives both the titles in the header band and the fields in the detail
 * band, which keeps them aligned. The company and period labels are created empty and filled by
 * the before-print hook. The report keeps a reference to the window, which must outlive it.
 */
#include "forms/RelatorioInconsistencia.h"

#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportOutput.h"
#include "report/ReportShape.h"
#include "report/ReportSysData.h"

namespace forms {

using report::BandKind;
using report::ReportDBText;
using report::ReportLabel;
using report::ReportShape;
using report::ReportSysData;

namespace {

// The report's columns: title, field, left, width, alignment (report units).
struct Column {
  const char* title;
  const char* field;
  double left;
  // Zero marks a column that takes all the room up to the right edge and whose value may stretch.
  double width;
  Qt::Alignment alignment;
};
// Each left must clear the previous column's end: Data spans 66 to 136, so Chave can start at 140.
// A zero-width column has to come last, since it would cover anything to its right.
constexpr Column kColumns[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 58, Qt::AlignRight},
    {"Data", "DATA", 66, 70, Qt::AlignLeft},
    {"Chave", "CHAVE", 140, 56, Qt::AlignRight},
    {"Espécie", "ESPECIE", 204, 110, Qt::AlignLeft},
    {"Documento", "DOCUMENTO", 320, 116, Qt::AlignLeft},
    {"Descrição", "DESCRICAO_ERRO", 444, 0, Qt::AlignLeft},  // to the right margin
};

}  // namespace

TRelatorioInconsistencia::TRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window)
    : window_(window) {
  setOrientation(QPageLayout::Portrait);
  setMarginsMm(QMarginsF(6.35, 6.35, 6.35, 19.05));
  setReportTitle(QStringLiteral("Relação Inconsistências Contabilização"));
  // The window's own query is passed by address, so the report depends on that query staying alive
  // and open while it prints.
  setDataSet(&window.Q_Inconsistencia);
  const double width = pageWidth();
  auto rule = [width](report::ReportBand* band, const QString& name, double top) {
    band->add(std::make_unique<ReportShape>(name))->setGeometry(0, top, width, 6);
  };
  // Returns the new label so that callers can adjust it further. The height of 17 suits ordinary
  // text; the title raises it to 26 for its larger font.
  auto label = [](report::ReportBand* band, const QString& name, const QString& caption,
                  double left, double top, double w) {
    auto* l = band->add(std::make_unique<ReportLabel>(name, caption));
    l->setGeometry(left, top, w, 17);
    return l;
  };

  // Header band: 38.1 mm.
  auto* header = addBand(QStringLiteral("ppHeaderBand1"), BandKind::PageHeader, 38.1 * kUnitsPerMm);
  auto* title = label(header, QStringLiteral("ppLabelTitulo"), reportTitle(), width - 420, 2, 420);
  title->setHeight(26);
  title->setAlignment(Qt::AlignRight);
  title->setAlignToBand(true);
  title->font().setPointSizeF(14);
  title->font().setBold(true);
  rule(header, QStringLiteral("ppLine1"), 30);
  label(header, QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa:"), 0, 42, 56)
      ->font()
      .setBold(true);
  pplbEmpresa = label(header, QStringLiteral("pplbEmpresa"), QString(), 60, 42, width - 60);
  label(header, QStringLiteral("ppLabelPeriodo"), QStringLiteral("Período:"), 0, 62, 56)
      ->font()
      .setBold(true);
  pplbPeriodo = label(header, QStringLiteral("pplbPeriodo"), QString(), 60, 62, width - 60);
  // These two rules frame the column titles: the upper one ends at 98, the titles run from 104 to
  // 121, and the lower one starts at 124.
  rule(header, QStringLiteral("ppLine2"), 92);
  rule(header, QStringLiteral("ppLine3"), 124);

  auto* detail = addBand(QStringLiteral("ppDetailBand1"), BandKind::Detail, 17);
  for (const Column& c : kColumns) {
    // With a page 744 units wide, the description column starting at 444 gets 300; the others keep
    // their own width.
    const double w = c.width > 0 ? c.width : width - c.left;
    auto* t = label(header, QStringLiteral("ppLabel") + QString::fromUtf8(c.field),
                    QString::fromUtf8(c.title), c.left, 104, w);
    t->setAlignment(c.alignment);
    t->font().setBold(true);
    // Item names are built from the field, so DATA gives ppLabelDATA in the header and ppDBDATA
    // here. Field names in the table must therefore be unique to keep item names distinct.
    auto* value = detail->add(std::make_unique<ReportDBText>(
        QStringLiteral("ppDB") + QString::fromUtf8(c.field), c.field));
    value->setGeometry(c.left, 1, w, 15);
    value->setAlignment(c.alignment);
    // The full description, over as many lines as it takes.
    if (c.width == 0) value->setStretch(true);
  }

  auto* footer = addBand(QStringLiteral("ppFooterBand1"), BandKind::PageFooter, 30);
  rule(footer, QStringLiteral("ppLine4"), 0);
  label(footer, QStringLiteral("ppLabelSistema"),
        QStringLiteral("Kovra - Sistemas Corporativos - RB"), 0, 8, 280);
  label(footer, QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 330, 8, 52);
  footer
      ->add(std::make_unique<ReportSysData>(QStringLiteral("ppSystemVariable1"),
                                            ReportSysData::Kind::DateTime))
      ->setGeometry(384, 8, 130, 17);
  label(footer, QStringLiteral("ppLabelPagina"), QStringLiteral("Pag.:"), width - 90, 8, 40);
  auto* page = footer->add(std::make_unique<ReportSysData>(QStringLiteral("ppSystemVariable2"),
                                                           ReportSysData::Kind::PageNumber));
  page->setGeometry(width - 50, 8, 50, 17);
  page->setAlignment(Qt::AlignRight);

  // Hooked through a lambda so that an override of the virtual method is the one called.
  beforePrint = [this] { RelatorioBeforePrint(); };
}

TRelatorioInconsistencia::~TRelatorioInconsistencia() = default;

void TRelatorioInconsistencia::RelatorioBeforePrint() {
  pplbEmpresa->setCaption(QString::fromStdString(window_.sEmpresaContabil));
  pplbPeriodo->setCaption(QString::fromStdString(window_.sPeriodoContabil));
}

// A new report is built for each call and destroyed on return, so no captions or layout carry over
// from one printing to the next.
void TRelatorioInconsistencia::Imprime(TF_ProcessarContabilizacaoInconsistencia& window) {
  TRelatorioInconsistencia relatorio(window);
  report::ReportOutput::print(relatorio);
}

}  // namespace forms

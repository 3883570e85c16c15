#include "forms/RelatorioDefault5.h"

#include "report/ReportImage.h"
#include "report/ReportLabel.h"
#include "report/ReportShape.h"
#include "report/ReportSysData.h"

#include "session/DatabaseHelpers.h"

#include "db/Error.h"

namespace forms {

using report::BandKind;
using report::ReportImage;
using report::ReportLabel;
using report::ReportShape;
using report::ReportSysData;

TF_Relatorio_Default5::TF_Relatorio_Default5() {
  setOrientation(QPageLayout::Portrait);
  setMarginsMm(QMarginsF(10, 10, 10, 10));
  setReportTitle(QStringLiteral("Visualização"));
  setPrintIfEmpty(true);
  setPrintFirstPageHeader(true);
  setPrintLastPageFooter(true);
  // Read after orientation and margins are set. The title and both rules are placed from this one
  // value.
  const double width = pageWidth();

  QRBand2 = addBand(QStringLiteral("QRBand2"), BandKind::PageHeader, 56);
  QRImage1 = QRBand2->add(std::make_unique<ReportImage>(QStringLiteral("QRImage1")));
  QRImage1->setGeometry(0, 0, 145, 47);
  QRImage1->setStretch(true);
  QRLabel1 = QRBand2->add(std::make_unique<ReportLabel>(QStringLiteral("QRLabel1"),
                                                        QStringLiteral("Título do Relatório")));
  QRLabel1->setGeometry(width - 520, 14, 520, 24);
  QRLabel1->setAlignment(Qt::AlignRight);
  QRLabel1->setAlignToBand(true);
  QRLabel1->font().setPointSizeF(14);
  QRShape2 = QRBand2->add(std::make_unique<ReportShape>(QStringLiteral("QRShape2")));
  // The logo ends at 47, so the rule starts at 48 and its 8 units fill the band to exactly 56.
  QRShape2->setGeometry(0, 48, width, 8);

  QRBand4 = addBand(QStringLiteral("QRBand4"), BandKind::PageFooter, 33);
  ShapeRodape = QRBand4->add(std::make_unique<ReportShape>(QStringLiteral("ShapeRodape")));
  ShapeRodape->setGeometry(0, 0, width, 8);
  QRLabel4 = QRBand4->add(std::make_unique<ReportLabel>(
      QStringLiteral("QRLabel4"), QStringLiteral(" KOVRA - Sistemas Corporativos")));
  QRLabel4->setGeometry(0, 10, 260, 18);
  QRLabel4->font().setPointSizeF(10);
  QRLabel5 = QRBand4->add(
      std::make_unique<ReportLabel>(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:")));
  QRLabel5->setGeometry(330, 11, 52, 17);
  QRSysData1 = QRBand4->add(
      std::make_unique<ReportSysData>(QStringLiteral("QRSysData1"), ReportSysData::Kind::DateTime));
  QRSysData1->setGeometry(384, 11, 130, 17);
  QRLabel6 = QRBand4->add(
      std::make_unique<ReportLabel>(QStringLiteral("QRLabel6"), QStringLiteral("Página:")));
  QRLabel6->setGeometry(650, 11, 40, 17);
  QRSysData2 = QRBand4->add(std::make_unique<ReportSysData>(QStringLiteral("QRSysData2"),
                                                            ReportSysData::Kind::PageNumber));
  // The caption before it ends at 650 + 40 = 690, where the number starts. These footer positions
  // are fixed and do not follow the page width.
  QRSysData2->setGeometry(690, 11, 28, 17);
  QRSysData2->setAlignment(Qt::AlignRight);

  // The lambdas call virtual methods, so an override in a derived report runs although the hooks
  // are set here.
  beforePrint = [this] { QuickRepBeforePrint(); };
  QRBand2->beforePrint = [this] { QRBand2BeforePrint(); };
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(); }

void TF_Relatorio_Default5::QRBand2BeforePrint() { CarregaLogotipo(); }

void TF_Relatorio_Default5::CarregaLogotipo() {
  if (!QRImage1->enabled() || QRImage1->tag() != 0) return;
  QRImage1->setTag(1);
  try {
    if (const auto bytes = session::LogotipoEmpresa()) QRImage1->loadFromData(*bytes);
  } catch (const db::Error&) {
    // A missing or unreadable logo leaves the header without one; printing goes on.
  }
}

}  // namespace forms

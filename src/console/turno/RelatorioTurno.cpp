#include "console/turno/RelatorioTurno.h"

#include "console/turno/ItemLinhaTurno.h"

#include "report/ReportLabel.h"
#include "report/ReportShape.h"

namespace console {

TRelatorioTurno::TRelatorioTurno(const DadosTurno& dados) : linhas_(LinhasTurno::de(dados)) {
  // The file a preview saves to says which period it holds.
  const PeriodoTurno& p = dados.periodo;
  setDocumentName(QString::fromUtf8(kTitulo) + QLatin1Char(' ') +
                  QString::fromStdString(p.dia().format("yyyy-mm-dd")) +
                  (p.turno() == PeriodoTurno::kDiaInteiro
                       ? QStringLiteral(" dia")
                       : QStringLiteral(" turno %1").arg(p.turno())));
  QRLabel1->setCaption(QString::fromUtf8(kTitulo));
  QRLabel1->font().setBold(true);
  // The period under the title, the rule under both.
  const double largura = pageWidth();
  lbPeriodo = QRBand2->add(std::make_unique<report::ReportLabel>(
      QStringLiteral("lbPeriodo"), QString::fromStdString(dados.periodo.descricao())));
  lbPeriodo->setGeometry(largura - 520, 40, 520, 18);
  lbPeriodo->setAlignment(Qt::AlignRight);
  lbPeriodo->setAlignToBand(true);
  lbPeriodo->font().setPointSizeF(10);
  QRBand2->setHeight(72);
  QRShape2->setTop(62);

  auto* detalhe = addBand(QStringLiteral("DetailBand1"), report::BandKind::Detail, 0);
  detalhe->add(std::make_unique<ItemLinhaTurno>(linhas_))->setGeometry(0, 0, largura, 0);
  setDetailCount(int(linhas_.linhas.size()));
}

TRelatorioTurno::~TRelatorioTurno() = default;

}  // namespace console

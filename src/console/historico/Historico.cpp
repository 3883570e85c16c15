#include "console/historico/Historico.h"

#include "console/common/DateText.h"

#include "db/Database.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace console {

TF_ConsoleIntegracaoHistorico::TF_ConsoleIntegracaoHistorico(int64_t recurso,
                                                             const QString& nomeRecurso,
                                                             const QString& pausa, QWidget* parent)
    : forms::TF_Single_Form5(parent), recurso_(recurso), pausa_(pausa) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoHistorico"));
  setWindowTitle(QStringLiteral("Histórico do recurso - ") + nomeRecurso);
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(760, 420);
  lblPausa = new QLabel(this);
  lblPausa->setObjectName(QStringLiteral("lblPausa"));
  lblPausa->setContentsMargins(8, 4, 8, 4);
  lblPausa->setWordWrap(true);
  clientLayout()->addWidget(lblPausa);
  grdHistorico = new QTableWidget(0, 4, this);
  grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
  grdHistorico->setHorizontalHeaderLabels({QStringLiteral("Data/Hora"), QStringLiteral("Usuário"),
                                           QStringLiteral("Ação"), QStringLiteral("Detalhe")});
  grdHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdHistorico->verticalHeader()->hide();
  grdHistorico->setColumnWidth(0, 130);
  grdHistorico->setColumnWidth(1, 100);
  grdHistorico->setColumnWidth(2, 130);
  grdHistorico->horizontalHeader()->setStretchLastSection(true);
  clientLayout()->addWidget(grdHistorico, 1);
}

void TF_ConsoleIntegracaoHistorico::FormShow() {
  forms::TF_Single_Form5::FormShow();
  db::Connection& c = db::Database::byName("Data_Base").connection();
  lblPausa->setText(pausa_.isEmpty() ? QStringLiteral("O recurso não está pausado.") : pausa_);
  const std::vector<AcaoRecurso> linhas = HistoricoRecurso::ler(c, recurso_);
  grdHistorico->setRowCount(int(linhas.size()));
  for (int r = 0; r < int(linhas.size()); ++r) {
    const AcaoRecurso& a = linhas[size_t(r)];
    const QString textos[] = {QString::fromStdString(dateText(a.quando)),
                              QString::fromStdString(a.usuario),
                              QString::fromStdString(HistoricoRecurso::descricao(a.acao)),
                              QString::fromStdString(a.detalhe)};
    for (int c2 = 0; c2 < 4; ++c2) grdHistorico->setItem(r, c2, new QTableWidgetItem(textos[c2]));
  }
}

}  // namespace console

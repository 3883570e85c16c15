#include "console/retencao/Retencao.h"

#include "console/common/Recusa.h"
#include "console/common/SairNoFim.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace console {
namespace {

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

}  // namespace

TF_ConsoleIntegracaoRetencao::TF_ConsoleIntegracaoRetencao(QWidget* parent)
    : forms::TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoRetencao"));
  setWindowTitle(QStringLiteral("Console de Integração - Retenção do Log"));
  setBorder(ui::BorderStyle::Sizeable, false, false);
  setClientSize(460, 260);
  B_Grava = Panel_ToolBar->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                     ui::Glyph::Save, QStringLiteral("Grava os dias de retenção"));
  B_Executa = Panel_ToolBar->addButton(
      QStringLiteral("B_Executa"), QStringLiteral("&Executa"), ui::Glyph::Execute,
      QStringLiteral("Remove agora o que passou da retenção gravada de cada API"));
  sairNoFim(ToolBar1, B_Sair);
  grdRetencao = new QTableWidget(0, 2, this);
  grdRetencao->setObjectName(QStringLiteral("grdRetencao"));
  grdRetencao->setHorizontalHeaderLabels(
      {QStringLiteral("API"), QStringLiteral("Dias de retenção")});
  grdRetencao->verticalHeader()->hide();
  grdRetencao->setColumnWidth(0, 180);
  grdRetencao->horizontalHeader()->setStretchLastSection(true);
  grdRetencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRetencao->setToolTip(QStringLiteral(
      "Registros mais antigos que os dias informados são removidos diariamente às 02:00, "
      "exceto os nunca enviados (Offline), as integrações com erro pendentes, os que têm item "
      "com erro e os que resolveram um registro mantido."));
  clientLayout()->addWidget(grdRetencao, 1);
  connect(B_Grava, &QAbstractButton::clicked, this, ui::guarded([this] { B_GravaClick(); }));
  connect(B_Executa, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExecutaClick(); }));
}

// Gives null for a row outside the table or one whose second cell holds no spin box, so it is
// usable only after FormShow has filled the rows.
QSpinBox* TF_ConsoleIntegracaoRetencao::dias(int row) const {
  return qobject_cast<QSpinBox*>(grdRetencao->cellWidget(row, 1));
}

void TF_ConsoleIntegracaoRetencao::FormShow() {
  forms::TF_Single_Form5::FormShow();
  apis_ = RetencaoLog::ler(sessao());
  grdRetencao->setRowCount(int(apis_.size()));
  for (int r = 0; r < int(apis_.size()); ++r) {
    grdRetencao->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(apis_[size_t(r)].nome)));
    auto* edit = new QSpinBox(grdRetencao);
    // 0 is the spin box's "no setting": it reads "Manter tudo", never "0 dias".
    edit->setRange(0, RetencaoLog::kDiasMaximo);
    edit->setSpecialValueText(QString::fromUtf8(RetencaoLog::kManterTudo));
    edit->setSuffix(QStringLiteral(" dias"));
    edit->setValue(apis_[size_t(r)].dias.value_or(0));
    grdRetencao->setCellWidget(r, 1, edit);
  }
}

void TF_ConsoleIntegracaoRetencao::B_GravaClick() {
  db::Connection& c = sessao();
  bool algumaRetencao = false;
  try {
    // A user who administers none of the APIs has nothing to set: refused, nothing written.
    if (apis_.empty()) throw Recusa(kSomenteAdministradoresDaApi);
    db::Transaction transacao(c);
    for (int r = 0; r < int(apis_.size()); ++r) {
      const int valor = dias(r)->value();
      const std::optional<int> novo = valor > 0 ? std::optional<int>(valor) : std::nullopt;
      algumaRetencao = algumaRetencao || novo.has_value();
      if (novo != apis_[size_t(r)].dias) RetencaoLog::definir(c, apis_[size_t(r)].api, novo);
    }
    if (algumaRetencao) RetencaoLog::agendar(c);
    transacao.commit();
  } catch (const Recusa& e) {
    ui::Dialogs::warning(QString::fromStdString(e.what()));
    throw db::Abort();
  }
  for (int r = 0; r < int(apis_.size()); ++r)
    apis_[size_t(r)].dias =
        dias(r)->value() > 0 ? std::optional<int>(dias(r)->value()) : std::nullopt;
  ui::Dialogs::information(QStringLiteral("Retenção do log gravada."));
}

void TF_ConsoleIntegracaoRetencao::B_ExecutaClick() {
  db::Connection& c = sessao();
  try {
    const std::vector<RemocaoApi> previa = RetencaoLog::previa(c);
    if (previa.empty()) {
      ui::Dialogs::information(QStringLiteral("Nenhuma API com retenção gravada."));
      return;
    }
    if (!ui::Dialogs::confirm(textoPrevia(previa))) return;
    const int64_t removidas = RetencaoLog::limpar(c);
    ui::Dialogs::information(
        QStringLiteral("Retenção do log executada: %1 registro(s) removido(s).").arg(removidas));
  } catch (const Recusa& e) {
    ui::Dialogs::warning(QString::fromStdString(e.what()));
    throw db::Abort();
  }
}

QString TF_ConsoleIntegracaoRetencao::textoPrevia(const std::vector<RemocaoApi>& previa) {
  QString texto = QStringLiteral("Serão removidos do log:\n");
  int64_t total = 0;
  for (const RemocaoApi& r : previa) {
    texto += QStringLiteral("%1 (%2 dias): %3 registro(s)\n")
                 .arg(QString::fromStdString(r.nome))
                 .arg(r.dias)
                 .arg(r.entradas);
    total += r.entradas;
  }
  return texto + QStringLiteral("Total: %1 registro(s). Confirma a remoção?").arg(total);
}

}  // namespace console

/*
 * Edits the days of log kept per API in a table with one spin box per row. Showing the form loads
 * apis_, and row r of the table stands for apis_[r] from then on, so the two must keep the same
 * order and size. Saving compares each box with apis_, writes the differences in one transaction
 * and then brings apis_ up to date. A 0 in a box and an empty optional in apis_ mean the same.
 */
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
  sairNoFim(ToolBar1, B_Sair);
  grdRetencao = new QTableWidget(0, 2, this);
  grdRetencao->setObjectName(QStringLiteral("grdRetencao"));
  grdRetencao->setHorizontalHeaderLabels(
      {QStringLiteral("API"), QStringLiteral("Dias de retenção (0 = mantém tudo)")});
  grdRetencao->verticalHeader()->hide();
  grdRetencao->setColumnWidth(0, 180);
  grdRetencao->horizontalHeader()->setStretchLastSection(true);
  // Locks the API names; the spin boxes are cell widgets and stay editable.
  grdRetencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdRetencao->setToolTip(QStringLiteral(
      "Registros mais antigos que os dias informados são removidos diariamente às 02:00, "
      "exceto integrações com erro pendentes."));
  clientLayout()->addWidget(grdRetencao, 1);
  connect(B_Grava, &QAbstractButton::clicked, this, ui::guarded([this] { B_GravaClick(); }));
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
    edit->setRange(0, 36500);
    edit->setSuffix(QStringLiteral(" dias"));
    edit->setValue(apis_[size_t(r)].dias.value_or(0));
    // The table takes ownership of the box and deletes the one it replaces when the form is shown
    // again.
    grdRetencao->setCellWidget(r, 1, edit);
  }
}

void TF_ConsoleIntegracaoRetencao::B_GravaClick() {
  db::Connection& c = sessao();
  bool algumaRetencao = false;
  try {
    db::Transaction transacao(c);
    for (int r = 0; r < int(apis_.size()); ++r) {
      const int valor = dias(r)->value();
      const std::optional<int> novo = valor > 0 ? std::optional<int>(valor) : std::nullopt;
      // Counts unchanged rows too, so the job is ensured even when no setting was edited.
      algumaRetencao = algumaRetencao || novo.has_value();
      // An API going from 30 to 0 arrives here as 30 against empty, and definir removes its
      // setting; 0 against empty is skipped.
      if (novo != apis_[size_t(r)].dias) RetencaoLog::definir(c, apis_[size_t(r)].api, novo);
    }
    // Runs before the commit, so that the settings and the submitted job are committed together.
    if (algumaRetencao) RetencaoLog::agendar(c);
    transacao.commit();
  } catch (const Recusa& e) {
    ui::Dialogs::warning(QString::fromStdString(e.what()));
    throw db::Abort();
  }
  // Reached only after the commit. On a refusal apis_ keeps the old values, so the next attempt
  // still sees the same differences.
  for (int r = 0; r < int(apis_.size()); ++r)
    apis_[size_t(r)].dias =
        dias(r)->value() > 0 ? std::optional<int>(dias(r)->value()) : std::nullopt;
  ui::Dialogs::information(QStringLiteral("Retenção do log gravada."));
}

}  // namespace console

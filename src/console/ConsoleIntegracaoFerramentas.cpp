// TF_ConsoleIntegracao's tools beyond its list: "Pesquisar Log", "Retenção Log" and "Relatório do
// Turno" on the toolbar, "Pausar", "Retomar" and "Histórico" in the button strip, the health panel
// under the list with the trend chart beside it. Each calls a service of the console's other
// folders (the log search, retention, pause, history, health, trends and the shift report).

#include "console/ConsoleIntegracao.h"

#include "console/alertas/Alertas.h"
#include "console/alertas/RegraAlerta.h"
#include "console/common/OuRecusa.h"
#include "console/common/Recusa.h"
#include "console/common/SairNoFim.h"
#include "console/health/PainelSaude.h"
#include "console/historico/Historico.h"
#include "console/logsearch/PesquisaLog.h"
#include "console/logviewer/DetalheLog.h"
#include "console/pausa/DialogoPausa.h"
#include "console/pausa/PausaRecurso.h"
#include "console/retencao/Retencao.h"
#include "console/tendencias/GraficoTendencia.h"
#include "console/turno/DialogoTurno.h"
#include "console/turno/RelatorioTurno.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "report/ReportOutput.h"
#include "session/DataModuleLibrary.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace console {
namespace {

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

template <class T, class... Args>
void mostrarModal(Args&&... args) {
  auto* janela = ui::createForm<T>(std::forward<Args>(args)...);
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->showModal();
}

}  // namespace

void TF_ConsoleIntegracao::buildTools() {
  B_PesquisarLog = Panel_ToolBar->addButton(QStringLiteral("B_PesquisarLog"),
                                            QStringLiteral("Pesquisar Log"), ui::Glyph::Search,
                                            QStringLiteral("Pesquisa o log de todos os recursos"));
  B_RetencaoLog =
      Panel_ToolBar->addButton(QStringLiteral("B_RetencaoLog"), QStringLiteral("Retenção Log"),
                               ui::Glyph::Table, QStringLiteral("Dias de log mantidos por API"));
  B_RelatorioTurno = Panel_ToolBar->addButton(
      QStringLiteral("B_RelatorioTurno"), QString::fromUtf8(TRelatorioTurno::kTitulo),
      ui::Glyph::Print, QStringLiteral("O que o turno deixou em aberto, para imprimir"));
  B_PesquisarLog->fitCaption();
  B_RetencaoLog->fitCaption();
  B_RelatorioTurno->fitCaption();
  // "Alertas" only on a database with the alert tables (its installer made them).
  auto* alertas = Panel_ToolBar->addButton(QStringLiteral("B_Alertas"), QStringLiteral("Alertas"),
                                           ui::Glyph::Job,
                                           QStringLiteral("Regras de alerta e seus incidentes"));
  alertas->fitCaption();
  bool comAlertas = false;
  try {
    comAlertas = RegrasAlerta::disponivel(sessao());
  } catch (const db::Error&) {
  }
  alertas->setVisible(comAlertas);
  connect(alertas, &QAbstractButton::clicked, this,
          ui::guarded([this] { mostrarModal<TF_ConsoleIntegracaoAlertas>(this); }));
  sairNoFim(ToolBar1, B_Sair);
  connect(B_PesquisarLog, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_PesquisarLogClick(); }));
  connect(B_RetencaoLog, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_RetencaoLogClick(); }));
  connect(B_RelatorioTurno, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_RelatorioTurnoClick(); }));

  // The button strip: the same look as "Iniciar Job" and the others, before its closing stretch.
  auto* strip = qobject_cast<QVBoxLayout*>(Panel3->layout());
  auto botao = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new ui::SpeedButton(QString::fromUtf8(name), QString::fromUtf8(caption),
                                  ui::Glyph::None, Panel3);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(B_Executar->size());
    b->setHint(QString::fromUtf8(hint));
    b->setPalette(B_Executar->palette());
    if (strip) strip->insertWidget(strip->count() - 1, b);
    return b;
  };
  B_Pausar = botao("B_Pausar", "Pausar", "Pausa o job do recurso, informando o motivo");
  B_Retomar = botao("B_Retomar", "Retomar", "Retoma o job pausado do recurso");
  B_Historico = botao("B_Historico", "Histórico", "Quem fez o quê neste recurso");
  connect(B_Pausar, &QAbstractButton::clicked, this, ui::guarded([this] { B_PausarClick(); }));
  connect(B_Retomar, &QAbstractButton::clicked, this, ui::guarded([this] { B_RetomarClick(); }));
  connect(B_Historico, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_HistoricoClick(); }));

  // The health panel between the list and its legend, the trend chart beside it.
  pnSaude = new ConsoleIntegracaoPainelSaude(DS_MainTable, Panel2);
  const int inicioDia = session::DataModule_Library
                            ? session::DataModule_Library->settings().productionDayStartMinutes()
                            : session::LibrarySettings().productionDayStartMinutes();
  pnTendencia = new ConsoleIntegracaoGraficoTendencia(DS_MainTable, inicioDia, Panel2);
  pnTendencia->aoEscolherDia = [this](int64_t, db::DateTime inicio, db::DateTime fim) {
    abrirLogDoDia(inicio, fim);
  };
  auto* saude = new QHBoxLayout();
  saude->setContentsMargins(0, 0, 0, 0);
  saude->setSpacing(4);
  saude->addWidget(pnSaude, 3);
  saude->addWidget(pnTendencia, 2);
  if (auto* coluna = qobject_cast<QVBoxLayout*>(Panel2->layout()))
    coluna->insertLayout(coluna->indexOf(pnRodape), saude);
  habilitarFerramentas();
}

int64_t TF_ConsoleIntegracao::recursoAtual() {
  if (!MainTable.active() || MainTable.isEmpty()) return 0;
  return MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger();
}

const Pausa* TF_ConsoleIntegracao::pausaDe(int64_t recurso) const {
  const auto p = std::lower_bound(pausas_.begin(), pausas_.end(), recurso,
                                  [](const Pausa& a, int64_t r) { return a.recurso < r; });
  return p != pausas_.end() && p->recurso == recurso ? &*p : nullptr;
}

bool TF_ConsoleIntegracao::pausado(int64_t recurso) const { return pausaDe(recurso) != nullptr; }

void TF_ConsoleIntegracao::habilitarFerramentas() {
  if (!B_Pausar) return;  // still being built
  const bool linha =
      MainTable.active() && !MainTable.isEmpty() && MainTable.state() == db::DatasetState::Browse;
  const bool comJob = linha && MainTable.fieldByName("ID_JOB").asInteger() > 0;
  const bool emPausa = linha && pausado(recursoAtual());
  B_Pausar->setEnabled(comJob && !emPausa);
  B_Retomar->setEnabled(emPausa);
  B_Historico->setEnabled(linha);
}

void TF_ConsoleIntegracao::abrirLogDoDia(db::DateTime inicio, db::DateTime fim) {
  if (!B_Detalhe->isEnabled()) return;
  // The viewer lists both ends of its period; the next day's first second is the end.
  abrirDetalheLog([inicio, fim](ui::Form& viewer) {
    if (auto* log = dynamic_cast<TF_ConsoleIntegracaoDetalheLog*>(&viewer))
      log->iniciarNoPeriodo(inicio, fim);
  });
}

void TF_ConsoleIntegracao::B_PesquisarLogClick() {
  mostrarModal<TF_ConsoleIntegracaoPesquisaLog>(this);
}

void TF_ConsoleIntegracao::B_RetencaoLogClick() {
  mostrarModal<TF_ConsoleIntegracaoRetencao>(this);
}

void TF_ConsoleIntegracao::B_RelatorioTurnoClick() {
  const session::LibrarySettings padrao;
  const auto& inicios = session::DataModule_Library
                            ? session::DataModule_Library->settings().shiftStartMinutes
                            : padrao.shiftStartMinutes;
  const std::optional<PeriodoTurno> periodo =
      DialogoTurno::perguntar(this, inicios, db::DateTime::now());
  if (!periodo) throw db::Abort();
  TRelatorioTurno relatorio(DadosTurno::ler(sessao(), *periodo));
  report::ReportOutput::preview(relatorio, this);
}

void TF_ConsoleIntegracao::B_PausarClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  ouRecusa([&] { PausaRecurso::exigirAdministrador(sessao(), recurso); });
  const bool pausou = DialogoPausa::perguntar(
      this, [recurso](const std::string& motivo, std::optional<db::DateTime> fim) {
        PausaRecurso::pausar(sessao(), recurso, motivo, fim);
      });
  if (!pausou) throw db::Abort();
  const std::optional<Pausa> pausa = PausaRecurso::ler(sessao(), recurso);
  ui::Dialogs::information(
      pausa && pausa->fim
          ? QString::fromStdString("Recurso pausado: o job fica parado até " +
                                   pausa->fim->format("dd/mm/yyyy hh:nn") + " ou até ser retomado.")
          : QStringLiteral("Recurso pausado: o job fica parado até ser retomado."));
  B_Localiza->click();
}

void TF_ConsoleIntegracao::B_RetomarClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  ouRecusa([&] { PausaRecurso::exigirAdministrador(sessao(), recurso); });
  const std::optional<Pausa> pausa = PausaRecurso::ler(sessao(), recurso);
  if (!pausa) return;
  if (!ui::Dialogs::confirm(QString::fromStdString(PausaRecurso::descricao(*pausa)) +
                            QStringLiteral(".\nDeseja retomar o recurso?")))
    throw db::Abort();
  ouRecusa([&] { PausaRecurso::retomar(sessao(), recurso); });
  B_Localiza->click();
}

void TF_ConsoleIntegracao::B_HistoricoClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  ouRecusa([&] { HistoricoRecurso::exigirAcesso(sessao(), recurso); });
  const std::optional<Pausa> pausa = PausaRecurso::ler(sessao(), recurso);
  mostrarModal<TF_ConsoleIntegracaoHistorico>(
      recurso, QString::fromStdString(MainTable.fieldByName("NOME_RECURSO").asString()),
      pausa ? QString::fromStdString(PausaRecurso::descricao(*pausa)) : QString(), this);
}

}  // namespace console

/*
 * Adds further controls to a console and keeps the strip buttons in step with its current row. The
 * object is both a Qt child of the console and a data link on DS_MainTable: the constructor
 * creates the widgets, registers the link and then sets the first button state. From then on row
 * events lead to habilitar, which reads the pause from the database. Pausing and resuming go
 * through PausaRecurso and end with a click on B_Localiza.
 */
#include "console/extras/ConsoleExtras.h"

#include "console/ConsoleIntegracao.h"
#include "console/common/Prompts.h"
#include "console/common/Recusa.h"
#include "console/common/SairNoFim.h"
#include "console/health/PainelSaude.h"
#include "console/logsearch/PesquisaLog.h"
#include "console/pausa/Historico.h"
#include "console/pausa/PausaRecurso.h"
#include "console/retencao/Retencao.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QVBoxLayout>

namespace console {
namespace {

// Looked up at each use and not kept, because the host may change the session's connection.
db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

// Shows a window of type T modally and frees it on the way out, also when showModal throws. T must
// offer free and showModal.
template <class T, class... Args>
void mostrarModal(Args&&... args) {
  auto* janela = ui::createForm<T>(std::forward<Args>(args)...);
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->showModal();
}

}  // namespace

ConsoleIntegracaoExtras* ConsoleIntegracaoExtras::instalar(TF_ConsoleIntegracao& console) {
  // The console becomes the QObject parent and deletes the extension; callers must not.
  return new ConsoleIntegracaoExtras(console);
}

ConsoleIntegracaoExtras* ConsoleIntegracaoExtras::de(const TF_ConsoleIntegracao& console) {
  // The type alone identifies the extension, and the constructor makes it a direct child, so
  // deeper levels need no search.
  return console.findChild<ConsoleIntegracaoExtras*>(QString(), Qt::FindDirectChildrenOnly);
}

ConsoleIntegracaoExtras::ConsoleIntegracaoExtras(TF_ConsoleIntegracao& console)
    : QObject(&console), console_(console) {
  B_PesquisarLog = console.Panel_ToolBar->addButton(
      QStringLiteral("B_PesquisarLog"), QStringLiteral("Pesquisar Log"), ui::Glyph::Search,
      QStringLiteral("Pesquisa o log de todos os recursos"));
  B_RetencaoLog = console.Panel_ToolBar->addButton(QStringLiteral("B_RetencaoLog"),
                                                   QStringLiteral("Retenção Log"), ui::Glyph::Table,
                                                   QStringLiteral("Dias de log mantidos por API"));
  B_PesquisarLog->fitCaption();
  B_RetencaoLog->fitCaption();
  // Has to follow both addButton calls, or the new buttons would come after B_Sair.
  sairNoFim(console.ToolBar1, console.B_Sair);
  connect(B_PesquisarLog, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_PesquisarLogClick(); }));
  connect(B_RetencaoLog, &QAbstractButton::clicked, this,
          ui::guarded([this] { mostrarModal<TF_ConsoleIntegracaoRetencao>(&console_); }));

  // The button strip: the same look as "Iniciar Job" and the others, before its closing stretch.
  auto* strip = qobject_cast<QVBoxLayout*>(console.Panel3->layout());
  auto botao = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new ui::SpeedButton(QString::fromUtf8(name), QString::fromUtf8(caption),
                                  ui::Glyph::None, console.Panel3);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(73, 26);
    b->setHint(QString::fromUtf8(hint));
    QPalette pal = b->palette();
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    b->setPalette(pal);
    // The closing stretch is at count() - 1, so each button goes in just before it and the order
    // of the calls below is the order on screen.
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

  // The health panel between the list and its legend.
  pnSaude = new ConsoleIntegracaoPainelSaude(console, console.Panel2);
  // Inserting at the legend's own index pushes the legend down one place.
  if (auto* coluna = qobject_cast<QVBoxLayout*>(console.Panel2->layout()))
    coluna->insertWidget(coluna->indexOf(console.pnRodape), pnSaude);

  // Comes after the buttons are created, because an event through the link runs habilitar, which
  // uses all three strip buttons.
  console.DS_MainTable.addLink(this);
  habilitar();
}

ConsoleIntegracaoExtras::~ConsoleIntegracaoExtras() {
  // The data source can be destroyed before this child of the console. dataSourceDestroyed has
  // then cleared ligado_, and the link must not be touched.
  if (ligado_) console_.DS_MainTable.removeLink(this);
}

// Returns 0 when the list is closed or empty; the click handlers take that as no resource and
// stop.
int64_t ConsoleIntegracaoExtras::recursoAtual() const {
  db::Query& q = console_.MainTable;
  if (!q.active() || q.isEmpty()) return 0;
  return q.fieldByName("ID_INTEGRACAO_RECURSO").asInteger();
}

void ConsoleIntegracaoExtras::habilitar() {
  db::Query& q = console_.MainTable;
  // In a state other than Browse, as while a row is being inserted, the three buttons are off and
  // the pause is not read.
  const bool linha = q.active() && !q.isEmpty() && q.state() == db::DatasetState::Browse;
  const bool comJob = linha && q.fieldByName("ID_JOB").asInteger() > 0;
  bool pausado = false;
  // Following the row must not raise error boxes: a database without the pause table has no pause.
  if (linha) {
    try {
      // This is a database read for each row event, so scrolling the list pays for it.
      pausado = PausaRecurso::ler(sessao(), recursoAtual()).has_value();
    } catch (const std::exception&) {
    }
  }
  // With ID_JOB 57 and no pause, Pausar is on and Retomar off; once paused, the two swap. Retomar
  // does not ask for a job number.
  B_Pausar->setEnabled(comJob && !pausado);
  B_Retomar->setEnabled(linha && pausado);
  B_Historico->setEnabled(linha);
}

void ConsoleIntegracaoExtras::B_PesquisarLogClick() {
  mostrarModal<TF_ConsoleIntegracaoPesquisaLog>(&console_);
}

void ConsoleIntegracaoExtras::B_PausarClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  const std::optional<QString> motivo = Prompts::text(&console_, QStringLiteral("Pausar recurso"),
                                                      QStringLiteral("Motivo da pausa:"));
  // Only a cancelled prompt stops here; an empty reason goes on to pausar.
  if (!motivo) throw db::Abort();
  // Only a refusal by the rules becomes a warning here; other exceptions pass on to the guarded
  // click handler.
  try {
    PausaRecurso::pausar(sessao(), recurso, motivo->toStdString());
  } catch (const Recusa& r) {
    ui::Dialogs::warning(QString::fromStdString(r.what()));
    throw db::Abort();
  }
  ui::Dialogs::information(QStringLiteral("Recurso pausado: o job fica parado até ser retomado."));
  // Reached only after a successful pause, since a refusal has left through Abort.
  console_.B_Localiza->click();
}

void ConsoleIntegracaoExtras::B_RetomarClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  // Read again, because the pause may have ended since the buttons were set; there is then nothing
  // to resume. The text of the confirmation also comes from it.
  const std::optional<Pausa> pausa = PausaRecurso::ler(sessao(), recurso);
  if (!pausa) return;
  if (!ui::Dialogs::confirm(QString::fromStdString(PausaRecurso::descricao(*pausa)) +
                            QStringLiteral(".\nDeseja retomar o recurso?")))
    throw db::Abort();
  try {
    PausaRecurso::retomar(sessao(), recurso);
  } catch (const Recusa& r) {
    ui::Dialogs::warning(QString::fromStdString(r.what()));
    throw db::Abort();
  }
  console_.B_Localiza->click();
}

void ConsoleIntegracaoExtras::B_HistoricoClick() {
  const int64_t recurso = recursoAtual();
  if (recurso == 0) return;
  // A resource other than 0 means the list is open on a row, so its name can be read here.
  mostrarModal<TF_ConsoleIntegracaoHistorico>(
      recurso, QString::fromStdString(console_.MainTable.fieldByName("NOME_RECURSO").asString()),
      &console_);
}

}  // namespace console

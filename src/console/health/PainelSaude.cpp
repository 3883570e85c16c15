#include "console/health/PainelSaude.h"

#include "console/health/SaudeModel.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/GridDelegate.h"
#include "ui/HandlerGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace console {
namespace {

QString regras() {
  return QStringLiteral(
             "Vermelho: falha pendente, item com erro ou registro Offline há %1 horas ou mais, %2 ou mais falhas seguidas, job parado sem pausa, ou job atrasado sem nada no log desde a próxima execução.\n"
             "Amarelo: falha pendente, item com erro ou registro Offline mais recente, falha desde o último sucesso, ou recurso pausado.\n"
             "Verde: nenhuma das situações acima.")
      .arg(SaudeRecursos::kHorasVermelho)
      .arg(SaudeRecursos::kFalhasVermelho);
}

}  // namespace

QColor ConsoleIntegracaoPainelSaude::cor(SaudeRecurso::Marca marca) {
  switch (marca) {
    case SaudeRecurso::Marca::Verde: return QColor(110, 190, 110);
    case SaudeRecurso::Marca::Amarela: return QColor(250, 210, 70);
    case SaudeRecurso::Marca::Vermelha: return QColor(225, 70, 70);
  }
  return {};
}

ConsoleIntegracaoPainelSaude::ConsoleIntegracaoPainelSaude(db::DataSource& recursos,
                                                           QWidget* parent)
    : QFrame(parent), recursos_(recursos), lista_(*recursos.dataSet()) {
  setObjectName(QStringLiteral("pnSaude"));
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 2, 0, 0);
  coluna->setSpacing(2);
  auto* titulo = new QHBoxLayout();
  titulo->setContentsMargins(6, 0, 6, 0);
  lbSaude = new QLabel(QStringLiteral("<b>Saúde dos recursos</b>"), this);
  lbSaude->setObjectName(QStringLiteral("lbSaude"));
  titulo->addWidget(lbSaude);
  titulo->addSpacing(12);
  for (auto [marca, texto] : {std::pair{SaudeRecurso::Marca::Verde, "Sem pendências"},
                              std::pair{SaudeRecurso::Marca::Amarela, "Atenção"},
                              std::pair{SaudeRecurso::Marca::Vermelha, "Crítico"}}) {
    auto* quadro = new QFrame(this);
    quadro->setFixedSize(12, 12);
    quadro->setFrameShape(QFrame::Box);
    quadro->setAutoFillBackground(true);
    QPalette pal = quadro->palette();
    pal.setColor(QPalette::Window, cor(marca));
    quadro->setPalette(pal);
    titulo->addWidget(quadro);
    titulo->addWidget(new QLabel(QString::fromUtf8(texto), this));
  }
  titulo->addStretch(1);
  setToolTip(regras());
  coluna->addLayout(titulo);

  modelo_ = new ConsoleIntegracaoSaudeModel(this);
  grdSaude = new QTableView(this);
  grdSaude->setObjectName(QStringLiteral("grdSaude"));
  grdSaude->setModel(modelo_);
  grdSaude->setItemDelegate(new ui::GridDelegate(grdSaude));
  grdSaude->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSaude->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSaude->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSaude->setWordWrap(false);
  grdSaude->verticalHeader()->hide();
  grdSaude->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grdSaude->verticalHeader()->setDefaultSectionSize(18);
  const int larguras[] = {18, 100, 160, 125, 125, 95, 70, 135, 260};
  for (int c = 0; c < int(std::size(larguras)); ++c) grdSaude->setColumnWidth(c, larguras[c]);
  grdSaude->horizontalHeader()->setStretchLastSection(true);
  coluna->addWidget(grdSaude, 1);
  setFixedHeight(150);

  connect(grdSaude, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    ui::guard([this, row = index.row()] {
      const std::vector<SaudeRecurso>& lista = modelo_->linhas();
      if (row < 0 || row >= int(lista.size()) || !lista_.active()) return;
      lista_.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(lista[size_t(row)].recurso)));
    });
  });
  recursos_.addLink(this);
}

ConsoleIntegracaoPainelSaude::~ConsoleIntegracaoPainelSaude() {
  if (ligado_) recursos_.removeLink(this);
}

void ConsoleIntegracaoPainelSaude::dataSourceDestroyed() { ligado_ = false; }

void ConsoleIntegracaoPainelSaude::activeChanged() {
  if (lista_.active()) atualizarOuAvisar();
}

void ConsoleIntegracaoPainelSaude::dataSetChanged() {
  if (lista_.active() && lista_.state() == db::DatasetState::Browse) atualizarOuAvisar();
}

void ConsoleIntegracaoPainelSaude::atualizarOuAvisar() {
  // The list must open even where the health cannot be read (a database without the console's
  // own tables): the panel says so instead of an error box at every refresh.
  try {
    atualizar();
    lbSaude->setText(QStringLiteral("<b>Saúde dos recursos</b>"));
  } catch (const std::exception& e) {
    modelo_->setLinhas({}, {});
    lbSaude->setText(QStringLiteral("<b>Saúde dos recursos</b>: indisponível (") +
                     QString::fromUtf8(e.what()) + QStringLiteral(")"));
  }
}

const std::vector<SaudeRecurso>& ConsoleIntegracaoPainelSaude::linhas() const {
  return modelo_->linhas();
}

void ConsoleIntegracaoPainelSaude::atualizar() {
  // One line per resource of the list as it was just read (its API filter applied, in its
  // order). A line takes its names and job from the list's row and reads the log's figures when
  // it is first shown.
  db::Connection& conexao = db::Database::byName("Data_Base").connection();
  const db::DateTime agora = SaudeRecursos::agora(conexao);
  std::vector<int64_t> pausados = PausaRecurso::pausados(conexao);
  db::Query& lista = lista_;
  std::vector<int64_t> recursos;
  if (const db::Field* id = lista.findField("ID_INTEGRACAO_RECURSO")) {
    recursos.reserve(size_t(lista.rowCount()));
    for (int r = 0; r < lista.rowCount(); ++r)
      recursos.push_back(lista.valueAt(r, id->index()).toInt());
  }
  const int posicao = grdSaude->verticalScrollBar()->value();
  modelo_->setLinhas(recursos,
                     [this, agora, pausados = std::move(pausados)](int row, SaudeRecurso& s) {
                       completar(row, s, agora, pausados);
                     });
  // The first line is read now: a log that cannot be read says so in the title. The panel
  // stays where it was scrolled to.
  if (modelo_->rowCount() > 0) modelo_->linha(0);
  grdSaude->verticalScrollBar()->setValue(posicao);
}

void ConsoleIntegracaoPainelSaude::completar(int row, SaudeRecurso& s, db::DateTime agora,
                                             const std::vector<int64_t>& pausados) {
  // The list's row of the line, unless the list has changed since (a row being inserted moves
  // the others down until the list is read again).
  db::Query& lista = lista_;
  const db::Field* id = lista.active() ? lista.findField("ID_INTEGRACAO_RECURSO") : nullptr;
  auto doRecurso = [&](int r) {
    return id && r >= 0 && r < lista.rowCount() &&
           lista.valueAt(r, id->index()).toInt() == s.recurso;
  };
  int linhaLista = row;
  if (!doRecurso(linhaLista))
    for (linhaLista = 0; linhaLista < lista.rowCount() && !doRecurso(linhaLista); ++linhaLista) {
    }
  if (doRecurso(linhaLista)) {
    auto valor = [&](const char* campo) {
      const db::Field* f = lista.findField(campo);
      return f ? lista.valueAt(linhaLista, f->index()) : db::Variant();
    };
    s.nomeRecurso = valor("NOME_RECURSO").toString();
    s.nomeApi = valor("NOME_API").toString();
    s.jobParado = valor("BROKEN").toString() == "Y";
    const db::Variant proxima = valor("NEXT_DATE");
    s.proximaExecucao =
        proxima.isNull() ? std::nullopt : std::optional<db::DateTime>(proxima.toDateTime());
    s.frequencia = valor("FREQUENCIA").toDouble();
    s.gravaItens = valor("GRAVAR_LOG_SUBITEM").toInt() == 1;
  }
  s.pausado = std::binary_search(pausados.begin(), pausados.end(), s.recurso);
  // The session's connection now: the host may have changed it since the list was read.
  SaudeRecursos::lerFiguras(db::Database::byName("Data_Base").connection(), s);
  SaudeRecursos::classificar(s, agora);
}

}  // namespace console

#include "console/health/PainelSaude.h"

#include "console/ConsoleIntegracao.h"
#include "console/logsearch/LogExport.h"

#include "db/Database.h"
#include "ui/HandlerGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace console {
namespace {

const char* const kColunas[] = {"",
                                "API",
                                "Recurso",
                                "Último Sucesso",
                                "Última Falha",
                                "Falhas Seguidas",
                                "Pendentes",
                                "Pendência mais antiga",
                                "Situação"};

QString regras() {
  return QStringLiteral(
             "Vermelho: falha pendente há mais de %1 horas, %2 ou mais falhas seguidas, ou job parado sem pausa.\n"
             "Amarelo: falha pendente mais recente, falha desde o último sucesso, ou recurso pausado.\n"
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

ConsoleIntegracaoPainelSaude::ConsoleIntegracaoPainelSaude(TF_ConsoleIntegracao& console,
                                                           QWidget* parent)
    : QFrame(parent), console_(console) {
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

  grdSaude = new QTableWidget(0, int(std::size(kColunas)), this);
  grdSaude->setObjectName(QStringLiteral("grdSaude"));
  QStringList cabecalhos;
  for (const char* c : kColunas) cabecalhos << QString::fromUtf8(c);
  grdSaude->setHorizontalHeaderLabels(cabecalhos);
  grdSaude->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSaude->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdSaude->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSaude->verticalHeader()->hide();
  grdSaude->verticalHeader()->setDefaultSectionSize(18);
  const int larguras[] = {18, 100, 160, 125, 125, 95, 70, 135, 260};
  for (int c = 0; c < int(std::size(larguras)); ++c) grdSaude->setColumnWidth(c, larguras[c]);
  grdSaude->horizontalHeader()->setStretchLastSection(true);
  coluna->addWidget(grdSaude, 1);
  setFixedHeight(150);

  connect(grdSaude, &QTableWidget::cellClicked, this, [this](int row, int) {
    ui::guard([this, row] {
      if (row < 0 || row >= int(linhas_.size()) || !console_.MainTable.active()) return;
      console_.MainTable.locate("ID_INTEGRACAO_RECURSO",
                                db::Variant(double(linhas_[size_t(row)].recurso)));
    });
  });
  console_.DS_MainTable.addLink(this);
}

ConsoleIntegracaoPainelSaude::~ConsoleIntegracaoPainelSaude() {
  if (ligado_) console_.DS_MainTable.removeLink(this);
}

void ConsoleIntegracaoPainelSaude::dataSourceDestroyed() { ligado_ = false; }

void ConsoleIntegracaoPainelSaude::activeChanged() {
  if (console_.MainTable.active()) atualizarOuAvisar();
}

void ConsoleIntegracaoPainelSaude::dataSetChanged() {
  if (console_.MainTable.active() && console_.MainTable.state() == db::DatasetState::Browse)
    atualizarOuAvisar();
}

void ConsoleIntegracaoPainelSaude::atualizarOuAvisar() {
  // The list must open even where the health cannot be read (a database without the console's
  // own tables): the panel says so instead of an error box at every refresh.
  try {
    atualizar();
    lbSaude->setText(QStringLiteral("<b>Saúde dos recursos</b>"));
  } catch (const std::exception& e) {
    grdSaude->setRowCount(0);
    linhas_.clear();
    lbSaude->setText(QStringLiteral("<b>Saúde dos recursos</b>: indisponível (") +
                     QString::fromUtf8(e.what()) + QStringLiteral(")"));
  }
}

void ConsoleIntegracaoPainelSaude::atualizar() {
  // The resources the list shows now (its API filter applied), in its order.
  std::set<int64_t> listados;
  db::Query& lista = console_.MainTable;
  const db::Field* campo = lista.findField("ID_INTEGRACAO_RECURSO");
  if (campo)
    for (int r = 0; r < lista.rowCount(); ++r)
      listados.insert(int64_t(lista.valueAt(r, campo->index()).toDouble()));
  linhas_.clear();
  for (SaudeRecurso& s : SaudeRecursos::ler(db::Database::byName("Data_Base").connection()))
    if (listados.count(s.recurso)) linhas_.push_back(std::move(s));

  grdSaude->setRowCount(int(linhas_.size()));
  for (int r = 0; r < int(linhas_.size()); ++r) {
    const SaudeRecurso& s = linhas_[size_t(r)];
    const QString textos[] = {
        QString(),
        QString::fromStdString(s.nomeApi),
        QString::fromStdString(s.nomeRecurso),
        QString::fromStdString(LogExport::dateText(s.ultimoSucesso)),
        QString::fromStdString(LogExport::dateText(s.ultimaFalha)),
        QString::number(s.falhasSeguidas),
        QString::number(s.pendentes),
        QString::fromStdString(s.idadePendencia),
        QString::fromStdString(s.motivo),
    };
    for (int c = 0; c < int(std::size(textos)); ++c) {
      auto* item = new QTableWidgetItem(textos[c]);
      if (c == 0) {
        item->setBackground(cor(s.marca));
        item->setData(Qt::UserRole, QString::fromUtf8(SaudeRecursos::nomeMarca(s.marca)));
      }
      item->setToolTip(QString::fromStdString(s.motivo));
      grdSaude->setItem(r, c, item);
    }
  }
}

}  // namespace console

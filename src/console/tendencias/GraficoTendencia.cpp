#include "console/tendencias/GraficoTendencia.h"

#include "db/Database.h"
#include "db/Query.h"
#include "ui/HandlerGuard.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace console {
namespace {

QString titulo(const QString& nome) {
  return QStringLiteral("<b>Tendência</b> (%1 dias)%2")
      .arg(TendenciaRecurso::kDiasPadrao)
      .arg(nome.isEmpty() ? QString() : QStringLiteral(": ") + nome);
}

QBarSet* conjunto(const char* nome, QColor cor) {
  auto* set = new QBarSet(QString::fromUtf8(nome));
  set->setColor(cor);
  set->setBorderColor(cor.darker(120));
  return set;
}

}  // namespace

ConsoleIntegracaoGraficoTendencia::ConsoleIntegracaoGraficoTendencia(db::DataSource& recursos,
                                                                     int inicioDiaMinutos,
                                                                     QWidget* parent)
    : QFrame(parent), recursos_(recursos), inicioDia_(inicioDiaMinutos) {
  setObjectName(QStringLiteral("pnTendencia"));
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 2, 0, 0);
  coluna->setSpacing(2);
  lbTendencia = new QLabel(titulo({}), this);
  lbTendencia->setObjectName(QStringLiteral("lbTendencia"));
  lbTendencia->setContentsMargins(6, 0, 6, 0);
  coluna->addWidget(lbTendencia);

  grafico_ = new QChart();
  grafico_->setMargins(QMargins(2, 2, 2, 2));
  grafico_->setBackgroundRoundness(0);
  grafico_->legend()->setAlignment(Qt::AlignRight);
  grafico_->setAnimationOptions(QChart::NoAnimation);
  barras_ = new QStackedBarSeries(grafico_);
  barras_->append(conjunto("Sucesso", QColor(110, 190, 110)));
  barras_->append(conjunto("Falha", QColor(225, 70, 70)));
  barras_->append(conjunto("Offline", QColor(150, 150, 160)));
  pendentes_ = new QLineSeries(grafico_);
  pendentes_->setName(QStringLiteral("Pendentes no fim do dia"));
  pendentes_->setColor(QColor(40, 40, 120));
  grafico_->addSeries(barras_);
  grafico_->addSeries(pendentes_);
  auto* dias = new QBarCategoryAxis(grafico_);
  auto* quantos = new QValueAxis(grafico_);
  quantos->setLabelFormat(QStringLiteral("%d"));
  grafico_->addAxis(dias, Qt::AlignBottom);
  grafico_->addAxis(quantos, Qt::AlignLeft);
  for (QAbstractSeries* s :
       {static_cast<QAbstractSeries*>(barras_), static_cast<QAbstractSeries*>(pendentes_)}) {
    s->attachAxis(dias);
    s->attachAxis(quantos);
  }

  grfTendencia = new QChartView(grafico_, this);
  grfTendencia->setObjectName(QStringLiteral("grfTendencia"));
  grfTendencia->setRenderHint(QPainter::Antialiasing);
  grfTendencia->setToolTip(QStringLiteral("Clique num dia para ver o seu log"));
  coluna->addWidget(grfTendencia, 1);
  setFixedHeight(150);
  setMinimumWidth(360);

  connect(barras_, &QStackedBarSeries::clicked, this,
          [this](int indice, QBarSet*) { ui::guard([this, indice] { escolherDia(indice); }); });
  connect(barras_, &QStackedBarSeries::hovered, this, [this](bool entrou, int indice, QBarSet*) {
    if (!entrou || indice < 0 || indice >= int(dias_.size())) return QToolTip::hideText();
    const DiaTendencia& d = dias_[size_t(indice)];
    QToolTip::showText(QCursor::pos(),
                       QStringLiteral("%1\nSucesso: %2\nFalha: %3\nOffline: %4\n"
                                      "Pendentes no fim do dia: %5")
                           .arg(QString::fromStdString(d.inicio.format("dd/mm/yyyy")))
                           .arg(d.sucesso)
                           .arg(d.falha)
                           .arg(d.offline)
                           .arg(d.pendentesNoFim),
                       grfTendencia);
  });
  recursos_.addLink(this);
}

ConsoleIntegracaoGraficoTendencia::~ConsoleIntegracaoGraficoTendencia() {
  if (ligado_) recursos_.removeLink(this);
}

void ConsoleIntegracaoGraficoTendencia::dataSourceDestroyed() { ligado_ = false; }
void ConsoleIntegracaoGraficoTendencia::activeChanged() { seguirLista(true); }
void ConsoleIntegracaoGraficoTendencia::dataSetChanged() { seguirLista(true); }
void ConsoleIntegracaoGraficoTendencia::dataSetScrolled() { seguirLista(false); }

void ConsoleIntegracaoGraficoTendencia::seguirLista(bool releitura) {
  db::Query& lista = *recursos_.dataSet();
  const bool linha =
      lista.active() && !lista.isEmpty() && lista.state() == db::DatasetState::Browse;
  const int64_t atual = linha ? lista.fieldByName("ID_INTEGRACAO_RECURSO").asInteger() : 0;
  if (atual == recurso_ && !releitura) return;
  // The list must work where the trend cannot be read: the title says why instead.
  try {
    atualizar();
  } catch (const std::exception& e) {
    dias_.clear();
    mostrar({});
    lbTendencia->setText(QStringLiteral("<b>Tendência</b>: indisponível (") +
                         QString::fromUtf8(e.what()) + QStringLiteral(")"));
  }
}

void ConsoleIntegracaoGraficoTendencia::atualizar() {
  db::Query& lista = *recursos_.dataSet();
  const bool linha =
      lista.active() && !lista.isEmpty() && lista.state() == db::DatasetState::Browse;
  recurso_ = linha ? lista.fieldByName("ID_INTEGRACAO_RECURSO").asInteger() : 0;
  dias_.clear();
  if (recurso_ > 0)
    dias_ = TendenciaRecurso::ler(db::Database::byName("Data_Base").connection(), recurso_,
                                  TendenciaRecurso::kDiasPadrao, inicioDia_);
  mostrar(linha ? QString::fromStdString(lista.fieldByName("NOME_RECURSO").asString()) : QString());
}

void ConsoleIntegracaoGraficoTendencia::mostrar(const QString& nome) {
  lbTendencia->setText(titulo(nome));
  QStringList categorias;
  QList<qreal> sucesso, falha, offline;
  QList<QPointF> pendentes;
  int maior = 0;
  for (const DiaTendencia& d : dias_) {
    categorias << QString::fromStdString(d.inicio.format("dd/mm"));
    sucesso << d.sucesso;
    falha << d.falha;
    offline << d.offline;
    pendentes << QPointF(categorias.size() - 1, d.pendentesNoFim);
    maior = std::max({maior, d.sucesso + d.falha + d.offline, d.pendentesNoFim});
  }
  const QList<QBarSet*> sets = barras_->barSets();
  sets[0]->remove(0, sets[0]->count());
  sets[1]->remove(0, sets[1]->count());
  sets[2]->remove(0, sets[2]->count());
  sets[0]->append(sucesso);
  sets[1]->append(falha);
  sets[2]->append(offline);
  pendentes_->replace(pendentes);
  auto* eixoDias = qobject_cast<QBarCategoryAxis*>(grafico_->axes(Qt::Horizontal).value(0));
  auto* eixoQuantos = qobject_cast<QValueAxis*>(grafico_->axes(Qt::Vertical).value(0));
  if (eixoDias) {
    eixoDias->clear();
    eixoDias->append(categorias);
  }
  if (eixoQuantos) {
    eixoQuantos->setRange(0, std::max(maior, 4));
    eixoQuantos->applyNiceNumbers();
  }
}

void ConsoleIntegracaoGraficoTendencia::escolherDia(int indice) {
  if (indice < 0 || indice >= int(dias_.size()) || !aoEscolherDia) return;
  const db::DateTime inicio = dias_[size_t(indice)].inicio;
  const db::DateTime fim = size_t(indice) + 1 < dias_.size() ? dias_[size_t(indice) + 1].inicio
                                                             : db::DateTime(inicio.days() + 1);
  aoEscolherDia(recurso_, inicio, fim);
}

}  // namespace console

#pragma once
// The console's trend chart ("Tendência"), beside the health panel: the current resource's last
// 30 production days as stacked bars of the entries succeeded, failed and Offline, with a line of
// the failures pending at the end of each day. It follows the console's list through its data
// source: a new current resource, or the list read again, reads its figures again. Clicking a
// day's bar hands that day's bounds to whoever opens the log viewer.

#include "console/tendencias/TendenciaRecurso.h"

#include "db/DataLink.h"
#include "db/DataSource.h"

#include <QFrame>

#include <functional>

class QLabel;

class QBarSet;
class QChart;
class QChartView;
class QLineSeries;
class QStackedBarSeries;

namespace console {

class ConsoleIntegracaoGraficoTendencia : public QFrame, public db::DataLink {
  Q_OBJECT
public:
  // `recursos`: the data source of the console's list (ID_INTEGRACAO_RECURSO, NOME_RECURSO);
  // `inicioDiaMinutos`: when a production day starts, in minutes after midnight.
  ConsoleIntegracaoGraficoTendencia(db::DataSource& recursos, int inicioDiaMinutos,
                                    QWidget* parent);
  ~ConsoleIntegracaoGraficoTendencia() override;

  QLabel* lbTendencia = nullptr;
  QChartView* grfTendencia = nullptr;
  QStackedBarSeries* barras() const { return barras_; }
  QLineSeries* linhaPendentes() const { return pendentes_; }

  int64_t recurso() const { return recurso_; }
  const std::vector<DiaTendencia>& dias() const { return dias_; }

  // A click on day `indice`: the resource and the day's start and end (the next day's start).
  std::function<void(int64_t recurso, db::DateTime inicio, db::DateTime fim)> aoEscolherDia;
  void escolherDia(int indice);

  // Reads the figures of the list's current resource again.
  void atualizar();

  // db::DataLink: the list opened, was read again, or its current row moved.
  void activeChanged() override;
  void dataSetChanged() override;
  void dataSetScrolled() override;
  void dataSourceDestroyed() override;

private:
  void seguirLista(bool releitura);
  void mostrar(const QString& nome);

  db::DataSource& recursos_;
  bool ligado_ = true;
  int inicioDia_;
  int64_t recurso_ = 0;
  std::vector<DiaTendencia> dias_;
  QChart* grafico_ = nullptr;
  QStackedBarSeries* barras_ = nullptr;
  QLineSeries* pendentes_ = nullptr;
};

}  // namespace console

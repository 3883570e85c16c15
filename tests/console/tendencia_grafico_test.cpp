// The console's trend chart beside the health panel: it follows the current resource, draws its
// last 30 production days, and a click on a day's bar opens the log viewer on that day's entries.

#include "LogSearchFixture.h"

#include "ConsoleComDetalhe.h"
#include "console/ConsoleIntegracao.h"
#include "console/tendencias/GraficoTendencia.h"

#include <QBarSet>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>

using namespace logsearchtest;
using console::TF_ConsoleIntegracao;

namespace {

class TendenciaGraficoTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    // Pedidos: two failures and a success on the 13th's production day (one failure before its
    // 06:00 start belongs to the 12th), an Offline entry today; Produtos: one success today.
    doc({.id = 1, .recurso = Pedidos, .quando = at(2024, 5, 13, 5, 0), .situacao = "Executada"});
    doc({.id = 2,
         .recurso = Pedidos,
         .quando = at(2024, 5, 13, 7, 0),
         .situacao = "Falha na Execução",
         .resolve = 1});
    doc({.id = 3,
         .recurso = Pedidos,
         .quando = at(2024, 5, 14, 5, 59),
         .situacao = "Falha na Execução",
         .resolve = 1});
    doc({.id = 4, .recurso = Pedidos, .quando = at(2024, 5, 13, 9, 0)});
    doc({.id = 5, .recurso = Pedidos, .quando = at(2024, 5, 15, 8, 0), .situacao = "Offline"});
    doc({.id = 6, .recurso = Produtos, .quando = at(2024, 5, 15, 8, 0)});
    console = consoletest::abrirConsoleComDetalhe();
  }
  void TearDown() override {
    consoletest::fecharConsoleComDetalhe(console);
    LogSearchTest::TearDown();
  }
  console::ConsoleIntegracaoGraficoTendencia& grafico() { return *console->pnTendencia; }
  void irPara(int64_t recurso) {
    ASSERT_TRUE(console->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(recurso))));
  }
  // The bars of the day `indice` from the right (0: today).
  std::vector<qreal> barras(int doFim) {
    const int i = int(grafico().dias().size()) - 1 - doFim;
    std::vector<qreal> v;
    for (QBarSet* set : grafico().barras()->barSets()) v.push_back(set->at(i));
    v.push_back(grafico().linhaPendentes()->at(i).y());
    return v;
  }

  TF_ConsoleIntegracao* console = nullptr;
};

TEST_F(TendenciaGraficoTest, FollowsTheCurrentResourceOverItsLastThirtyDays) {
  irPara(Pedidos);
  EXPECT_EQ(grafico().recurso(), Pedidos);
  ASSERT_EQ(grafico().dias().size(), 30u);
  ASSERT_EQ(grafico().barras()->barSets().size(), 3);
  EXPECT_EQ(grafico().barras()->barSets()[0]->count(), 30);
  EXPECT_EQ(grafico().dias().back().inicio.format("dd/mm/yyyy hh:nn"), "15/05/2024 06:00");
  EXPECT_EQ(barras(0), (std::vector<qreal>{0, 0, 1, 2}));  // success, failure, Offline, pending
  EXPECT_EQ(barras(2), (std::vector<qreal>{1, 2, 0, 2}));
  EXPECT_EQ(barras(3), (std::vector<qreal>{1, 0, 0, 0}));
  EXPECT_TRUE(grafico().lbTendencia->text().contains(QStringLiteral("Pedidos")));

  irPara(Produtos);
  EXPECT_EQ(grafico().recurso(), Produtos);
  EXPECT_EQ(barras(0), (std::vector<qreal>{1, 0, 0, 0}));
  EXPECT_EQ(barras(2), (std::vector<qreal>{0, 0, 0, 0}));

  // A refresh reads the figures again: an entry logged since shows.
  doc({.id = 7, .recurso = Produtos, .quando = at(2024, 5, 15, 9, 0), .situacao = "Offline"});
  console->B_Localiza->click();
  EXPECT_EQ(barras(0), (std::vector<qreal>{1, 0, 1, 0}));
  uitest::saveScreenshot(console, QStringLiteral("console_tendencia"));
}

TEST_F(TendenciaGraficoTest, ClickingADayOpensTheLogViewerOnThatProductionDay) {
  irPara(Pedidos);
  std::vector<int64_t> listadas;
  QString periodo;
  bool mostrado = false;
  uitest::whenModal([&](QWidget* modal) {
    auto* viewer = qobject_cast<console::TF_ConsoleIntegracaoDetalheLog*>(modal);
    if (!viewer) {
      ADD_FAILURE() << "the modal window is not the log viewer";
      modal->close();
      return;
    }
    mostrado = true;
    periodo = viewer->combo_periodos->currentText();
    listadas = viewer->idsListados();
    viewer->B_Sair->click();
  });
  QStackedBarSeries* serie = grafico().barras();
  const int dia13 = int(grafico().dias().size()) - 3;
  emit serie->clicked(dia13, serie->barSets()[1]);
  EXPECT_TRUE(mostrado);
  EXPECT_EQ(periodo.toStdString(), "Personalizado");
  // The 13th's production day: 06:00 to the 14th's 06:00; not the entry of 05:00 on the 13th.
  EXPECT_EQ(listadas, (std::vector<int64_t>{4, 3, 2}));
}

}  // namespace

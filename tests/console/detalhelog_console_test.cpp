// The log viewer opened by the console's "Detalhes" button for the console's current resource,
// over the demo's log (screenshots of both kinds of resource go to the build tree).

#include "DetalheLogFixture.h"

#include "ConsoleComDetalhe.h"
#include "console/ConsoleIntegracao.h"
#include "ui/DbGrid.h"

using namespace detalhelogtest;
using console::TF_ConsoleIntegracao;

namespace {

class ConsoleDetailsTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30), /*demoLog=*/true);
    console = consoletest::abrirConsoleComDetalhe();
  }
  void TearDown() override {
    consoletest::fecharConsoleComDetalhe(console);
    DetalheLogTest::TearDown();
  }
  // Clicks "Detalhes" on a resource and runs `check` in the viewer it shows, then closes it.
  void details(int64_t resource, std::function<void()> check) {
    ASSERT_TRUE(console->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(resource))));
    bool shown = false;
    uitest::whenModal([&](QWidget* modal) {
      viewer = qobject_cast<TF_ConsoleIntegracaoDetalheLog*>(modal);
      if (!viewer) {
        ADD_FAILURE() << "the modal window is not the log viewer";
        modal->close();
        return;
      }
      shown = true;
      check();
      viewer->B_Sair->click();
    });
    console->B_Detalhe->click();
    viewer = nullptr;  // freed by the console
    EXPECT_TRUE(shown);
  }

  TF_ConsoleIntegracao* console = nullptr;
};

TEST_F(ConsoleDetailsTest, DetailsOpensTheViewerOnTheCurrentResourcesLogForToday) {
  details(EscalaAbate, [this] {
    EXPECT_EQ(viewer->windowTitle().toStdString(), "Console de Integração - LOG");
    EXPECT_EQ(viewer->Q_Log.paramByName("id_integracao_recurso").asInteger(), EscalaAbate);
    // The demo's two schedules of today, the refused one still in error.
    ASSERT_EQ(model().entryCount(), 2);
    EXPECT_EQ(model().entryText(0, column("SITUACAO")).toStdString(), "Falha na Execução");
    EXPECT_EQ(background(model().entryIndex(0, column("SITUACAO"))), corErro());
    EXPECT_EQ(model().entryText(1, column("SITUACAO")).toStdString(), "Executada");
    // This resource's entries do not use the company column. The next test expects the same column
    // to be visible for Produtos.
    EXPECT_FALSE(viewer->grid_log->isEntryColumnVisible(column("CODIGO_EMPRESA")));
    EXPECT_NE(viewer->clienteApi(), nullptr);
    uitest::saveScreenshot(viewer, QStringLiteral("detalhelog_escala_abate"));
  });
}

TEST_F(ConsoleDetailsTest, DetailsOfAResourceWithItemsShowsTheItemLevel) {
  details(Produtos, [this] {
    // The log lines with items are older than today, so the period is set to a custom one starting
    // on 25 April. The new date takes effect with the click on B_Localiza.
    period(console::ConsoleIntegracaoDetalheLogPeriodos::Personalizado);
    viewer->edtDataInicial->setValue(at(2024, 4, 25));
    viewer->B_Localiza->click();
    EXPECT_TRUE(viewer->grid_log->itemLevelVisible());
    EXPECT_TRUE(viewer->grid_log->isEntryColumnVisible(column("CODIGO_EMPRESA")));
    // The end of a query, used both for counting entries and inside the subquery for items, so
    // both counts cover the same lines. From here on the name hides the fixture's period function
    // called above.
    const std::string period =
        " FROM KOVRA_MAT.INTEGRACAO_LOG L WHERE L.ID_INTEGRACAO_RECURSO = 5 AND L.DATA_CRIACAO_LOG >= "
        "TO_DATE('25/04/2024', 'DD/MM/YYYY')";
    const std::string items =
        " FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM I WHERE I.ID_INTEGRACAO_LOG IN (SELECT L.ID_INTEGRACAO_LOG" +
        period + ")";
    ASSERT_EQ(model().entryCount(), scalar("SELECT COUNT(*)" + period).toInt());
    int withItems = 0, itemsInError = 0;
    // Counts what the viewer's model holds, to be compared with counts made directly in the
    // database.
    for (int e = 0; e < model().entryCount(); ++e) {
      if (model().itemCount(e) > 0) ++withItems;
      for (int i = 0; i < model().itemCount(e); ++i)
        if (model().itemText(
                e, i, viewer->grid_log->itemColumnByField(QStringLiteral("RESOLVE_INTEGRACAO"))) ==
            "1")
          ++itemsInError;
    }
    // DISTINCT because the loop counts entries and not items: an entry with three items adds one
    // to withItems.
    EXPECT_EQ(withItems, scalar("SELECT COUNT(DISTINCT I.ID_INTEGRACAO_LOG)" + items).toInt());
    EXPECT_EQ(itemsInError,
              scalar("SELECT COUNT(*)" + items + " AND I.RESOLVE_INTEGRACAO = 1").toInt());
    // Without this the comparison above would also pass with zero on both sides.
    EXPECT_GT(itemsInError, 0);  // the demo has an item still in error
    // Opens the item level of the entries so that the screenshot shows it.
    viewer->grid_log->expandAll();
    uitest::saveScreenshot(viewer, QStringLiteral("detalhelog_produtos"));
  });
}

}  // namespace

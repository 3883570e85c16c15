// The console reads its list again by itself (its timer), keeping the current resource, and
// never while the resource editor is open. On both backends.

#include "ConsoleFixture.h"

#include <QTimer>

namespace consoletest {
namespace {

class ConsoleRefreshTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    startAs("DEMO");
  }
  // What a run of the resource's job leaves in the catalogue.
  void jobRan(int64_t resource, const std::string& message) {
    stand->exec("UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET ULTIMA_MENSAGEM = '" + message +
                "' WHERE ID_INTEGRACAO_RECURSO = " + std::to_string(resource));
  }
  std::string messageShown(int64_t resource) {
    for (int r = 0; r < rows(); ++r)
      if (console->MainTable
              .valueAt(r, console->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").index())
              .toInt() == resource)
        return cell(r, "ULTIMA_MENSAGEM");
    return "(not listed)";
  }
};

TEST_F(ConsoleRefreshTest, TheTimerReadsTheListAgainAndKeepsTheCurrentResource) {
  openConsole();
  // Without the library's settings (no data module, as here) the console does not refresh alone.
  EXPECT_FALSE(console->tmAtualizar->isActive());
  select(Clientes);
  jobRan(Pedidos, "novo resultado do job");
  EXPECT_NE(messageShown(Pedidos), "novo resultado do job");

  EXPECT_TRUE(console->tmAtualizarTimer());
  EXPECT_EQ(messageShown(Pedidos), "novo resultado do job");
  EXPECT_EQ(currentResource(), Clientes);
}

TEST_F(ConsoleRefreshTest, NothingIsReadWhileTheEditorIsOpen) {
  openConsole();
  select(Pedidos);
  jobRan(Pedidos, "resultado durante a edição");
  bool leu = true;
  std::string naEdicao;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    leu = console->tmAtualizarTimer();
    naEdicao = messageShown(Pedidos);
    discardAndClose(e);
  });
  console->B_Altera->click();
  EXPECT_FALSE(leu);
  EXPECT_NE(naEdicao, "resultado durante a edição");
}

}  // namespace
}  // namespace consoletest

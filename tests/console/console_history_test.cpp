// Who did what: the console's save, delete, run now, start job and initial load written into the
// history of their resource with the database user and the server's time.

#include "ConsoleFixture.h"

#include "console/ConsoleIntegracaoDetalhe.h"
#include "console/historico/HistoricoRecurso.h"
#include "ui/DBControls.h"

using namespace consoletest;
using console::HistoricoRecurso;

namespace {

// Signs in as the administrator and opens the console before each case, so a case only has to
// select a resource and click.
class HistoryTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    startAs(DemoData::kAdminUser);
    openConsole();
  }
  // "ACAO DETALHE" of the resource's lines, newest first.
  std::vector<std::string> lines(int64_t resource) {
    std::vector<std::string> out;
    // Read through the stand's own session, not through the console. The two checks inside the
    // loop do not stop it, so each call also verifies the user and time of each line it returns.
    for (const auto& a : HistoricoRecurso::ler(stand->session(), resource)) {
      EXPECT_EQ(a.usuario, "DEMO");
      EXPECT_EQ(a.quando->days(), kServerNow);
      out.push_back(a.acao + " " + a.detalhe);
    }
    return out;
  }
};

TEST_F(HistoryTest, ASaveListsTheChangedFieldsAndAnUnchangedSaveNothing) {
  select(Pedidos);
  // The steps are handed over before the click on B_Altera, because they have to run while that
  // click has the editor open.
  inEditor([&](console::TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Recurso, "Pedidos de venda");
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_EQ(lines(Pedidos),
            (std::vector<std::string>{"SALVAR NOME_RECURSO: Pedidos -> Pedidos de venda"}));

  select(Pedidos);
  inEditor([&](console::TF_ConsoleIntegracaoDetalhe& e) { e.B_Grava->click(); });
  console->B_Altera->click();
  EXPECT_EQ(lines(Pedidos).size(), 1u);
}

TEST_F(HistoryTest, RunsAreWrittenWithTheirOutcome) {
  select(Estoque);
  console->B_Executar->click();
  select(Faturamento);  // its procedure always fails
  console->B_IniciarJob->click();
  EXPECT_EQ(lines(Estoque), (std::vector<std::string>{"EXECUTAR concluída"}));
  const std::vector<std::string> faturamento = lines(Faturamento);
  ASSERT_EQ(faturamento.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test that leaves the rest
  // of the error text open.
  EXPECT_EQ(faturamento[0].rfind("INICIAR_JOB falhou: ORA-", 0), 0u) << faturamento[0];
}

TEST_F(HistoryTest, ADeleteIsWrittenOnlyWhenTheResourceIsGone) {
  stand->exec(
      "insert into KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
      "FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA) values (60, 3, 'Temporario', 'P', 'D', "
      "'KOVRA_MAT.PKG_BOLETO.TEMPORARIO', 0)");
  // The row was inserted behind the console's back, so the list must be read again before it can
  // be selected.
  console->B_Localiza->click();
  select(60);
  // The answer is set before the click, because the question is asked while the click is being
  // handled.
  ui::Dialogs::setNextAnswer(ui::ModalResult::No);
  console->B_Exclui->click();
  EXPECT_TRUE(lines(60).empty());
  select(60);
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  console->B_Exclui->click();
  // The line is still readable under the id of the deleted resource, and its detail is the name
  // the resource had.
  EXPECT_EQ(lines(60), (std::vector<std::string>{"EXCLUIR Temporario"}));
}

}  // namespace

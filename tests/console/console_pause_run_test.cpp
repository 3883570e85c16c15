// "Iniciar Job" and "Carga Inicial" on a paused resource say who paused it, when and why, and
// change nothing: the job stays stopped and nothing runs. On both backends.

#include "ConsoleFixture.h"

#include "console/pausa/PausaRecurso.h"

namespace consoletest {
namespace {

class ConsolePauseRunTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    startAs("DEMO");
    stand->setFixedNow(db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0}));
    console::PausaRecurso::pausar(stand->session(), Clientes, "troca do servidor");
    openConsole();
    select(Clientes);
  }
};

TEST_F(ConsolePauseRunTest, StartingThePausedJobOrItsInitialLoadIsRefusedWithThePause) {
  const std::optional<JobRow> antes = job(23);
  ASSERT_TRUE(antes);
  ASSERT_EQ(antes->broken, "Y");
  const int64_t historico =
      scalar("select count(*) from KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO").toInt();
  for (ui::SpeedButton* botao : {console->B_IniciarJob, console->B_CargaInicial}) {
    SCOPED_TRACE(botao->objectName().toStdString());
    ui::Dialogs::clearShown();
    ASSERT_TRUE(botao->isEnabled());
    botao->click();
    const auto info = shown(ui::MessageIcon::Information);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0],
              "Pausado por DEMO em 15/05/2024 10:30:00: troca do servidor.\n"
              "O job fica parado até o recurso ser retomado: nada foi executado.");
    const std::optional<JobRow> depois = job(23);
    ASSERT_TRUE(depois);
    EXPECT_EQ(depois->broken, "Y");
    EXPECT_EQ(depois->nextDate, antes->nextDate);
  }
  EXPECT_EQ(scalar("select count(*) from KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO").toInt(),
            historico);
}

}  // namespace
}  // namespace consoletest

// The resource editor's frequency typed as the plant writes numbers: a point groups thousands
// ("1.440" is a day of minutes, not 1.44), a comma starts the decimals, and a text outside that
// grammar stops the save with a warning box, every time it is tried, with the person left on the
// field.

#include "ConsoleFixture.h"

#include "forms/PesquisaGlobal2.h"
#include "ui/DBControls.h"

using namespace consoletest;

namespace {

class FrequenciaDigitadaTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ui::LibraryApplication::instance().createForm(forms::F_PesquisaGlobal2);
    startAs(DemoData::kAdminUser);
    openConsole();
    select(Pedidos);
  }
};

struct Typed {
  const char* text;
  double saved;
};

class FrequenciaAceita : public FrequenciaDigitadaTest,
                         public ::testing::WithParamInterface<Typed> {};

}  // namespace

TEST_P(FrequenciaAceita, IsSavedAsTheNumberThePlantMeans) {
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, GetParam().text);
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_DOUBLE_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Typed, FrequenciaAceita,
                         ::testing::Values(Typed{"1.440", 1440}, Typed{"1.234,5", 1234.5},
                                           Typed{"2,5", 2.5}));

class FrequenciaRecusada : public FrequenciaDigitadaTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(FrequenciaRecusada, StopsEverySaveWithABoxAndKeepsTheField) {
  const double before = resourceValue(Pedidos, "FREQUENCIA").toDouble();
  std::vector<std::string> afterButton, afterShortcut;
  bool stayed = false, focused = false;
  QString kept;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, GetParam());
    e.B_Grava->click();
    afterButton = shown(ui::MessageIcon::Warning);
    // The second try, from the keyboard, says it again.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &e, Qt::Key_S, Qt::ControlModifier);
    afterShortcut = shown(ui::MessageIcon::Warning);
    stayed = e.isVisible();
    focused = QApplication::focusWidget() == e.DBE_Frequencia;
    kept = e.DBE_Frequencia->text();
    e.B_Sair->click();  // nothing else changed: no question
  });
  console->B_Altera->click();
  const std::string message = "Número inválido. Digite, por exemplo, 7,5.";
  EXPECT_EQ(afterButton, std::vector<std::string>{message});
  EXPECT_EQ(afterShortcut, (std::vector<std::string>{message, message}));
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_EQ(kept.toStdString(), GetParam());  // kept for the person to correct
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), before);
}

INSTANTIATE_TEST_SUITE_P(Typed, FrequenciaRecusada, ::testing::Values("2.5", "1.44", "1,2,3"));

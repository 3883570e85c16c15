// The resource editor's frequency typed outside the plant's grammar of numbers ("2.5": a point
// only groups thousands) stops the save with a warning box, every time it is tried, with the
// person left on the field to correct it.

#include "EditorInputFixture.h"

using namespace consoletest;

namespace {

class FrequenciaRecusada : public EditorInputTest,
                           public ::testing::WithParamInterface<const char*> {};

}  // namespace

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

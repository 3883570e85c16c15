// The resource editor in the plant's conventions: the frequency typed with a decimal comma (a
// point groups thousands) is saved and shown with the comma, a text that is no number stops the
// save with a box but does not keep the user in the window, and a time-interval resource needs a
// frequency above 0.

#include "EditorInputFixture.h"

using namespace consoletest;

struct FrequencyText {
  const char* typed;
  double saved;
  const char* shown;
};

class FrequencyTexts : public EditorInputTest,
                       public ::testing::WithParamInterface<FrequencyText> {};

TEST_P(FrequencyTexts, AreSavedAndShownWithTheDecimalComma) {
  QString editorText;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, GetParam().typed);
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_DOUBLE_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), GetParam().saved);
  EXPECT_EQ(listedFrequency().toStdString(), GetParam().shown);
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    editorText = e.DBE_Frequencia->text();
    e.B_Sair->click();
  });
  console->B_Altera->click();
  EXPECT_EQ(editorText.toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Typed, FrequencyTexts,
                         ::testing::Values(FrequencyText{"2,5", 2.5, "2,5"},
                                           FrequencyText{"1.440", 1440, "1440"},
                                           FrequencyText{"1.234,5", 1234.5, "1234,5"},
                                           FrequencyText{" 30 ", 30, "30"}));

TEST_F(EditorInputTest, ATextThatIsNoNumberIsRefusedOnTheFieldAndSairStillLeaves) {
  const double before = resourceValue(Pedidos, "FREQUENCIA").toDouble();
  QString message;
  bool stayed = false;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, "dois");
    e.B_Grava->click();
    stayed = e.isVisible();
    message = e.DBE_Frequencia->fieldMessage();
    e.B_Sair->click();  // nothing else changed: no question
  });
  console->B_Altera->click();
  EXPECT_TRUE(stayed);
  EXPECT_EQ(message, "Número inválido. Digite, por exemplo, 7,5.");
  // The save said why it stopped; leaving asked nothing.
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(shown(ui::MessageIcon::Warning),
            std::vector<std::string>{"Número inválido. Digite, por exemplo, 7,5."});
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), before);
  EXPECT_EQ(console->editor(), nullptr);  // the editor is gone
}

TEST_F(EditorInputTest, WithAnotherChangeSairAsksTheQuestionAndSavesWithoutTheUnreadableText) {
  const double before = resourceValue(Pedidos, "FREQUENCIA").toDouble();
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    e.cxGravarLogSubItem->click();
    type(e.DBE_Frequencia, "x1");
    ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
    e.B_Sair->click();
  });
  console->B_Altera->click();
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].buttons, ui::MessageButtons::YesNoCancel);
  EXPECT_EQ(resourceValue(Pedidos, "GRAVAR_LOG_SUBITEM").toInt(), 1);
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), before);
}

class ZeroFrequency : public EditorInputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZeroFrequency, CannotBeSavedForATimeInterval) {
  const double before = resourceValue(Pedidos, "FREQUENCIA").toDouble();
  bool stayed = false;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, GetParam());
    e.B_Grava->click();
    stayed = e.isVisible();
    discardAndClose(e);
  });
  console->B_Altera->click();
  EXPECT_TRUE(stayed);
  ASSERT_FALSE(ui::Dialogs::shown().empty());
  EXPECT_EQ(
      ui::Dialogs::shown()[0].text.toStdString(),
      "A frequência deve ser maior que zero para o método Intervalo de Tempo (minutos entre as execuções).");
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), before);
  ASSERT_TRUE(job(21).has_value());  // the resource's job is left as it was
}

INSTANTIATE_TEST_SUITE_P(Typed, ZeroFrequency, ::testing::Values("0", "-5", "0,0"));

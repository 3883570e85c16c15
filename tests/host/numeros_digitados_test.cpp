// A number typed in the host's own windows follows the plant's grammar, as in the library's: in
// the lot editor a weighing of "133.4" (a point only groups thousands) stops Ctrl+S with a warning
// box and leaves the person on the weight, and "1.234,5" is saved as 1234.5.

#include "HostWindowsFixture.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "windows/LoteEditor.h"

#include <QApplication>
#include <QTest>

using hosttest::HostWindowsFixture;
using hosttest::whenWindow;
using hostwin::PlantTableId;

class NumerosDigitadosTest : public HostWindowsFixture {};

TEST_F(NumerosDigitadosTest, AWeightIsTypedInThePlantsGrammar) {
  auto browse = openBrowse(PlantTableId::Lotes);
  ASSERT_TRUE(browse->MainTable.locate("ID_LOTE_ABATE", db::Variant(int64_t(4001))));
  std::vector<ui::ShownMessage> refused;
  bool stayed = false, onTheWeight = false;
  whenWindow("F_LoteAbateDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::LoteEditor*>(modal);
    editor->grd_Pesagens->setFocus();
    editor->Adiciona1->trigger();
    editor->Q_Pesagens.fieldByName("CARCACA1").setAsInteger(91);
    ui::DBEdit* peso = editor->weighingEdit("PESO1");
    peso->setFocus();
    peso->selectAll();
    QTest::keyClicks(peso, "133.4");
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier, editor);
    refused = ui::Dialogs::shown();
    stayed = editor->isVisible();
    onTheWeight = QApplication::focusWidget() == peso;

    peso->selectAll();
    QTest::keyClicks(peso, "1.234,5");
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier, editor);
  });
  browse->B_Altera->click();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].icon, ui::MessageIcon::Warning);
  EXPECT_EQ(refused[0].text, "Número inválido. Digite, por exemplo, 7,5.");
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(onTheWeight);
  EXPECT_DOUBLE_EQ(
      scalar("SELECT PESO1 FROM KOVRA_PEC.CARCACA_PESAGEM WHERE CARCACA1 = 91").toDouble(), 1234.5);
}

// The filter builder from the keyboard: Enter moves to the next control through the rows as they
// are seen, Campo picks a field by the grid's title and keeps its name, a refused criterion keeps
// the dialog open on its marked row with every row as typed, and a number is typed as in every
// window ("1.440" is 1440).

#include "FiltroFixture.h"

#include <QApplication>
#include <QTest>

using namespace filtrotest;
using reporttest::shownTexts;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

void pressEnter() { QTest::keyClick(focused(), Qt::Key_Return); }

// Keys reach the dialog only while it is the active window.
void activate(TF_FiltroGlobal2* d) {
  QApplication::setActiveWindow(d);
  ASSERT_TRUE(QTest::qWaitForWindowActive(d, 2000));
}

}  // namespace

TEST_F(FiltroDialogTest, EnterMovesOnSoTheValueIsNotTypedIntoTheField) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    activate(d);
    d->nbInsert->click();
    const FiltroCtrlGrid::RowControls& r = d->DBCtrlGrid1->row(0);
    ASSERT_EQ(focused(), r.DBComboBox1);
    QTest::keyClicks(focused(), "Nome");  // the title the grid shows
    pressEnter();
    EXPECT_EQ(focused(), r.DBComboBox2);
    pressEnter();
    ASSERT_EQ(focused(), r.DBEdit1);
    QTest::keyClicks(focused(), "Picanha");
    EXPECT_EQ(r.DBComboBox1->currentText(), "Nome");
    d->B_OK->click();
  }));
  EXPECT_TRUE(shownTexts(ui::MessageIcon::Error).empty());
  EXPECT_EQ(names(), std::vector<std::string>{"Picanha"});
  ASSERT_EQ(window->Q_Criterio_Filtro2.rowCount(), 1);
  EXPECT_EQ(window->Q_Criterio_Filtro2.rows()[0],
            (forms::CriterioRow{"E", "NOME", "IGUAL", "Picanha", ""}));

  // The remembered field shows under its title again.
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    EXPECT_EQ(d->DBCtrlGrid1->row(0).DBComboBox1->currentText(), "Nome");
    QStringList offered;
    for (int i = 0; i < d->DBCtrlGrid1->row(0).DBComboBox1->count(); ++i)
      offered << d->DBCtrlGrid1->row(0).DBComboBox1->itemText(i);
    // Fields the grid does not show keep their names.
    EXPECT_EQ(offered, (QStringList{"Código", "Nome", "PRECO", "ATIVO", "VALIDADE"}));
    d->B_Cancela->click();
  }));
}

TEST_F(FiltroDialogTest, EnterGoesThroughTheRowsInTheOrderTheyAreSeen) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    activate(d);
    d->nbInsert->click();
    d->nbInsert->click();  // a new row before the first: created last, seen first
    ASSERT_EQ(focused(), d->DBCtrlGrid1->row(0).DBComboBox1);
    for (int i = 0; i < 3; ++i) pressEnter();
    EXPECT_EQ(focused(), d->DBCtrlGrid1->row(0).DBEdit2);
    pressEnter();
    EXPECT_EQ(focused(), d->DBCtrlGrid1->row(1).DBComboBox3);
    d->B_Cancela->click();
  }));
}

TEST_F(FiltroDialogTest, ARefusedCriterionKeepsTheDialogOpenOnItsRow) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    d->nbInsert->click();
    fillRow(d, 0, {"E", "NOME", "CONTENDO", "a", ""});
    fillRow(d, 1, {"E", "PRECO", "MENOR", "2.5", ""});  // a point never starts decimals
    d->B_OK->click();
    EXPECT_EQ(shownTexts(ui::MessageIcon::Error),
              std::vector<std::string>{"Erro no Critério de Seleção!"});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->DBCtrlGrid1->markedRow(), 1);
    EXPECT_EQ(d->DBCtrlGrid1->currentRow(), 1);
    EXPECT_EQ(d->DBCtrlGrid1->rows()[0], (forms::CriterioRow{"E", "NOME", "CONTENDO", "a", ""}));
    EXPECT_EQ(d->DBCtrlGrid1->rows()[1], (forms::CriterioRow{"E", "PRECO", "MENOR", "2.5", ""}));

    d->DBCtrlGrid1->row(1).DBEdit1->setText("1.000");  // one thousand
    d->B_OK->click();
  }));
  EXPECT_EQ(shownTexts(ui::MessageIcon::Error).size(), 1u);
  EXPECT_EQ(window->MainTable.sql()[5], "AND  \"PRECO\" < 1000");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Alcatra", "Picanha", "Fraldinha", "D'Avila Costela"}));
  EXPECT_EQ(window->Q_Criterio_Filtro2.rowCount(), 2);
}

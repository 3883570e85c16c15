// The filter builder driven from a real browse window's Filter button: new rows and their
// defaults, filtering twice, values that match literally, the messages for a bad date and for
// criteria the database refuses, parameters kept, cancelling, removing the filter, and the value
// edits following the operator.

#include "FiltroFixture.h"

#include <algorithm>

using namespace filtrotest;
using reporttest::shownTexts;

TEST_F(FiltroDialogTest, ANewRowTakesItsDefaultsAndFilteringAgainReplacesTheConditions) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    EXPECT_EQ(d->windowTitle(), "Filtro");
    EXPECT_EQ(d->DBCtrlGrid1->rowCount(), 0);
    d->nbInsert->click();
    const FiltroCtrlGrid::RowControls& r = d->DBCtrlGrid1->row(0);
    EXPECT_EQ(r.DBComboBox3->currentText(), "E");
    EXPECT_EQ(r.DBComboBox2->currentText(), "IGUAL");
    EXPECT_EQ(d->DBCtrlGrid1->fieldOf(0), "ID");        // the main query's first field ...
    EXPECT_EQ(r.DBComboBox1->currentText(), "Código");  // ... under the grid's title
    fillRow(d, 0, {"E", "NOME", "CONTENDO", "a", ""});
    d->B_OK->click();
  }));
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Alcatra", "Picanha", "Fraldinha", "D'Avila Costela"}));
  ASSERT_EQ(window->Q_Criterio_Filtro2.rowCount(), 1);

  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    ASSERT_EQ(d->DBCtrlGrid1->rowCount(), 1);  // starts from the remembered criteria
    EXPECT_EQ(d->DBCtrlGrid1->row(0).DBEdit1->text(), "a");
    d->nbInsert->click();
    fillRow(d, 0, {"E", "NOME", "FINALIZADO", "ha", ""});
    fillRow(d, 1, {"OU", "NOME", "IGUAL", "D'Avila Costela", ""});  // the quote matches literally
    uitest::saveScreenshot(d, "F_FiltroGlobal2");
    d->B_OK->click();
  }));
  EXPECT_EQ(names(), (std::vector<std::string>{"Picanha", "Fraldinha", "D'Avila Costela"}));
  EXPECT_EQ(lines("/* Clausula WHERE */"), 1);
  EXPECT_EQ(std::count(window->MainTable.sql().begin(), window->MainTable.sql().end(), "WHERE "),
            1);
  EXPECT_EQ(window->MainTable.sql().back(), "ORDER BY ID");
  EXPECT_EQ(window->Q_Criterio_Filtro2.rowCount(), 2);
}

TEST_F(FiltroDialogTest, AnInvalidDateIsReportedAndChangesNothing) {
  open();
  const auto before = window->MainTable.sql();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    fillRow(d, 0, {"E", "VALIDADE", "INICIADO", "01/01/2024", ""});
    d->B_OK->click();
    EXPECT_TRUE(d->isVisible());  // the row stays to be corrected
    EXPECT_EQ(d->DBCtrlGrid1->markedRow(), 0);
    d->B_Cancela->click();
  }));
  EXPECT_EQ(shownTexts(ui::MessageIcon::Error),
            std::vector<std::string>{"Data Inválida!\n\rFormato válido : DD/MM/AAAA"});
  EXPECT_EQ(window->MainTable.sql(), before);
  EXPECT_EQ(window->Q_Criterio_Filtro2.rowCount(), 0);  // not copied back
  EXPECT_EQ(window->MainTable.recordCount(), 5);
}

TEST_F(FiltroDialogTest, CriteriaTheDatabaseOrTheFieldRefusesAreReported) {
  // A statement with a condition of its own outside the markers cannot take a WHERE block.
  open({"SELECT ID, NOME, PRECO, ATIVO, VALIDADE FROM KOVRA_MAT.PRODUTO WHERE ATIVO = 1"});
  const auto before = window->MainTable.sql();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    fillRow(d, 0, {"E", "NOME", "IGUAL", "Picanha", ""});
    d->B_OK->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->DBCtrlGrid1->markedRow(), -1);  // the statement itself, not a row, is refused
    d->B_Cancela->click();
  }));
  // A value that is not a number for a number field.
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    fillRow(d, 0, {"E", "PRECO", "IGUAL", "10 OR 1=1", ""});
    d->B_OK->click();
    EXPECT_EQ(d->DBCtrlGrid1->markedRow(), 0);
    d->B_Cancela->click();
  }));
  EXPECT_EQ(
      shownTexts(ui::MessageIcon::Error),
      (std::vector<std::string>{"Erro no Critério de Seleção!", "Erro no Critério de Seleção!"}));
  EXPECT_EQ(window->MainTable.sql(), before);
  EXPECT_EQ(window->MainTable.recordCount(), 3);
}

TEST_F(FiltroDialogTest, TheMainQueryKeepsItsParameterValues) {
  // The parameterised condition sits inside a subquery, so the filter's WHERE belongs to the outer
  // SELECT and the two do not collide.
  open(
      {"SELECT * FROM (SELECT ID, NOME, PRECO, ATIVO, VALIDADE FROM KOVRA_MAT.PRODUTO WHERE ATIVO = :ativo) T",
       "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY ID"});
  // The query is reopened around the parameter change so that the rows reflect the new value
  // before filtering starts.
  window->MainTable.close();
  window->MainTable.paramByName("ativo").setAsInteger(0);
  window->MainTable.open();
  ASSERT_EQ(names(), (std::vector<std::string>{"Fraldinha", "Acém"}));
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    fillRow(d, 0, {"E", "PRECO", "MAIOR", "40", ""});
    d->B_OK->click();
  }));
  // Of the two inactive products only Acém costs more than 40. An active product here would mean
  // the parameter had been lost when the statement was replaced.
  EXPECT_EQ(names(), std::vector<std::string>{"Acém"});
  EXPECT_EQ(window->MainTable.paramByName("ativo").value(), db::Variant(int64_t(0)));
}

TEST_F(FiltroDialogTest, CancellingKeepsEverythingAndNoCriteriaRemoveTheFilter) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    // DENTRO takes a comma-separated list in the first value: "1,3" selects IDs 1 and 3, Alcatra
    // and Fraldinha.
    fillRow(d, 0, {"E", "ID", "DENTRO", "1,3", ""});
    d->B_OK->click();
  }));
  ASSERT_EQ(names(), (std::vector<std::string>{"Alcatra", "Fraldinha"}));
  const auto filtered = window->MainTable.sql();

  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    fillRow(d, 0, {"E", "ID", "IGUAL", "5", ""});
    d->B_Cancela->click();
  }));
  EXPECT_EQ(window->MainTable.sql(), filtered);
  // The edit to IGUAL 5 was made in the dialog and then cancelled, so the window must still
  // remember the list.
  EXPECT_EQ(window->Q_Criterio_Filtro2.rows()[0].VALOR1, "1,3");

  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbDelete->click();  // no question asked
    EXPECT_EQ(d->DBCtrlGrid1->rowCount(), 0);
    d->B_OK->click();
  }));
  // Element 2, the WHERE marker, is missing on purpose: confirming without criteria removes the
  // marker together with the conditions, while the ORDER BY marker stays. The statement is
  // therefore not identical to the one the window started with.
  const std::vector<std::string> unfiltered = {kMarked[0], kMarked[1], kMarked[3], kMarked[4]};
  EXPECT_EQ(window->MainTable.sql(), unfiltered);
  EXPECT_EQ(window->MainTable.recordCount(), 5);
  EXPECT_EQ(window->Q_Criterio_Filtro2.rowCount(), 0);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(FiltroDialogTest, TheValueEditsFollowTheOperator) {
  open();
  ASSERT_TRUE(filter([](TF_FiltroGlobal2* d) {
    d->nbInsert->click();
    const FiltroCtrlGrid::RowControls& r = d->DBCtrlGrid1->row(0);
    EXPECT_FALSE(r.DBEdit1->isReadOnly());
    EXPECT_TRUE(r.DBEdit2->isReadOnly());  // only "ENTRE" takes a second value
    fillRow(d, 0, {"E", "PRECO", "ENTRE", "10", "30"});
    EXPECT_FALSE(r.DBEdit2->isReadOnly());

    // Leaving ENTRE clears and locks only the second value, so the 10 survives. NULO then clears
    // and locks the first one too, since it compares with nothing.
    r.DBComboBox2->setCurrentText("MAIOR");
    EXPECT_EQ(r.DBEdit1->text(), "10");
    EXPECT_EQ(r.DBEdit2->text(), "");
    EXPECT_TRUE(r.DBEdit2->isReadOnly());

    r.DBComboBox2->setCurrentText("NULO");
    EXPECT_EQ(r.DBEdit1->text(), "");
    EXPECT_TRUE(r.DBEdit1->isReadOnly());
    EXPECT_EQ(r.DBEdit1->cursor().shape(), Qt::ForbiddenCursor);
    d->B_OK->click();
  }));
  // An empty result is a valid outcome: the filter is applied and its criterion remembered, unlike
  // a refused one.
  EXPECT_TRUE(window->MainTable.isEmpty());  // no product without a price
  EXPECT_EQ(window->Q_Criterio_Filtro2.rows()[0].OPERADOR, "NULO");
}

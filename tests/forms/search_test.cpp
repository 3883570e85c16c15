// The three search dialogs driven through their controls and keys: what a search lists for each
// operator and case mode, the statement after searches and title clicks, typed quotes, the
// values returned, and each variant's own rules.

#include "FormsFixture.h"

#include "forms/PesquisaGlobal.h"
#include "forms/PesquisaGlobal2.h"
#include "forms/PesquisaGlobal5.h"
#include "forms/StatementClauses.h"

#include "ui/DbGrid.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>

using forms::F_PesquisaGlobal;
using forms::F_PesquisaGlobal2;
using forms::F_PesquisaGlobal5;
using formstest::FormsFixture;

namespace {

// The aliases matter: the dialogs offer "Código" and "Produto" as search fields and quote them in
// the conditions they build. In the results the five products have the IDs 1 Alcatra, 2 Picanha, 3
// Fraldinha, 4 D'Avila Costela and 5 Acém.
const std::string kProdutoSql = "SELECT ID \"Código\", NOME \"Produto\" FROM KOVRA_MAT.PRODUTO";

// Reads the cells as the grid shows them, top to bottom, so comparing the result with a list
// checks the order of the rows as well as their content. Columns count from 0 here, while the
// field numbers given to Open count from 1: column 1 is field 2, the name.
std::vector<std::string> gridColumn(ui::DbGrid* grid, int column) {
  std::vector<std::string> cells;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    cells.push_back(grid->cellText(r, column).toStdString());
  return cells;
}

// Chooses a search field, an operator and a case mode, types the value and presses Enter in the
// search text, as a user does.
void search(forms::FieldSearchDialog* dialog, const QString& field, const QString& op,
            QRadioButton* mode, const QString& text) {
  dialog->ComboBox1->setCurrentText(field);
  dialog->ComboBox2->setCurrentText(op);
  mode->setChecked(true);
  // The key goes to the focused control, so the focus must be in the search text before Enter is
  // pressed. A successful search moves it to the grid, which is why each call sets it again.
  dialog->Word_Search->setFocus();
  dialog->Word_Search->setText(text);
  uitest::pressKey(Qt::Key_Return);
}

}  // namespace

// Creates the three dialogs for each test and frees them afterwards. Open blocks until its dialog
// closes, so a test first registers its actions with whenModalActive, then calls Open, and checks
// the values the actions copied out once Open has returned.
class SearchTest : public FormsFixture {
protected:
  void SetUp() override {
    FormsFixture::SetUp();
    auto& app = ui::LibraryApplication::instance();
    // createForm fills the global pointer it is given; the tests and their lambdas reach the
    // dialogs through these globals.
    app.createForm(F_PesquisaGlobal);
    app.createForm(F_PesquisaGlobal2);
    app.createForm(F_PesquisaGlobal5);
  }
  void TearDown() override {
    // The loop passes a copy of each pointer to freeForm, so the globals still hold the old
    // addresses afterwards and are cleared by hand below.
    for (ui::Form* w :
         {static_cast<ui::Form*>(F_PesquisaGlobal), static_cast<ui::Form*>(F_PesquisaGlobal2),
          static_cast<ui::Form*>(F_PesquisaGlobal5)})
      ui::LibraryApplication::freeForm(w);
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    // The base fixture is taken down last, the reverse of SetUp, so the forms are released while
    // it is still in place.
    FormsFixture::TearDown();
  }
};

// --- Variant 2: what a search finds --------------------------------------------------------------

struct SearchCase {
  // Becomes the last part of the test's name, so it must be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  const char* op;
  int mode;  // 0 upper case, 1 lower case, 2 as typed
  // Typed as it stands, with any spaces and quotes; trimming and change of case are left to the
  // dialog.
  const char* text;
  // The names in the order the grid lists them; empty when the search should find nothing.
  std::vector<std::string> found;
};

class SearchByOperator : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

// One search per case in a freshly opened dialog. What the test needs is copied out while the
// dialog is up, then Esc closes it, so Open must return null whatever the search found.
TEST_P(SearchByOperator, ListsTheMatchingRows) {
  const SearchCase& c = GetParam();
  std::vector<std::string> found;
  std::string condition;
  QWidget* focusAfterSearch = nullptr;
  formstest::whenModalActive([&](QWidget*) {
    // Indexed by SearchCase::mode, so the order of the buttons must follow the numbers given
    // there.
    QRadioButton* modes[] = {F_PesquisaGlobal2->RadioMaiuscula, F_PesquisaGlobal2->RadioMinuscula,
                             F_PesquisaGlobal2->RadioIdentico};
    search(F_PesquisaGlobal2, "Produto", c.op, modes[c.mode], c.text);
    focusAfterSearch = QApplication::focusWidget();
    found = gridColumn(F_PesquisaGlobal2->DBGrid1, 1);
    condition = F_PesquisaGlobal2->Query.sql().at(4);
    uitest::pressKey(Qt::Key_Escape);
  });
  const db::Variant result = F_PesquisaGlobal2->Open(kProdutoSql, 1, 2, 1, forms::pgWordSearch);
  EXPECT_TRUE(result.isNull());
  EXPECT_EQ(found, c.found) << condition;
  EXPECT_EQ(focusAfterSearch, F_PesquisaGlobal2->DBGrid1);  // Enter searches and moves to the grid
  EXPECT_TRUE(formstest::shownTexts(ui::MessageIcon::Error).empty());
}

// Upper case mode compares both sides in capitals: "ca" becomes "CA" and is found in ALCATRA and
// PICANHA, and " a " loses its spaces and matches names starting with A. Lower case mode turns "A"
// into "a", which ends four of the five names. As typed, "picanha" does not equal "Picanha". A
// typed quote stays part of the text, so "d'avila" finds its row, while the text with OR is looked
// for literally and is in no name.
INSTANTIATE_TEST_SUITE_P(
    Operators, SearchByOperator,
    ::testing::Values(SearchCase{"ContendoUpper", "Contendo", 0, "ca", {"Alcatra", "Picanha"}},
                      SearchCase{"IniciadoAccented", "Iniciado", 0, "acé", {"Acém"}},
                      SearchCase{"IniciadoUpper", "Iniciado", 0, " a ", {"Alcatra", "Acém"}},
                      SearchCase{"FinalizadoLower",
                                 "Finalizado",
                                 1,
                                 "A",
                                 {"Alcatra", "Picanha", "Fraldinha", "D'Avila Costela"}},
                      SearchCase{"EqualExact", "=", 2, "Picanha", {"Picanha"}},
                      SearchCase{"EqualExactOtherCase", "=", 2, "picanha", {}},
                      SearchCase{"LessExact", "<", 2, "B", {"Alcatra", "Acém"}},
                      SearchCase{"DifferentUpper",
                                 "<>",
                                 0,
                                 "picanha",
                                 {"Alcatra", "Fraldinha", "D'Avila Costela", "Acém"}},
                      SearchCase{"QuoteIsLiteral", "Contendo", 0, "d'avila", {"D'Avila Costela"}},
                      SearchCase{"InjectionFindsNothing", "Contendo", 2, "x' OR '1'='1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Variant 2: statements, results, styles
// --------------------------------------------------------

TEST_F(SearchTest, SearchingTwiceAndATitleClickKeepOneConditionBetweenTheMarkers) {
  std::vector<std::string> sql;
  std::vector<std::string> names;
  formstest::whenModalActive([&](QWidget*) {
    // The first search leaves a condition for "x" in the statement. The second must replace it,
    // not add to it, and the title click must then put its ORDER BY after its own marker without
    // touching the condition.
    search(F_PesquisaGlobal2, "Produto", "Contendo", F_PesquisaGlobal2->RadioMaiuscula, "x");
    search(F_PesquisaGlobal2, "Produto", "Contendo", F_PesquisaGlobal2->RadioMaiuscula, "a");
    formstest::clickTitle(F_PesquisaGlobal2->DBGrid1, 1);
    sql = F_PesquisaGlobal2->Query.sql();
    names = gridColumn(F_PesquisaGlobal2->DBGrid1, 1);
    F_PesquisaGlobal2->B_Cancela->click();
  });
  F_PesquisaGlobal2->Open(kProdutoSql, 1, 2, 1, forms::pgWordSearch);
  // The whole statement is compared line by line, so a leftover condition, a doubled marker or a
  // second ORDER BY would fail here. The typed "a" appears as '%A%' because of the upper case
  // mode.
  EXPECT_EQ(sql,
            (std::vector<std::string>{"SELECT * FROM (", kProdutoSql, ")", "/* Clausula WHERE */",
                                      "WHERE UPPER(\"Produto\") LIKE '%A%'",
                                      "/* Clausula ORDER BY */", "ORDER BY \"Produto\""}));
  EXPECT_EQ(names, (std::vector<std::string>{"Acém", "Alcatra", "D'Avila Costela", "Fraldinha",
                                             "Picanha"}));
  EXPECT_FALSE(F_PesquisaGlobal2->Query.active());  // closed before Open returns
}

// Open's second argument picks the column whose value is returned: 1 gives the ID of the chosen
// row and 2 its name.
TEST_F(SearchTest, EnterInTheGridReturnsTheResultColumnOfTheChosenRow) {
  formstest::whenModalActive([&](QWidget*) {
    // "pic" leaves Picanha alone in the list and moves the focus to the grid, so the next Enter
    // confirms instead of searching again. The result is its ID, 2.
    search(F_PesquisaGlobal2, "Produto", "Iniciado", F_PesquisaGlobal2->RadioMaiuscula, "pic");
    uitest::pressKey(Qt::Key_Return);  // in the grid: OK
  });
  EXPECT_EQ(F_PesquisaGlobal2->Open(kProdutoSql, 1, 2, 2, forms::pgWordSearch).toInt(), 2);

  formstest::whenModalActive([&](QWidget*) {
    // Rows count from 0, so 3 is the fourth one, D'Avila Costela. This holds because the second
    // Open starts from the full list, without the "pic" condition of the first.
    F_PesquisaGlobal2->Query.moveTo(3);
    F_PesquisaGlobal2->B_OK->click();
  });
  EXPECT_EQ(F_PesquisaGlobal2->Open(kProdutoSql, 2, 2, 2, forms::pgWordSearch).toString(),
            "D'Avila Costela");
}

TEST_F(SearchTest, CancelCloseAndOkOnAnEmptyListReturnNull) {
  using Action = std::function<void()>;
  // Four ways to leave without a row. In the last one no product is called "Nenhum", so OK is
  // pressed on an empty list and has nothing to return.
  const Action actions[] = {
      [] { F_PesquisaGlobal2->B_Cancela->click(); },
      [] { uitest::pressKey(Qt::Key_Escape, Qt::NoModifier, F_PesquisaGlobal2); },
      [] { F_PesquisaGlobal2->close(); },
      [] {
        search(F_PesquisaGlobal2, "Produto", "=", F_PesquisaGlobal2->RadioIdentico, "Nenhum");
        F_PesquisaGlobal2->B_OK->click();
      },
  };
  for (const Action& act : actions) {
    // Capturing act by reference works because Open runs the action before it returns, within the
    // same turn of the loop.
    formstest::whenModalActive([&](QWidget*) { act(); });
    EXPECT_TRUE(F_PesquisaGlobal2->Open(kProdutoSql, 1, 2, 1, forms::pgWordSearch).isNull());
  }
}

TEST_F(SearchTest, DefaultsCountFromOneAndAPlainListHidesTheSearch) {
  QString field, op;
  // The starting values are the opposite of what is expected, so the checks fail if the actions in
  // the dialog do not run.
  bool panelShown = true, searchItem = true;
  int rowsAfterF3 = -1;
  formstest::whenModalActive([&](QWidget*) {
    field = F_PesquisaGlobal2->ComboBox1->currentText();
    op = F_PesquisaGlobal2->ComboBox2->currentText();
    panelShown = F_PesquisaGlobal2->Panel1->isVisible();
    searchItem = F_PesquisaGlobal2->Pesquisar1->isEnabled();
    F_PesquisaGlobal2->DBGrid1->setFocus();
    // F3 is the search key. In a plain list it must do nothing, which the unchanged count of five
    // rows shows.
    uitest::pressKey(Qt::Key_F3);
    rowsAfterF3 = F_PesquisaGlobal2->DBGrid1->model()->rowCount();
    F_PesquisaGlobal2->B_Cancela->click();
  });
  // Opened with pgSingle the dialog is a plain list: no search panel and a disabled search item,
  // even though a default field and operator are passed.
  F_PesquisaGlobal2->Open(kProdutoSql, 1, 1, 3, forms::pgSingle);
  EXPECT_FALSE(panelShown);
  EXPECT_FALSE(searchItem);
  EXPECT_EQ(rowsAfterF3, 5);

  formstest::whenModalActive([&](QWidget*) {
    field = F_PesquisaGlobal2->ComboBox1->currentText();
    op = F_PesquisaGlobal2->ComboBox2->currentText();
    panelShown = F_PesquisaGlobal2->Panel1->isVisible();
    F_PesquisaGlobal2->B_Cancela->click();
  });
  // The same arguments with pgWordSearch. Field 1 is "Código" and operator 3 is "Finalizado", the
  // third entry of this variant's list; counting from 0 would give "Produto" and "=".
  F_PesquisaGlobal2->Open(kProdutoSql, 1, 1, 3, forms::pgWordSearch);
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(field, "Código");
  EXPECT_EQ(op, "Finalizado");

  // Both variants offer the same nine operators, but the first three stand in a different order,
  // so a position in one list may mean another operator in the other: the first is Contendo here
  // and Iniciado in variant 5.
  QStringList ops2, ops5;
  for (int i = 0; i < F_PesquisaGlobal2->ComboBox2->count(); ++i)
    ops2 << F_PesquisaGlobal2->ComboBox2->itemText(i);
  for (int i = 0; i < F_PesquisaGlobal5->ComboBox2->count(); ++i)
    ops5 << F_PesquisaGlobal5->ComboBox2->itemText(i);
  EXPECT_EQ(ops2,
            (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
  EXPECT_EQ(ops5,
            (QStringList{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
}

// --- Variant 5
// -------------------------------------------------------------------------------------

TEST_F(SearchTest, Variant5OneMatchClosesWithItAndSeveralStayOnTheFirst) {
  bool localizaBeforeTyping = true, localizaAfterTyping = false;
  bool openAfterTwo = false;
  int currentAfterTwo = -1;
  std::vector<std::string> firstSql;
  formstest::whenModalActive([&](QWidget*) {
    // Read before any search, to show that the order passed to Open is in the first statement
    // already.
    firstSql = F_PesquisaGlobal5->Query.sql();
    localizaBeforeTyping = F_PesquisaGlobal5->B_Localiza()->isEnabled();
    // Moves off the first row beforehand, so that finding row 0 current after the search is the
    // work of the search and not just where the cursor had been.
    F_PesquisaGlobal5->Query.moveTo(4);
    // Two names start with A, Acém and Alcatra, so the dialog must stay open.
    search(F_PesquisaGlobal5, "Produto", "Iniciado", F_PesquisaGlobal5->RadioMaiuscula, "a");
    localizaAfterTyping = F_PesquisaGlobal5->B_Localiza()->isEnabled();
    openAfterTwo = F_PesquisaGlobal5->isVisible();
    currentAfterTwo = F_PesquisaGlobal5->Query.currentRow();
    // Field, operator and case mode stay as the last search set them, so "alc" is again a search
    // for names that start with it, and Alcatra is the single match.
    F_PesquisaGlobal5->Word_Search->setFocus();
    F_PesquisaGlobal5->Word_Search->setText("alc");
    uitest::pressKey(Qt::Key_F3);  // one row: the dialog closes with it
  });
  // No OK is pressed in this test: the value comes from the dialog closing itself on the single
  // match. The spaces around Produto must be trimmed before the name is quoted in the ORDER BY.
  const db::Variant result =
      F_PesquisaGlobal5->Open(kProdutoSql, 2, 2, 1, forms::pgWordSearch, " Produto ");
  EXPECT_EQ(firstSql.back(), "ORDER BY \"Produto\"");
  EXPECT_FALSE(localizaBeforeTyping);
  EXPECT_TRUE(localizaAfterTyping);
  EXPECT_TRUE(openAfterTwo);
  EXPECT_EQ(currentAfterTwo, 0);
  EXPECT_EQ(result.toString(), "Alcatra");
}

// The first column is given the alias ROWID to stand for a row identifier. It must stay in the
// query but be hidden in the grid and missing from the field list, which leaves NOME alone.
TEST_F(SearchTest, Variant5HidesRowidAndLeavesItOutOfTheSearchFields) {
  QStringList fields;
  std::vector<bool> visible;
  QWidget* focused = nullptr;
  formstest::whenModalActive([&](QWidget*) {
    // Taken before anything is clicked, to see where the dialog puts the focus when it opens.
    focused = QApplication::focusWidget();
    for (int i = 0; i < F_PesquisaGlobal5->ComboBox1->count(); ++i)
      fields << F_PesquisaGlobal5->ComboBox1->itemText(i);
    for (const auto& c : F_PesquisaGlobal5->DBGrid1->columns()) visible.push_back(c.visible);
    F_PesquisaGlobal5->B_Cancela->click();
  });
  F_PesquisaGlobal5->Open("SELECT ID ROWID, NOME FROM KOVRA_MAT.PRODUTO", 1, 2, 1,
                          forms::pgWordSearch);
  EXPECT_EQ(fields, QStringList{"NOME"});
  EXPECT_EQ(visible, (std::vector<bool>{false, true}));
  EXPECT_EQ(focused, F_PesquisaGlobal5->Word_Search);
}

// --- Variant 1
// -------------------------------------------------------------------------------------

TEST_F(SearchTest, Variant1BindsTheTypedWordByModeAndKeepsTheConfirmedRow) {
  // Unlike the other two variants, this one gets its statement and options set on the form, and
  // Open takes no arguments. The caller writes the condition with a :WordSearch parameter, and the
  // dialog supplies its value.
  F_PesquisaGlobal->Query.setSql(
      {"SELECT ID, NOME FROM KOVRA_MAT.PRODUTO", "WHERE UPPER(NOME) LIKE :WordSearch"});
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  std::vector<std::string> first, content, starts;
  formstest::whenModalActive([&](QWidget*) {
    // With nothing typed yet the condition must let every product through, hence the five rows
    // checked below.
    first = gridColumn(F_PesquisaGlobal->DBGrid1, 1);
    F_PesquisaGlobal->Word_Search->setText(" ca ");
    // The first mode matches anywhere in the name: " ca " is trimmed and finds Alcatra and
    // Picanha. RadioButton2 then switches to names that start with the word, so "a" finds Alcatra
    // and Acém but not Picanha.
    F_PesquisaGlobal->B_Pesquisa->click();
    content = gridColumn(F_PesquisaGlobal->DBGrid1, 1);
    F_PesquisaGlobal->RadioButton2->setChecked(true);
    F_PesquisaGlobal->Word_Search->setText("a");
    F_PesquisaGlobal->Word_Search->setFocus();
    uitest::pressKey(Qt::Key_Return);  // searches and moves to the grid
    starts = gridColumn(F_PesquisaGlobal->DBGrid1, 1);
    // Goes to Acém, the second of the two rows, so that the returned value differs from what the
    // first row would give.
    F_PesquisaGlobal->Query.last();
    uitest::pressKey(Qt::Key_Return);  // OK
  });
  EXPECT_EQ(F_PesquisaGlobal->Open().toString(), "Acém");
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(content, (std::vector<std::string>{"Alcatra", "Picanha"}));
  EXPECT_EQ(starts, (std::vector<std::string>{"Alcatra", "Acém"}));
  // GetResults counts columns from 1 and reads the confirmed row after the dialog has closed. The
  // statement has two columns, so 3 is past the end and gives null.
  EXPECT_EQ(F_PesquisaGlobal->GetResults(1).toInt(), 5);
  EXPECT_EQ(F_PesquisaGlobal->GetResults(2).toString(), "Acém");
  EXPECT_TRUE(F_PesquisaGlobal->GetResults(3).isNull());

  // A cancelled lookup keeps the last confirmed row.
  formstest::whenModalActive([&](QWidget*) { F_PesquisaGlobal->B_Cancela->click(); });
  EXPECT_TRUE(F_PesquisaGlobal->Open().isNull());
  EXPECT_EQ(F_PesquisaGlobal->GetResults(2).toString(), "Acém");
}

TEST_F(SearchTest, Variant1TitleClicksAlternateAndKeepTheCondition) {
  // The lower case "where" is kept as written in the statements compared below. The condition
  // drops Alcatra, whose ID is 1, and leaves four rows.
  F_PesquisaGlobal->Query.setSql({"SELECT ID, NOME FROM KOVRA_MAT.PRODUTO where ID > 1"});
  F_PesquisaGlobal->WordSearch = false;
  std::vector<std::vector<std::string>> orders;
  std::vector<std::string> statements;
  formstest::whenModalActive([&](QWidget*) {
    // Three clicks on the name give ascending, descending and ascending again. The click on the ID
    // then starts ascending, though the click before it was ascending too: the direction
    // alternates on one column and starts anew on another.
    for (int col : {1, 1, 1, 0}) {
      formstest::clickTitle(F_PesquisaGlobal->DBGrid1, col);
      orders.push_back(gridColumn(F_PesquisaGlobal->DBGrid1, 1));
      statements.push_back(F_PesquisaGlobal->Query.sqlText());
    }
    F_PesquisaGlobal->B_Cancela->click();
  });
  F_PesquisaGlobal->Open();
  const std::vector<std::string> ascending{"Acém", "D'Avila Costela", "Fraldinha", "Picanha"};
  const std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  ASSERT_EQ(orders.size(), 4u);
  EXPECT_EQ(orders[0], ascending);
  EXPECT_EQ(orders[1], descending);
  EXPECT_EQ(orders[2], ascending);
  EXPECT_EQ(orders[3],
            (std::vector<std::string>{"Picanha", "Fraldinha", "D'Avila Costela", "Acém"}));
  // The second click must replace the order of the first, so there is one "order by" after the
  // condition, followed by a comment that carries the direction.
  EXPECT_EQ(statements[1],
            "SELECT ID, NOME FROM KOVRA_MAT.PRODUTO where ID > 1 order by \"NOME\" DESC /* ORDER "
            "DESC */");
  EXPECT_EQ(
      statements[3],
      "SELECT ID, NOME FROM KOVRA_MAT.PRODUTO where ID > 1 order by \"ID\" ASC /* ORDER ASC */");
}

TEST_F(SearchTest, Variant1FailedReorderTellsTheUserAndRestoresTheStatement) {
  // Here the ORDER BY sits inside the subquery and the condition follows it. Ordering this
  // statement by a title click fails, which is the case the test needs.
  const std::vector<std::string> sql{
      "SELECT * FROM (SELECT ID, NOME FROM KOVRA_MAT.PRODUTO ORDER BY ID) T WHERE ID > 2"};
  F_PesquisaGlobal->Query.setSql(sql);
  F_PesquisaGlobal->WordSearch = false;
  std::vector<std::string> after;
  int rows = -1;
  formstest::whenModalActive([&](QWidget*) {
    formstest::clickTitle(F_PesquisaGlobal->DBGrid1, 1);
    after = F_PesquisaGlobal->Query.sql();
    // Three rows, IDs 3 to 5, show that the old statement was not just put back but is open again
    // in the grid.
    rows = F_PesquisaGlobal->DBGrid1->model()->rowCount();
    F_PesquisaGlobal->B_Cancela->click();
  });
  F_PesquisaGlobal->Open();
  EXPECT_EQ(formstest::shownTexts(ui::MessageIcon::Error),
            (std::vector<std::string>{"Erro no filtro!"}));
  EXPECT_EQ(after, sql);
  EXPECT_EQ(rows, 3);
}

// --- Screenshots
// -----------------------------------------------------------------------------------

TEST_F(SearchTest, Screenshots) {
  QStringList paths;
  formstest::whenModalActive([&](QWidget*) {
    search(F_PesquisaGlobal2, "Produto", "Contendo", F_PesquisaGlobal2->RadioMaiuscula, "a");
    paths << uitest::saveScreenshot(F_PesquisaGlobal2, "F_PesquisaGlobal2");
    F_PesquisaGlobal2->B_Cancela->click();
  });
  F_PesquisaGlobal2->Open(kProdutoSql, 1, 2, 1, forms::pgWordSearch);
  formstest::whenModalActive([&](QWidget*) {
    F_PesquisaGlobal5->Word_Search->setText("a");
    paths << uitest::saveScreenshot(F_PesquisaGlobal5, "F_PesquisaGlobal5");
    F_PesquisaGlobal5->B_Cancela->click();
  });
  F_PesquisaGlobal5->Open(kProdutoSql, 1, 2, 1, forms::pgWordSearch, "Produto");
  // The aliases give the grid its titles, but the condition has to use NOME, since a column alias
  // cannot be used in the WHERE of the same SELECT.
  F_PesquisaGlobal->Query.setSql({"SELECT ID \"Código\", NOME \"Produto\" FROM KOVRA_MAT.PRODUTO",
                                  "WHERE UPPER(NOME) LIKE :WordSearch"});
  F_PesquisaGlobal->WordSearch = true;
  formstest::whenModalActive([&](QWidget*) {
    paths << uitest::saveScreenshot(F_PesquisaGlobal, "F_PesquisaGlobal");
    F_PesquisaGlobal->B_Cancela->click();
  });
  F_PesquisaGlobal->Open();
  ASSERT_EQ(paths.size(), 3);
  for (const QString& p : paths) EXPECT_FALSE(QImage(p).isNull()) << p.toStdString();
}

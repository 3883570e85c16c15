// The grid and the data-aware controls over a real dataset of the stand-in: what they show, how
// they follow the dataset, and what they write into the current row.

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Form.h"
#include "ui/support/ModelCheck.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Binds a grid and five data-aware controls to one query, so that a change made through one can be
// read back through the others. The query's current row feeds the controls; clicks, check-box
// cells and typing move or edit that row in return. Text typed into a control stays pending until
// a post or the loss of focus writes it to the field. The fixture fills a three-row table, opens
// the query with cached updates once the window is bound, and watches the grid's model until the
// test ends.
class Window : public ui::Form {
public:
  Window() {
    auto* lay = new QVBoxLayout(this);
    grid = new ui::DbGrid("DBGrid1", this);
    nome = new ui::DBEdit("DBE_Nome", this);
    preco = new ui::DBEdit("DBE_Preco", this);
    tipo = new ui::DBComboBox("DBC_Tipo", this);
    ativo = new ui::DBCheckBox("DBC_Ativo", "Ativo", this);
    obs = new ui::DBMemo("DBM_Obs", this);
    // The list type is spelled out because the pointers have different classes and no common type
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{grid, nome, preco, tipo, ativo, obs})
      lay->addWidget(w);
    nome->setDataSource(&source);
    nome->setDataField("NOME");
    preco->setDataSource(&source);
    preco->setDataField("PRECO");
    tipo->setDataSource(&source);
    tipo->setDataField("TIPO");
    // The lists are matched by position: the first is shown, the second stored, so "Suíno" stands
    // for S.
    tipo->setItems({"Bovino", "Suíno"}, {"B", "S"});
    ativo->setDataSource(&source);
    ativo->setDataField("ATIVO");
    ativo->setValues("S", "N");
    obs->setDataSource(&source);
    obs->setDataField("OBS");
    grid->setDataSource(&source);
    // The tests address columns by the order they are added here: 0 is ID, 1 is NOME and 2 is
    // ATIVO.
    grid->addColumn({.caption = "Código", .fieldName = "ID", .width = 50});
    grid->addColumn({.caption = "Nome", .fieldName = "NOME", .width = 120});
    grid->addColumn({.caption = "Ativo",
                     .fieldName = "ATIVO",
                     .width = 40,
                     .checkBox = true,
                     .checkedValue = "S",
                     .uncheckedValue = "N"});
    setClientSize(500, 500);
  }
  // The query and source are members, destroyed before the base class deletes the child widgets.
  // Unbinding first keeps the widgets from holding on to a source that is already gone.
  ~Window() override { ui::unbindDataControls(this); }

  // The query is declared before the source that points to it, so it is built first and destroyed
  // last.
  db::Query query{"Data_Base"};
  db::DataSource source{&query};
  ui::DbGrid* grid;
  ui::DBEdit* nome;
  ui::DBEdit* preco;
  ui::DBComboBox* tipo;
  ui::DBCheckBox* ativo;
  ui::DBMemo* obs;
};

}  // namespace

class GridControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    ui::Dialogs::clearShown();
    db.host->executeNative(
        "CREATE TABLE KOVRA.PRODUTO (ID NUMBER, NOME VARCHAR2(40), PRECO NUMBER, TIPO VARCHAR2(1), "
        "ATIVO VARCHAR2(1), OBS CLOB)");
    // Each row covers a different case: the first has a memo text, the second an unchecked ATIVO
    // and a null memo, the third a TIPO that the combo box does not list.
    db.exec("insert into KOVRA.PRODUTO values (1, 'Alcatra', 10.5, 'B', 'S', 'linha 1')");
    db.exec("insert into KOVRA.PRODUTO values (2, 'Pernil', 7, 'S', 'N', null)");
    db.exec("insert into KOVRA.PRODUTO values (3, 'Picanha', 20, 'X', 'S', null)");
    w = ui::createForm<Window>();
    // The check is attached before the query opens, so the model's changes during opening are
    // covered as well.
    modelCheck = std::make_unique<uitest::ModelCheck>(w->grid->queryModel());
    w->query.setSql({"select ID, NOME, PRECO, TIPO, ATIVO, OBS from KOVRA.PRODUTO order by ID"});
    // Posted changes stay pending in the query's cache, which the tests see through updatesPending
    // and oldValue.
    w->query.setCachedUpdates(true);
    w->query.open();
    uitest::showActive(w);
  }
  void TearDown() override {
    EXPECT_TRUE(modelCheck->failures().isEmpty())
        << modelCheck->failures().join('\n').toStdString();
    // The check works on a model that belongs to the window's grid, so it has to go before the
    // window is freed.
    modelCheck.reset();
    w->free();
  }

  uitest::StandIn db;
  Window* w = nullptr;
  std::unique_ptr<uitest::ModelCheck> modelCheck;
};

TEST_F(GridControlsTest, GridShowsTheRowsAndFollowsTheDataset) {
  ui::DbGrid* g = w->grid;
  EXPECT_EQ(g->queryModel()->rowCount(), 3);
  EXPECT_EQ(g->cellText(1, 1), "Pernil");
  EXPECT_EQ(g->cellText(0, 2), "S");
  EXPECT_EQ(g->queryModel()->data(g->queryModel()->index(1, 2), Qt::CheckStateRole).toInt(),
            Qt::Unchecked);

  w->query.moveTo(2);
  EXPECT_EQ(g->currentIndex().row(), 2);
  EXPECT_EQ(w->nome->text(), "Picanha");

  // Clicking a row makes it the dataset's current row.
  const QRect cell = g->visualRect(g->queryModel()->index(0, 1));
  // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
  // grid itself.
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(w->query.currentRow(), 0);
  EXPECT_EQ(w->nome->text(), "Alcatra");
}

TEST_F(GridControlsTest, HeaderClicksFocusedColumnAndHiddenColumns) {
  ui::DbGrid* g = w->grid;
  QSignalSpy titles(g, &ui::DbGrid::titleClicked);
  // Emitting the header's signal stands in for a real click on the second title.
  g->horizontalHeader()->sectionClicked(1);
  ASSERT_EQ(titles.count(), 1);
  EXPECT_EQ(titles.at(0).at(0).toInt(), 1);
  EXPECT_EQ(g->focusedColumn(), 1);

  g->setColumnVisible(0, false);
  // fieldCount and selectedIndex count visible columns only, while focusedColumn counts all of
  // them. With column 0 hidden, column 1 has selected index 0, and selecting index 1 focuses
  // column 2.
  EXPECT_EQ(g->fieldCount(), 2);
  EXPECT_EQ(g->selectedIndex(), 0);  // "Nome" is now the first visible column
  g->setSelectedIndex(1);
  EXPECT_EQ(g->focusedColumn(), 2);
  g->setColumnVisible(0, true);
  EXPECT_EQ(g->fieldCount(), 3);
}

// A column added to an open grid is inserted alone: it shows its field at once, and the columns
// already there keep their widths and hidden state.
TEST_F(GridControlsTest, ColumnAddedToAnOpenGridShowsItsFieldAndKeepsTheOthers) {
  ui::DbGrid* g = w->grid;
  g->setColumnWidth(1, 150);
  g->setColumnVisible(0, false);
  // addColumn returns the new column's index, here 3 and then 4, hidden columns included.
  const int preco = g->addColumn({.caption = "Preço", .fieldName = "PRECO", .width = 70});
  const int tipo = g->addColumn({.caption = "Tipo", .fieldName = "TIPO", .visible = false});
  EXPECT_EQ(g->queryModel()->columnCount(), 5);
  // The grid shows the number 10.5 with a decimal comma.
  EXPECT_EQ(g->cellText(0, preco), "10,5");
  EXPECT_EQ(g->cellText(2, tipo), "X");
  EXPECT_EQ(g->horizontalHeader()->sectionSize(1), 150);
  EXPECT_EQ(g->horizontalHeader()->sectionSize(preco), 70);
  EXPECT_TRUE(g->isColumnHidden(0));
  EXPECT_TRUE(g->isColumnHidden(tipo));
  EXPECT_FALSE(g->isColumnHidden(preco));
  EXPECT_EQ(g->fieldCount(), 3);
}

TEST_F(GridControlsTest, CheckBoxCellWritesItsValueIntoTheRowsCache) {
  ui::DbGrid* g = w->grid;
  auto* model = g->queryModel();
  // The write goes through the dataset: the current row moves from 0 to 1, Checked is stored as S,
  // and the row is posted at once. That is why the state is Browse again and not Edit.
  ASSERT_TRUE(model->setData(model->index(1, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(w->query.currentRow(), 1);
  EXPECT_EQ(w->query.state(), db::DatasetState::Browse);
  EXPECT_EQ(w->query.fieldByName("ATIVO").asString(), "S");
  EXPECT_TRUE(w->query.updatesPending());
  EXPECT_EQ(g->cellText(1, 2), "S");

  g->setReadOnly(true);
  EXPECT_FALSE(model->setData(model->index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
}

TEST_F(GridControlsTest, CellStyleHookColoursAWholeRow) {
  w->grid->setCellStyleHook([this](int row, int, ui::QueryTableModel::CellStyle& style) {
    // The value is read by field name, so the hook does not depend on which columns the grid has.
    // Only row 1 holds N.
    if (w->grid->queryModel()->value(row, "ATIVO").toString() == "N")
      style.background = QColor(255, 174, 174);
  });
  auto* model = w->grid->queryModel();
  for (int col = 0; col < 3; ++col) {
    EXPECT_EQ(model->data(model->index(1, col), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 174, 174));
    // A cell the hook leaves alone gives an invalid value, so the view falls back to its normal
    // background.
    EXPECT_FALSE(model->data(model->index(0, col), Qt::BackgroundRole).isValid());
  }
}

// What the screen shows: the model's colours on a row, the selection's own colours on the current
// row even where the model colours it, the text in the cell and right-aligned where asked.
TEST_F(GridControlsTest, PaintedCellsShowTheModelsColoursAndTheSelection) {
  const QColor red(200, 0, 0), pink(255, 174, 174);
  w->grid->setCellStyleHook([&](int, int, ui::QueryTableModel::CellStyle& style) {
    style.background = pink;
    style.foreground = red;
  });
  // The colour checks below rely on row 0 being the selected one.
  ASSERT_EQ(w->grid->queryModel()->currentRow(), 0);
  QTableView* view = w->grid;
  const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
  // Text is drawn smoothed: its strokes are near its colour rather than exactly it.
  auto near = [](QRgb pixel, const QColor& colour) {
    // The differences of the three channels are added up and must stay below 60. Pink and red are
    // 55 + 174 + 174 = 403 apart, and pink and white 162, so no pixel can count as both.
    const QColor c(pixel);
    return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <
           60;
  };
  // The outermost pixels of the cell are left out, so its border and its neighbours do not add to
  // the count.
  auto count = [&](const QImage& picture, const QRect& cell, const QColor& colour) {
    int n = 0;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
      for (int x = cell.left() + 1; x < cell.right(); ++x) n += near(picture.pixel(x, y), colour);
    return n;
  };
  const QImage picture = view->viewport()->grab().toImage();
  auto cellRect = [&](int row, int column) {
    return view->visualRect(view->model()->index(row, column));
  };
  // Row 1 (not selected): pink, with red text. Row 0 (selected): the selection's colours only.
  EXPECT_GT(count(picture, cellRect(1, 1), pink), 0);
  EXPECT_GT(count(picture, cellRect(1, 1), red), 0);
  EXPECT_GT(count(picture, cellRect(0, 1), highlight), 0);
  EXPECT_GT(count(picture, cellRect(0, 1), Qt::white), 0);
  EXPECT_EQ(count(picture, cellRect(0, 1), red), 0);
  EXPECT_EQ(count(picture, cellRect(0, 1), pink), 0);

  // "Picanha" in a right-aligned column ends near the cell's right edge.
  w->grid->addColumn({.caption = "Nome",
                      .fieldName = "NOME",
                      .width = 150,
                      .alignment = Qt::AlignRight | Qt::AlignVCenter});
  const int right = w->grid->columnCount() - 1;
  // Only the visible part of the viewport is in the grabbed picture, so the cell has to be
  // scrolled into view before its rectangle is taken.
  view->scrollTo(view->model()->index(2, right));
  const QImage aligned = view->viewport()->grab().toImage();
  const QRect cell = cellRect(2, right);
  int rightmostText = -1;
  for (int y = cell.top() + 1; y < cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (near(aligned.pixel(x, y), red)) rightmostText = std::max(rightmostText, x);
  // The start value of -1 remains if no red pixel is found, and the check then fails.
  EXPECT_GT(rightmostText, cell.right() - 12);

  // In a column too narrow for it, the text is cut short with an ellipsis that ends inside the
  // cell, and nothing of it is drawn past the cell's edge.
  view->setColumnWidth(right, 34);
  view->scrollTo(view->model()->index(2, right));
  const QImage narrow = view->viewport()->grab().toImage();
  const QRect shortCell = cellRect(2, right);
  // This scan runs on to the right edge of the picture, past the cell, so text spilling over would
  // be found. The column is the last one, with no other cell's red text beyond it.
  int lastText = -1;
  for (int y = shortCell.top() + 1; y < shortCell.bottom(); ++y)
    for (int x = shortCell.left(); x < narrow.width(); ++x)
      if (near(narrow.pixel(x, y), red)) lastText = std::max(lastText, x);
  EXPECT_GT(lastText, shortCell.left() + 4);
  EXPECT_LE(lastText, shortCell.right());
  // Only the painting shortens the text; the cell still returns it whole.
  EXPECT_EQ(w->grid->cellText(2, right), "Picanha");
}

TEST_F(GridControlsTest, FrozenGridReadsNothingUntilThawed) {
  ui::DbGrid* g = w->grid;
  // There are two separate stops: this one freezes the grid, the next line silences the dataset's
  // controls. Enabling the controls again lifts only the second, so the cells stay empty until
  // endUpdate.
  g->beginUpdate();
  w->query.disableControls();
  for (w->query.first(); !w->query.eof(); w->query.next()) {
    w->query.edit();
    w->query.fieldByName("NOME").setAsString("X" + w->query.fieldByName("NOME").asString());
    w->query.post();
  }
  w->query.enableControls();
  EXPECT_EQ(g->cellText(0, 1), "");  // nothing read while frozen
  g->endUpdate();
  EXPECT_EQ(g->cellText(0, 1), "XAlcatra");
  EXPECT_EQ(g->cellText(2, 1), "XPicanha");
}

TEST_F(GridControlsTest, InsertingAndCancellingAddsAndRemovesTheGridRow) {
  w->query.append();
  EXPECT_EQ(w->grid->queryModel()->rowCount(), 4);
  w->query.fieldByName("NOME").setAsString("Novo");
  // The grid shows the new row's text before any post.
  EXPECT_EQ(w->grid->cellText(3, 1), "Novo");
  w->query.cancel();
  EXPECT_EQ(w->grid->queryModel()->rowCount(), 3);
}

TEST_F(GridControlsTest, TypingPutsTheRowIntoEditAndPostWritesTheText) {
  w->nome->setFocus();
  w->nome->selectAll();
  // The first key typed puts the row into Edit, but the text itself stays in the control until
  // something asks for it.
  QTest::keyClicks(w->nome, "Maminha");
  EXPECT_EQ(w->query.state(), db::DatasetState::Edit);
  EXPECT_EQ(w->nome->text(), "Maminha");
  EXPECT_EQ(w->query.fieldByName("NOME").asString(), "Alcatra");  // not yet written
  w->query.post();  // the control writes its pending text first
  EXPECT_EQ(w->query.fieldByName("NOME").asString(), "Maminha");
  // The old value is still the one read from the table, as the change is only pending in the
  // cache.
  EXPECT_EQ(w->query.fieldByName("NOME").oldValue().toString(), "Alcatra");
}

TEST_F(GridControlsTest, ClearingTheActiveControlWritesTheFieldAndRunsTheExitHandler) {
  int exits = 0;
  std::string seenInHandler;
  w->nome->setOnExit([&](QWidget* sender) {
    ++exits;
    // The field is read inside the handler to prove the order: the control writes its text first
    // and runs the handler afterwards. The cast is valid because only the DBEdit nome has this
    // handler.
    seenInHandler = static_cast<ui::DBEdit*>(sender)->field()->asString();
  });
  w->nome->setFocus();
  w->nome->selectAll();
  QTest::keyClicks(w->nome, "Cupim");
  w->setActiveControl(nullptr);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(seenInHandler, "Cupim");
  EXPECT_NE(QApplication::focusWidget(), w->nome);

  // With the exit handler taken off (as the record editor does) the text is still written.
  ui::DataAwareControl::ExitHandler saved = w->nome->onExit();
  w->nome->setOnExit({});
  w->nome->setFocus();
  // Nothing is selected this time, so the character is added to the text already there.
  QTest::keyClicks(w->nome, "!");
  w->setActiveControl(nullptr);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(w->query.fieldByName("NOME").asString(), "Cupim!");
}

TEST_F(GridControlsTest, ATextThatDoesNotConvertStopsAndKeepsTheFocus) {
  w->preco->setFocus();
  w->preco->selectAll();
  QTest::keyClicks(w->preco, "abc");
  // The failed conversion has to leave through setActiveControl, before the focus moves. The user
  // then stays in the control with the wrong text, and the field keeps 10.5.
  EXPECT_THROW(w->setActiveControl(nullptr), std::exception);
  EXPECT_EQ(QApplication::focusWidget(), w->preco);
  EXPECT_EQ(w->query.fieldByName("PRECO").asFloat(), 10.5);
}

TEST_F(GridControlsTest, ComboAndCheckBoxShowAndStoreTheirValues) {
  EXPECT_EQ(w->tipo->currentText(), "Bovino");
  EXPECT_TRUE(w->ativo->isChecked());
  w->query.moveTo(2);  // TIPO 'X' matches no stored value
  EXPECT_EQ(w->tipo->currentIndex(), -1);
  w->query.moveTo(1);
  EXPECT_EQ(w->tipo->currentText(), "Suíno");
  EXPECT_FALSE(w->ativo->isChecked());

  // Qt emits activated for a user's choice but not for setCurrentIndex, so the test emits it by
  // hand to act as the user.
  w->tipo->activated(0);
  w->tipo->setCurrentIndex(0);
  EXPECT_EQ(w->query.state(), db::DatasetState::Edit);
  EXPECT_EQ(w->query.fieldByName("TIPO").asString(), "B");
  w->ativo->click();
  EXPECT_EQ(w->query.fieldByName("ATIVO").asString(), "S");
  // Cancelling drops both changes, and the controls must go back to the row's own values without
  // being told one by one.
  w->query.cancel();
  EXPECT_EQ(w->tipo->currentText(), "Suíno");
  EXPECT_FALSE(w->ativo->isChecked());
}

TEST_F(GridControlsTest, MemoShowsLongTextAndWritesItOnPost) {
  EXPECT_EQ(w->obs->toPlainText(), "linha 1");
  w->obs->setFocus();
  // Typing starts at the end, so the new line follows the existing text.
  w->obs->moveCursor(QTextCursor::End);
  QTest::keyClick(w->obs, Qt::Key_Return);
  QTest::keyClicks(w->obs, "linha 2");
  EXPECT_EQ(w->query.state(), db::DatasetState::Edit);
  w->query.post();
  // The line break typed with Return reaches the field as a single newline character.
  EXPECT_EQ(w->query.fieldByName("OBS").asString(), "linha 1\nlinha 2");
  EXPECT_EQ(w->grid->queryModel()->displayText(0, 1), "Alcatra");
}

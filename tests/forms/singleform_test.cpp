// The single window: Enter-key navigation, Esc through Sair1 and B_Sair, no maximise button.

#include "forms/SingleForm5.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/SpeedButton.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window with two edits, a memo and a grid, enough to try each Enter rule of the base class. It
// logs the steps of closing in order and counts the Enters that get through to the first edit.
class ProbeWindow : public forms::TF_Single_Form5 {
public:
  ProbeWindow() {
    auto* lay = clientLayout();
    // Qt's default tab order follows creation, so second comes right after first; the Enter test
    // relies on it.
    first = new QLineEdit(this);
    second = new QLineEdit(this);
    memo = new QPlainTextEdit(this);
    grid = new ui::DbGrid("DBGrid1", this);
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, memo, grid}) lay->addWidget(w);
    query.setSql({"select 1 A, 2 B, 3 C from dual"});
    grid->setDataSource(&source);
    for (const char* f : {"A", "B", "C"})
      grid->addColumn(ui::GridColumn{.caption = f, .fieldName = f});
    connect(first, &QLineEdit::returnPressed, [this] { ++enterReachedEdit; });
    connect(B_Sair, &QAbstractButton::pressed, [this] { order.push_back("B_Sair"); });
  }
  // The query and the source are members and die before the base class deletes the child widgets,
  // so the grid must let go of them here.
  ~ProbeWindow() override { ui::unbindDataControls(this); }

  QLineEdit* first;
  QLineEdit* second;
  QPlainTextEdit* memo;
  ui::DbGrid* grid;
  // Must stay above source, which is given its address and has to be destroyed first.
  db::Query query{"Data_Base"};
  db::DataSource source{&query};
  int enterReachedEdit = 0;
  std::vector<std::string> order;

protected:
  void Sair1Click() override {
    // Logged before the base call, since that call sets off the later steps; the other way round
    // the list would come out reversed.
    order.push_back("Sair1");
    TF_Single_Form5::Sair1Click();
  }
  void B_SairClick() override {
    order.push_back("B_SairClick");
    TF_Single_Form5::B_SairClick();
  }
};

}  // namespace

class SingleFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    w = ui::createForm<ProbeWindow>();
    w->query.open();
    uitest::showActive(w);
  }
  void TearDown() override { w->free(); }
  uitest::StandIn db;
  ProbeWindow* w = nullptr;
};

// The focus moves on and returnPressed is not emitted, so the form has taken the key before the
// edit could act on it.
TEST_F(SingleFormTest, EnterInAnEditMovesToTheNextControlAndIsSwallowed) {
  w->first->setFocus();
  uitest::pressKey(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w->second);
  EXPECT_EQ(w->enterReachedEdit, 0);
}

TEST_F(SingleFormTest, EnterInAMemoStartsANewLineAndKeepsTheFocus) {
  w->memo->setFocus();
  uitest::pressKey(Qt::Key_A);
  uitest::pressKey(Qt::Key_Return);
  uitest::pressKey(Qt::Key_B);
  EXPECT_EQ(QApplication::focusWidget(), w->memo);
  EXPECT_EQ(w->memo->toPlainText(), "a\nb");
}

TEST_F(SingleFormTest, EnterInADataGridMovesTheSelectedColumnAndWraps) {
  w->grid->setFocus();
  // Three columns, indexes 0 to 2: from 1 Enter goes to 2, and the next one wraps to 0 instead of
  // leaving the grid.
  w->grid->setSelectedIndex(1);
  uitest::pressKey(Qt::Key_Return);
  EXPECT_EQ(w->grid->selectedIndex(), 2);
  uitest::pressKey(Qt::Key_Return);
  EXPECT_EQ(w->grid->selectedIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), w->grid);
}

TEST_F(SingleFormTest, EscClosesThroughSair1ThenB_SairThenItsHandler) {
  w->first->setFocus();
  uitest::pressKey(Qt::Key_Escape);
  // B_Sair is logged by its pressed signal, which shows that Sair1 goes through the button itself
  // rather than calling the handler directly.
  EXPECT_EQ(w->order, (std::vector<std::string>{"Sair1", "B_Sair", "B_SairClick"}));
  EXPECT_FALSE(w->isVisible());
}

TEST_F(SingleFormTest, WindowOffersNoMaximiseButton) {
  EXPECT_FALSE(w->hasMaximizeButton());
  EXPECT_EQ(w->B_Sair->text(), "&Sair");
  EXPECT_EQ(w->B_Sair->toolTip(), "Fechar a tela");
  EXPECT_EQ(w->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

// The plant's conventions in the controls: numbers shown and typed with the decimal comma (a point
// only groups thousands, anything else refused on the field with a short message), coloured column
// headers painted as given, and message boxes titled in the language of their text.

#include "ui/ColouredHeader.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/LibraryApplication.h"
#include "ui/NumberText.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "db/Variant.h"
#include "session/LanguageDispatcher.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One text as typed, in UTF-8, and the number it must give; nullopt means that the text must be
// refused.
struct Reading {
  const char* typed;
  std::optional<double> value;
};

class NumberReadings : public ::testing::TestWithParam<Reading> {};

TEST_P(NumberReadings, FollowTheOneGrammarOfTypedNumbers) {
  const std::optional<double> read = ui::NumberText::read(QString::fromUtf8(GetParam().typed));
  ASSERT_EQ(read.has_value(), GetParam().value.has_value()) << GetParam().typed;
  if (read) {
    EXPECT_DOUBLE_EQ(*read, *GetParam().value);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberReadings,
    ::testing::Values(
        Reading{"2,5", 2.5}, Reading{" 7,5 ", 7.5}, Reading{"-3", -3.0}, Reading{"+0,25", 0.25},
        Reading{"1.440", 1440.0}, Reading{"1.234,5", 1234.5}, Reading{"1.234.567,89", 1234567.89},
        Reading{"-1.440,5", -1440.5}, Reading{"1440", 1440.0}, Reading{"2.5", std::nullopt},
        Reading{"1.44", std::nullopt}, Reading{"1,2,3", std::nullopt},
        Reading{"1234.567", std::nullopt}, Reading{".440", std::nullopt},
        Reading{"1.440.", std::nullopt}, Reading{"1..440", std::nullopt},
        Reading{",5", std::nullopt}, Reading{"5,", std::nullopt}, Reading{"-", std::nullopt},
        Reading{"", std::nullopt}, Reading{"dois", std::nullopt}, Reading{"2,5,1", std::nullopt},
        Reading{"12.34,5", std::nullopt}, Reading{"2,5.1", std::nullopt},
        Reading{"2 5", std::nullopt}, Reading{"1e5", std::nullopt}, Reading{"nan", std::nullopt}));

// Only floating-point values have their point replaced: the string v1.2 keeps its own. A whole
// float shows no decimals, so 30.0 gives 30.
TEST(NumberShowing, FloatsTakeTheCommaAndOtherValuesStayAsTheyAre) {
  EXPECT_EQ(ui::NumberText::show(db::Variant(7.5)), "7,5");
  EXPECT_EQ(ui::NumberText::show(db::Variant(30.0)), "30");
  EXPECT_EQ(ui::NumberText::show(db::Variant(int64_t(12))), "12");
  EXPECT_EQ(ui::NumberText::show(db::Variant(std::string("v1.2"))), "v1.2");
}

// A form with a grid and two edits bound to the same data source, so that one query feeds them
// all. The tests rely on the order of the grid's columns: 0 is NOME, 1 is PRECO.
class Window : public ui::Form {
public:
  Window() {
    auto* lay = new QVBoxLayout(this);
    grid = new ui::DbGrid("DBGrid1", this);
    preco = new ui::DBEdit("DBE_Preco", this);
    nome = new ui::DBEdit("DBE_Nome", this);
    lay->addWidget(grid);
    lay->addWidget(preco);
    lay->addWidget(nome);
    preco->setDataSource(&source);
    preco->setDataField("PRECO");
    nome->setDataSource(&source);
    nome->setDataField("NOME");
    grid->setDataSource(&source);
    ui::GridColumn nomeColumn;
    nomeColumn.caption = "Nome";
    nomeColumn.fieldName = "NOME";
    grid->addColumn(nomeColumn);
    ui::GridColumn precoColumn;
    precoColumn.caption = "Preço";
    precoColumn.fieldName = "PRECO";
    // The header test looks for exactly this colour in column 1 and for its absence in column 0,
    // which is given none.
    precoColumn.headerBackground = QColor(58, 110, 165);
    precoColumn.headerForeground = Qt::white;
    grid->addColumn(precoColumn);
  }
  // The controls are children of the window and are deleted by its base class, after the members
  // query and source are gone. Unbinding them here, while both still exist, keeps them from
  // reaching a dead source.
  ~Window() override { ui::unbindDataControls(this); }

  // The source is built from the query's address, so the query is declared first and destroyed
  // last.
  db::Query query{"Data_Base"};
  db::DataSource source{&query};
  ui::DbGrid* grid;
  ui::DBEdit* preco;
  ui::DBEdit* nome;
};

class PlantConventionsTest : public ::testing::Test {
protected:
  // The application has to exist before the window is created, and the table and its row before
  // the query opens. The row's price, 7.5, is the value the tests start from and go back to.
  void SetUp() override {
    uitest::ensureApp();
    ui::Dialogs::clearShown();
    db.host->executeNative(
        "CREATE TABLE KOVRA.PRODUTO (ID NUMBER, NOME VARCHAR2(40), PRECO NUMBER)");
    db.exec("insert into KOVRA.PRODUTO values (1, 'Alcatra', 7.5)");
    w = ui::createForm<Window>();
    w->query.setSql({"select ID, NOME, PRECO from KOVRA.PRODUTO"});
    w->query.setCachedUpdates(true);
    w->query.open();
    uitest::showActive(w);
  }
  // The window is freed while db, a member of the fixture, is still alive. The application's
  // dispatcher and the list of shown boxes are shared by the whole process, so both are reset for
  // the next test.
  void TearDown() override {
    w->free();
    ui::LibraryApplication::instance().setLanguageDispatcher(nullptr);
    ui::Dialogs::clearShown();
  }
  // Sends real key events, so the text goes through the edit's own input handling. Selecting
  // everything first makes it replace the value shown instead of adding to it.
  void type(ui::DBEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  uitest::StandIn db;
  Window* w = nullptr;
};

TEST_F(PlantConventionsTest, NumbersAreShownAndTypedWithTheDecimalComma) {
  EXPECT_EQ(w->preco->text(), "7,5");
  EXPECT_EQ(w->grid->cellText(0, 1), "7,5");
  type(w->preco, "2,25");
  w->setActiveControl(nullptr);
  EXPECT_DOUBLE_EQ(w->query.fieldByName("PRECO").asFloat(), 2.25);
  EXPECT_TRUE(w->preco->fieldMessage().isEmpty());
  type(w->preco, "1.234,5");  // the point groups thousands
  w->setActiveControl(nullptr);
  EXPECT_DOUBLE_EQ(w->query.fieldByName("PRECO").asFloat(), 1234.5);
  EXPECT_EQ(w->preco->text(), "1234,5");
}

TEST_F(PlantConventionsTest, AnUnreadableNumberIsRefusedOnTheFieldAndCanBeGivenBack) {
  type(w->preco, "7,5x");
  EXPECT_THROW(w->setActiveControl(nullptr), ui::UnreadableInput);
  EXPECT_EQ(w->preco->fieldMessage(), "Número inválido. Digite, por exemplo, 7,5.");
  EXPECT_EQ(w->preco->text(), "7,5x");  // kept for the user to correct
  EXPECT_DOUBLE_EQ(w->query.fieldByName("PRECO").asFloat(), 7.5);
  EXPECT_TRUE(ui::Dialogs::shown().empty());  // a message on the field, not a box
  QTest::keyClick(w->preco, Qt::Key_Escape);  // Esc gives the field's value back
  EXPECT_EQ(w->preco->text(), "7,5");
  EXPECT_TRUE(w->preco->fieldMessage().isEmpty());
}

TEST_F(PlantConventionsTest, AColouredHeaderIsPaintedInItsColours) {
  auto* header = qobject_cast<ui::ColouredHeader*>(w->grid->horizontalHeader());
  ASSERT_NE(header, nullptr);
  const QImage picture = header->grab().toImage();
  // Takes the pixel 3 columns inside the section's left edge, at half height. The viewport
  // position allows for scrolling, as the grabbed picture does.
  const int x = header->sectionViewportPosition(1) + 3;
  EXPECT_EQ(picture.pixelColor(x, header->height() / 2), QColor(58, 110, 165));
  // Without this check a header painted wholly in the second column's colour would pass.
  EXPECT_NE(picture.pixelColor(header->sectionViewportPosition(0) + 3, header->height() / 2),
            QColor(58, 110, 165));
}

struct TitleCase {
  int language;
  const char* text;
  const char* title;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class BoxTitles : public PlantConventionsTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(BoxTitles, FollowTheLanguageOfTheirText) {
  session::LanguageDispatcher dispatcher;
  dispatcher.setActiveLanguage(GetParam().language);
  ui::LibraryApplication::instance().setLanguageDispatcher(&dispatcher);
  // Notes which texts are the Spanish (2) and English (3) ones, so that the title can be chosen by
  // the text shown and not by the active language alone.
  ui::Dialogs::noteTranslation(2, "No se puede borrar.");
  ui::Dialogs::noteTranslation(3, "Cannot delete.");
  ui::Dialogs::information(QString::fromUtf8(GetParam().text));
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].title.toStdString(), GetParam().title);
}

// With English active, the Portuguese text that was never noted still gets Informação. The noted
// "Cannot delete." also covers the longer "Cannot delete. (5 rows)", which gets Information.
INSTANTIATE_TEST_SUITE_P(Languages, BoxTitles,
                         ::testing::Values(TitleCase{1, "Não pode excluir.", "Informação"},
                                           TitleCase{3, "Cannot delete. (5 rows)", "Information"},
                                           TitleCase{3, "Não pode excluir.", "Informação"},
                                           TitleCase{2, "No se puede borrar.", "Información"},
                                           TitleCase{2, "Operação concluída.", "Informação"}));

}  // namespace

// The multi-select search driven as a user drives it: one matching row picked at once, ticks by
// click, double-click, all, none and invert, the activity boxes with inactive rows in red, the
// returned column with and without several rows, cancelling, and the parameters going back to
// their defaults after every lookup.

#include "ReportFixture.h"

#include "forms/PesquisaGlobal5Report.h"

#include "db/Error.h"
#include "ui/DbGrid.h"
#include "ui/SpeedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using forms::TF_PesquisaGlobal5Report;
using forms::TParametrosPesquisa;
using Values = std::vector<std::string>;

namespace {

const char* kComSel = "SELECT 0 SEL, ID, NOME, ATIVO FROM KOVRA_MAT.PRODUTO ORDER BY ID";

class MultiSelectTest : public reporttest::StandInFixture {
protected:
  void SetUp() override {
    StandInFixture::SetUp();
    dialog = ui::createForm<TF_PesquisaGlobal5Report>();
  }
  void TearDown() override {
    dialog->free();
    StandInFixture::TearDown();
  }

  // Opens the lookup; `act` runs inside the dialog once its first search ran and must close it.
  // Without `act` the dialog is expected to close by itself.
  std::optional<Values> lookup(const std::function<void()>& act = {}) {
    if (act) {
      uitest::whenModal([act](QWidget*) {
        uitest::settle();
        act();
      });
    } else {
      QTimer::singleShot(3000, dialog, [this] {
        if (!dialog->isVisible()) return;
        ADD_FAILURE() << "the dialog did not close by itself";
        dialog->B_Cancela->click();
      });
    }
    return dialog->Open();
  }

  TParametrosPesquisa& params() { return dialog->parametrosPesquisa; }
  db::Query& query() { return dialog->Query; }
  ui::DbGrid* view() { return dialog->cxGrid1DBTableView1; }
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (int r = 0; r < query().rowCount(); ++r)
      names.push_back(query()
                          .fieldByName("NOME")
                          .query()
                          .valueAt(r, query().fieldByName("NOME").index())
                          .toString());
    return names;
  }
  void tick(int row) {
    view()->model()->setData(view()->model()->index(row, dialog->grdColunSelecionado()),
                             Qt::Checked, Qt::CheckStateRole);
  }
  std::vector<std::string> ticks() {
    std::vector<std::string> out;
    for (int r = 0; r < view()->model()->rowCount(); ++r)
      out.push_back(view()->cellText(r, 0).toStdString());
    return out;
  }
  void multi(const char* sql = kComSel) {
    params().Sql = sql;
    params().utilizaMultiplasSelecao = true;
  }

  TF_PesquisaGlobal5Report* dialog = nullptr;
};

bool isDefault(const TParametrosPesquisa& p) {
  return p.Sql.empty() && p.ResultField == 1 && p.DefaultField == 2 && p.DefaultOperator == 3 &&
         p.nomeCampoAtivo.empty() && p.Style == forms::pgWordSearch && !p.utilizaMultiplasSelecao;
}

}  // namespace

TEST_F(MultiSelectTest, OneMatchingRowIsReturnedAtOnceEvenUnticked) {
  multi();
  dialog->Word_Search->setText("picanha");  // the text of the previous lookup stays and is used
  EXPECT_EQ(lookup(), Values{"2"});
  EXPECT_TRUE(isDefault(params()));
  EXPECT_FALSE(query().active());
}

struct ResultFieldCase {
  const char* name;
  bool multi;
  const char* sql;
};

class MultiSelectResultField : public MultiSelectTest,
                               public ::testing::WithParamInterface<ResultFieldCase> {};

TEST_P(MultiSelectResultField, OneCountsTheFirstDataColumn) {
  params().Sql = GetParam().sql;
  params().utilizaMultiplasSelecao = GetParam().multi;
  params().DefaultField = 2;     // NOME
  params().DefaultOperator = 4;  // "="
  dialog->Word_Search->setText("d'avila costela");
  EXPECT_EQ(lookup(), Values{"4"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MultiSelectResultField,
    ::testing::Values(ResultFieldCase{"ComSelecaoMultipla", true,
                                      "SELECT 0 SEL, ID, NOME FROM KOVRA_MAT.PRODUTO"},
                      ResultFieldCase{"SemSelecaoMultipla", false,
                                      "SELECT ID, NOME FROM KOVRA_MAT.PRODUTO"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultiSelectTest, SeveralRowsWithNoneTickedGiveAnEmptyList) {
  multi();
  std::optional<Values> result = lookup([this] {
    EXPECT_TRUE(dialog->pnlMultiplasSelecao->isVisible());
    EXPECT_TRUE(view()->column(0).visible);
    EXPECT_EQ(view()->column(0).caption, "");
    // Only the active products at first; the flag column is not shown.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Alcatra", "Picanha", "D'Avila Costela"}));
    EXPECT_FALSE(view()->column(dialog->grdAtivo()).visible);
    EXPECT_EQ(dialog->ComboBox1->count(), 2);  // ID and NOME: neither SEL nor the flag
    tick(1);
    uitest::saveScreenshot(dialog, "F_PesquisaGlobal5Report");
    dialog->b_DesmarcarTodos->click();
    dialog->B_OK->click();
  });
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->empty());
}

TEST_F(MultiSelectTest, TicksByClickAllNoneAndInvertReturnTheTickedRowsInOrder) {
  multi();
  params().ResultField = 2;  // NOME
  std::optional<Values> result = lookup([this] {
    query().moveTo(1);
    dialog->b_SelecionarTodos->click();
    EXPECT_EQ(ticks(), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(query().currentRow(), 1);  // the current row stays
    dialog->b_DesmarcarTodos->click();
    EXPECT_EQ(ticks(), (std::vector<std::string>{"0", "0", "0"}));

    tick(0);
    tick(2);
    query().moveTo(1);
    dialog->b_InverterSelecao->click();
    dialog->b_InverterSelecao->click();  // twice restores the ticks and the row
    EXPECT_EQ(ticks(), (std::vector<std::string>{"1", "0", "1"}));
    EXPECT_EQ(query().currentRow(), 1);
    dialog->B_OK->click();
  });
  EXPECT_EQ(result, (Values{"Alcatra", "D'Avila Costela"}));
  EXPECT_TRUE(isDefault(params()));
}

TEST_F(MultiSelectTest, DoubleClickTicksTheRowAndConfirms) {
  multi();
  std::optional<Values> result = lookup([this] {
    tick(0);
    const QModelIndex cell = view()->model()->index(1, 2);
    view()->setCurrentIndex(cell);
    ASSERT_EQ(query().currentRow(), 1);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view()->visualRect(cell).center());
  });
  EXPECT_EQ(result, (Values{"1", "2"}));
}

TEST_F(MultiSelectTest, ActivityBoxesNarrowTheListAndInactiveRowsAreRed) {
  params().Sql = "SELECT ID, NOME, ATIVO FROM KOVRA_MAT.PRODUTO ORDER BY ID";
  std::optional<Values> result = lookup([this] {
    EXPECT_TRUE(dialog->pnlAtivo->isVisible());
    EXPECT_FALSE(dialog->pnlMultiplasSelecao->isVisible());
    EXPECT_FALSE(view()->column(0).visible);
    EXPECT_EQ(listed().size(), 3u);

    dialog->chkInativos->click();  // both: every product
    ASSERT_EQ(listed(), (std::vector<std::string>{"Alcatra", "Picanha", "Fraldinha",
                                                  "D'Avila Costela", "Acém"}));
    query().moveTo(0);
    auto colour = [this](int row, int role) {
      return view()->model()->index(row, 2).data(role).value<QBrush>().color();
    };
    EXPECT_EQ(colour(2, Qt::ForegroundRole), QColor(Qt::red));      // Fraldinha, inactive
    EXPECT_EQ(colour(1, Qt::ForegroundRole), QColor(Qt::black));    // Picanha, active
    EXPECT_EQ(colour(0, Qt::BackgroundRole), QColor(10, 36, 106));  // the selected row
    EXPECT_EQ(colour(0, Qt::ForegroundRole), QColor(Qt::white));

    dialog->chkAtivos->click();  // only the inactive ones
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fraldinha", "Acém"}));
    dialog->chkInativos->click();  // neither: told so, the list stays
    EXPECT_EQ(reporttest::shownTexts(ui::MessageIcon::Information),
              std::vector<std::string>{"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"});
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fraldinha", "Acém"}));
    dialog->B_Cancela->click();
  });
  EXPECT_FALSE(result.has_value());

  // The boxes are set again on every showing; a word such as INATIVO in a condition is no flag.
  params().Sql = "SELECT ID, NOME FROM KOVRA_MAT.PRODUTO WHERE NOME <> 'INATIVO' ORDER BY ID";
  result = lookup([this] {
    EXPECT_FALSE(dialog->pnlAtivo->isVisible());
    EXPECT_EQ(listed().size(), 5u);
    dialog->B_Cancela->click();
  });
  EXPECT_FALSE(result.has_value());
}

TEST_F(MultiSelectTest, CancelReturnsNothingAndResetsTheParameters) {
  multi();
  params().ResultField = 3;
  params().nomeCampoAtivo = "ATIVO";
  EXPECT_FALSE(lookup([this] {
                 EXPECT_EQ(params().ResultField, 3);
                 uitest::pressKey(Qt::Key_Escape, Qt::NoModifier, dialog);
               }).has_value());
  EXPECT_TRUE(isDefault(params()));
  EXPECT_FALSE(query().active());
}

TEST_F(MultiSelectTest, FailuresResetTheParametersAndPassOn) {
  params().Sql = "SELECT ID FROM KOVRA_MAT.NAO_EXISTE";
  params().ResultField = 3;
  EXPECT_THROW(dialog->Open(), db::Error);
  EXPECT_TRUE(isDefault(params()));

  multi("SELECT ID, NOME FROM KOVRA_MAT.PRODUTO");  // several rows need the SEL column
  EXPECT_THROW(dialog->Open(), db::Error);
  EXPECT_TRUE(isDefault(params()));
}

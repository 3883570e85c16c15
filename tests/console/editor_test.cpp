// The resource editor: which fields each kind of user may change, the initial values of a new
// resource, the API search with F3 or the button, and the API name looked up when the code is
// left.

#include "ConsoleFixture.h"

#include "forms/PesquisaGlobal2.h"
#include "session/DatabaseHelpers.h"
#include "ui/DBControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace consoletest;

class EditorTest : public ConsoleTest {
protected:
  // The tests reach the search dialog through the global F_PesquisaGlobal2, so it is created here,
  // before any editor opens.
  void SetUp() override {
    ConsoleTest::SetUp();
    ui::LibraryApplication::instance().createForm(forms::F_PesquisaGlobal2);
  }

  // The search dialog's rows: column `column` of each.
  static std::vector<std::string> searchRows(int column) {
    // Reads what the grid holds at the moment of the call, so a test calls it while the search is
    // open, before a button closes it.
    std::vector<std::string> cells;
    for (int r = 0; r < forms::F_PesquisaGlobal2->DBGrid1->model()->rowCount(); ++r)
      cells.push_back(forms::F_PesquisaGlobal2->DBGrid1->cellText(r, column).toStdString());
    return cells;
  }
};

// --- Field restriction ---------------------------------------------------------------------------

struct RestrictionCase {
  const char* name;
  const char* user;
  int64_t resource;  // 0: a new resource
  // The expected state of the first eight widgets the test collects; the other three are enabled
  // for everyone.
  bool resourceFieldsEnabled;
};

class Restriction : public EditorTest, public ::testing::WithParamInterface<RestrictionCase> {};

TEST_P(Restriction, OnlyAnAdministratorOfTheResourcesApiChangesWhatTheResourceIs) {
  const RestrictionCase& c = GetParam();
  startAs(c.user);
  openConsole();
  if (c.resource) select(c.resource);
  // The editor is modal: the click at the end returns only once it has closed. The callback
  // therefore copies the states out while the widgets exist, and the checks run afterwards.
  std::vector<std::pair<std::string, bool>> states;
  bool novoEnabled = false;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    // The order matters: the check below tells the restricted fields from the free ones by their
    // position, so a new restricted field belongs before DBE_Frequencia and moves the limit of 8.
    for (QWidget* w : std::initializer_list<QWidget*>{
             e.DBE_API, e.DBE_Recurso, e.DBC_Consumo, e.DBC_Metodo, e.DBE_StoredProcedure,
             e.DBE_Ponteiro, e.cb_resolve, e.b_api, e.DBE_Frequencia, e.cbCargaInicial,
             e.cxGravarLogSubItem})
      states.emplace_back(w->objectName().toStdString(), w->isEnabled());
    novoEnabled = e.B_Novo->isEnabled();
    discardAndClose(e);
  });
  (c.resource ? console->B_Altera : console->B_Novo)->click();

  // Without this check a callback that never ran would leave the list empty, and the loop would
  // pass without comparing anything.
  ASSERT_EQ(states.size(), 11u);
  for (size_t i = 0; i < states.size(); ++i) {
    const bool alwaysEnabled = i >= 8;  // frequency and the two check boxes
    EXPECT_EQ(states[i].second, alwaysEnabled || c.resourceFieldsEnabled) << states[i].first;
  }
  EXPECT_EQ(novoEnabled, c.resource == 0);  // saving and starting another is for new resources only
}

// The same partial administrator gets true for Pedidos and false for EscalaAbate, so the right
// depends on the API of the resource and not on the user alone. For a new resource, administering
// some of the APIs is enough.
INSTANTIATE_TEST_SUITE_P(
    Users, Restriction,
    ::testing::Values(
        RestrictionCase{"AdminOfEveryApi", DemoData::kAdminUser, Pedidos, true},
        RestrictionCase{"AdminOfTheResourcesApi", DemoData::kPartialAdminUser, Pedidos, true},
        RestrictionCase{"AdminOfOtherApisOnly", DemoData::kPartialAdminUser, EscalaAbate, false},
        RestrictionCase{"AdminOfNoApi", DemoData::kNonAdminUser, Pedidos, false},
        RestrictionCase{"NewResource", DemoData::kPartialAdminUser, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, RestrictedUserChangesTheFrequencyAndTheJobFollows) {
  startAs(DemoData::kNonAdminUser);
  openConsole();
  select(Pedidos);
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, "30");
    e.cxGravarLogSubItem->click();
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), 30);
  EXPECT_EQ(resourceValue(Pedidos, "GRAVAR_LOG_SUBITEM").toInt(), 1);
  const auto rescheduled = job(21);
  ASSERT_TRUE(rescheduled.has_value());
  // Oracle counts dates in days, so 1/24/60 is one minute and the job runs again 30 minutes after
  // sysdate.
  EXPECT_EQ(rescheduled->interval, "(sysdate + (1/24/60) *30)");
}

TEST_F(EditorTest, NewResourceStartsWithItsInitialValues) {
  startAs(DemoData::kAdminUser);
  openConsole();
  std::string caption, consumo, metodo, frequencia, id;
  // Each flag starts as the opposite of what is expected, so the test fails if the callback never
  // runs.
  bool resolve = false, carga = true, subItens = true;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    caption = e.windowTitle().toStdString();
    consumo = e.DBC_Consumo->currentText().toStdString();
    metodo = e.DBC_Metodo->currentText().toStdString();
    frequencia = e.DBE_Frequencia->text().toStdString();
    id = e.DBText1->text().toStdString();
    resolve = e.cb_resolve->isChecked();
    carga = e.cbCargaInicial->isChecked();
    subItens = e.cxGravarLogSubItem->isChecked();
    discardAndClose(e);  // the initial values count as a change to save or discard
  });
  console->B_Novo->click();
  EXPECT_EQ(caption, "Console de Integração");
  EXPECT_EQ(consumo, "Stored Procedure");
  EXPECT_EQ(metodo, "Intervalo de Tempo");
  // Zero is only a starting value: a resource with this method cannot be saved until a frequency
  // above zero is typed.
  EXPECT_EQ(frequencia, "0");
  EXPECT_EQ(id, "");
  EXPECT_TRUE(resolve);
  EXPECT_FALSE(carga);
  EXPECT_FALSE(subItens);
  EXPECT_EQ(rows(), 13);  // closing without saving adds nothing
}

// --- Choosing the API ----------------------------------------------------------------------------

TEST_F(EditorTest, F3ListsOnlyTheAdministeredApisAndFillsCodeAndName) {
  startAs(DemoData::kPartialAdminUser);
  openConsole();
  std::vector<std::string> listed;
  std::string code, name;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    // The search runs modally inside the key press, so its handler has to be set up first. When
    // keyClick returns, the choice is made and the code and name can be read.
    whenModalIs(forms::F_PesquisaGlobal2, [&] {
      listed = searchRows(1);
      // Rows count from 0, so this is the second one, BANCO-BOLETOS with code 3.
      forms::F_PesquisaGlobal2->Query.moveTo(1);
      forms::F_PesquisaGlobal2->B_OK->click();
    });
    e.DBE_API->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(e.DBE_API, Qt::Key_F3);
    code = e.DBE_API->text().toStdString();
    name = e.DBT_API->text().toStdString();
    discardAndClose(e);
  });
  console->B_Novo->click();
  // ROTAS-LOGISTICA, which an administrator of every API can enter as code 4, is left out of this
  // user's list.
  EXPECT_EQ(listed, (std::vector<std::string>{"TERVALIS-API", "BANCO-BOLETOS"}));
  EXPECT_EQ(code, "3");
  EXPECT_EQ(name, "BANCO-BOLETOS");
}

TEST_F(EditorTest, CancellingTheSearchChangesNothing) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Pedidos);
  std::string code, name;
  bool modified = true;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    whenModalIs(forms::F_PesquisaGlobal2, [] { forms::F_PesquisaGlobal2->B_Cancela->click(); });
    e.b_api->click();
    code = e.DBE_API->text().toStdString();
    name = e.DBT_API->text().toStdString();
    // Has to be read before Sair, while the record is still being edited. A cancelled search that
    // touched the record would also make Sair ask its question, which the last check rules out.
    modified = session::RegistroAlterado(&console->MainTable);
    e.B_Sair->click();
  });
  console->B_Altera->click();
  EXPECT_EQ(code, "2");
  EXPECT_EQ(name, "TERVALIS-API");
  EXPECT_FALSE(modified);
  EXPECT_TRUE(ui::Dialogs::shown().empty());  // nothing to save, nothing asked
}

struct LookupCase {
  const char* typed;
  const char* code;
  const char* name;
};

class LookupOnExit : public EditorTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookupOnExit, ShowsTheApisNameOrEmptiesCodeAndName) {
  startAs(DemoData::kAdminUser);
  openConsole();
  std::string code, name;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_API, GetParam().typed);
    // The lookup runs when the code loses the focus, so the focus moves to another field before
    // code and name are read.
    e.DBE_Recurso->setFocus(Qt::TabFocusReason);  // leaving the code
    code = e.DBE_API->text().toStdString();
    name = e.DBT_API->text().toStdString();
    discardAndClose(e);
  });
  console->B_Novo->click();
  EXPECT_EQ(code, GetParam().code);
  EXPECT_EQ(name, GetParam().name);
}

// An unknown code such as 99 is emptied together with the name, so no code without an API stays on
// the screen.
INSTANTIATE_TEST_SUITE_P(Codes, LookupOnExit,
                         ::testing::Values(LookupCase{"4", "4", "ROTAS-LOGISTICA"},
                                           LookupCase{"99", "", ""}, LookupCase{"", "", ""}),
                         [](const auto& info) {
                           return std::string("Code") +
                                  (*info.param.typed ? info.param.typed : "Empty");
                         });

TEST_F(EditorTest, CodeTypedJustBeforeSavingIsLookedUpFirst) {
  startAs(DemoData::kAdminUser);
  openConsole();
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Recurso, "Notas");
    type(e.DBE_StoredProcedure, "KOVRA_MAT.PKG_BOLETO.CONSULTAR_BOLETOS");
    type(e.DBE_Frequencia, "15");  // a timed resource needs minutes between its runs
    type(e.DBE_API, "3");          // the focus stays on the code
    // click() presses the button without moving the focus, so the code field is never left and
    // saving has to do the lookup itself.
    e.B_Grava->click();
  });
  console->B_Novo->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_EQ(
      scalar(
          "select ID_INTEGRACAO_API from KOVRA_MAT.INTEGRACAO_RECURSO where NOME_RECURSO = 'Notas'")
          .toInt(),
      3);
  // The id is known only after saving, so the new resource is found by its name. Selecting it
  // makes it the current row of MainTable, where the name of the API is checked.
  select(
      scalar(
          "select ID_INTEGRACAO_RECURSO from KOVRA_MAT.INTEGRACAO_RECURSO where NOME_RECURSO = 'Notas'")
          .toInt());
  EXPECT_EQ(console->MainTable.fieldByName("NOME_API").asString(), "BANCO-BOLETOS");
}

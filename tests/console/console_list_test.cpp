// The console's list: what each user sees, the texts of its columns, the API filter and its
// statement, refreshing in place, the button rules, the stopped-job colour and the log viewer.

#include "ConsoleFixture.h"

#include "console/LookupComboBox.h"
#include "console/logviewer/DetalheLog.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>

using namespace consoletest;

namespace {

// In the order of the list, because the tests compare it whole. The position is also the row
// number other tests use: Pedidos is row 3, Clientes row 5, Faturamento row 7.
const std::vector<std::string> kAllResources = {
    "EscalaAbate",      "PesagemAbate", "Recebimento",   "Pedidos",        "Produtos",
    "Clientes",         "Estoque",      "Faturamento",   "RegistroBoleto", "ConsultaBoletos",
    "ProgramacaoCarga", "Viagens",      "StatusEntregas"};

std::vector<std::string> comboItems(QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

// Chooses an item of the API filter as the user does.
void chooseApi(console::LookupComboBox* box, int index) {
  box->setCurrentIndex(index);
  // Qt emits activated only when a person picks an item, not on setCurrentIndex, so it is emitted
  // by hand.
  emit box->activated(index);
}

}  // namespace

// --- What is listed ------------------------------------------------------------------------------

struct UserCase {
  // One user with the exact list and filter choices the console must show. Both vectors are
  // compared whole, so order counts and an empty list means that no row may appear.
  const char* user;
  std::vector<std::string> resources;
  std::vector<std::string> filterChoices;
};

// Carries the user to sign in as. The test below runs once for each case given to
// INSTANTIATE_TEST_SUITE_P, and the user's name becomes the last part of the test's name.
class ListByUser : public ConsoleTest, public ::testing::WithParamInterface<UserCase> {};

TEST_P(ListByUser, ListsTheResourcesOfTheApisTheUserBelongsTo) {
  startAs(GetParam().user);
  openConsole();
  EXPECT_EQ(column("NOME_RECURSO"), GetParam().resources);
  EXPECT_EQ(comboItems(console->cxApi), GetParam().filterChoices);
  EXPECT_EQ(console->cxApi->currentText().toStdString(), "Todas");
  EXPECT_TRUE(console->isMaximized());
}

INSTANTIATE_TEST_SUITE_P(Users, ListByUser,
                         ::testing::Values(UserCase{DemoData::kAdminUser,
                                                    kAllResources,
                                                    {"Todas", "VIZODIRURID", "TERVALIS-API",
                                                     "BANCO-BOLETOS", "ROTAS-LOGISTICA"}},
                                           UserCase{DemoData::kNonAdminUser,
                                                    kAllResources,
                                                    {"Todas", "VIZODIRURID", "TERVALIS-API",
                                                     "BANCO-BOLETOS", "ROTAS-LOGISTICA"}},
                                           UserCase{DemoData::kUserWithoutApis, {}, {"Todas"}}),
                         [](const auto& info) { return std::string(info.param.user); });

TEST_F(ConsoleTest, ColumnsShowDescriptionsFullUrlJobAndPointer) {
  startAs(DemoData::kAdminUser);
  // Neither letter has a description, so both columns must fall back to "-" for resource 12, which
  // is row 11 below. The update comes before openConsole because the list is read when the console
  // opens.
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set FORMA_CONSUMO = 'X', METODO = 'Z' "
      "where ID_INTEGRACAO_RECURSO = 12");
  // The stored pointer has a fraction of a second. The field must give it without one, so
  // 04:26:49.123456 reads as 04:26:49 in the check on Estoque.
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set PONTEIRO_INTEGRACAO = '2026-12-15 04:26:49.123456' "
      "where ID_INTEGRACAO_RECURSO = 7");
  openConsole();

  struct Expected {
    // Row of the grid counted from 0, not the resource's id: row 11 is the resource with id 12.
    int row;
    const char* api;
    const char* metodo;
    const char* forma;
    const char* url;
    const char* job;
    const char* frequencia;  // a fraction is shown with the plant's decimal comma
  };
  const Expected expected[] = {
      {0, "VIZODIRURID", "Sob Demanda", "API REST", "http://127.0.0.1:8099/api/escala-abate", "",
       "0"},
      {3, "TERVALIS-API", "Intervalo de Tempo", "Stored Procedure", "http://127.0.0.1:8098", "21",
       "15"},
      {9, "BANCO-BOLETOS", "Intervalo de Tempo", "Stored Procedure", "http://127.0.0.1:8097", "25",
       "7,5"},
      {10, "ROTAS-LOGISTICA", "Sob Demanda", "SOAP", "http://127.0.0.1:8096", "", "0"},
      {11, "ROTAS-LOGISTICA", "-", "-", "http://127.0.0.1:8096", "", "0"},
  };
  for (const Expected& e : expected) {
    // Adds the resource's name to a failure message, since the checks in the loop are the same
    // lines for each row.
    SCOPED_TRACE(cell(e.row, "NOME_RECURSO"));
    EXPECT_EQ(cell(e.row, "NOME_API"), e.api);
    EXPECT_EQ(cell(e.row, "METODO_DESCRICAO"), e.metodo);
    EXPECT_EQ(cell(e.row, "FORMA_CONSUMO_DESCRICAO"), e.forma);
    EXPECT_EQ(cell(e.row, "URL"), e.url);
    EXPECT_EQ(cell(e.row, "ID_JOB"), e.job);
    EXPECT_EQ(cell(e.row, "FREQUENCIA"), e.frequencia);
  }
  // A resource without a job has no run dates and counts as not stopped; one with a job has both.
  EXPECT_EQ(cell(0, "LAST_DATE"), "");
  EXPECT_EQ(cell(0, "NEXT_DATE"), "");
  EXPECT_NE(cell(3, "LAST_DATE"), "");
  EXPECT_NE(cell(3, "NEXT_DATE"), "");
  // BROKEN and the pointer are read from the dataset's current record, so the resource has to be
  // selected first. cell() needs no selection because it takes a row.
  select(EscalaAbate);
  EXPECT_EQ(console->MainTable.fieldByName("BROKEN").asString(), "N");
  select(Estoque);
  EXPECT_EQ(console->MainTable.fieldByName("PONTEIRO_INTEGRACAO").asString(),
            "2026-12-15 04:26:49");
  // The two hidden columns drive the row colour and the refresh.
  for (const char* hidden : {"ID_INTEGRACAO_RECURSO", "BROKEN"})
    EXPECT_FALSE(
        console->view_Recurso->column(console->view_Recurso->columnByField(hidden)).visible);
}

// --- The API filter ------------------------------------------------------------------------------

TEST_F(ConsoleTest, EveryToolbarCaptionIsShownWhole) {
  startAs(DemoData::kAdminUser);
  openConsole();
  for (ui::SpeedButton* b : console->Panel_ToolBar->findChildren<ui::SpeedButton*>()) {
    // A hidden button puts no caption on the screen, so its width does not matter.
    if (!b->isVisibleTo(console)) continue;
    QString caption = b->text();
    // The ampersand only marks the shortcut letter and is not drawn, so leaving it in would make
    // the caption measure wider than it is.
    caption.remove(QLatin1Char('&'));
    EXPECT_LE(b->fontMetrics().horizontalAdvance(caption), b->width()) << caption.toStdString();
  }
}

TEST_F(ConsoleTest, FilterListsOneApiOrAllAndSwitchesTheStatementSection) {
  startAs(DemoData::kAdminUser);
  openConsole();
  // The markers are part of the text searched for, so the condition must stand directly between
  // them to count as switched on. With "Todas" chosen this exact text must be absent from the
  // statement.
  const std::string switchedOn =
      "/*API(I)*/ AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API /*API(F)*/";
  // A lambda, so that the statement is read afresh after each choice and not once before the loop.
  auto statement = [&] { return console->MainTable.sqlText(); };

  struct Choice {
    // Index in the filter, where 0 is "Todas". In this data the index of an API equals its id,
    // which is why index 2 expects parameter 2.
    int index;
    std::vector<std::string> apis;  // distinct API names listed, in order
    int rows;
    bool sectionOn;
    double parameter;
  };
  // The order matters, as the console stays open between choices: one API, then all, then another
  // one. The section is thus switched on, off and on again, and a condition or parameter left over
  // from the choice before would show.
  const Choice choices[] = {
      {2, {"TERVALIS-API"}, 5, true, 2},
      {0, {"VIZODIRURID", "TERVALIS-API", "BANCO-BOLETOS", "ROTAS-LOGISTICA"}, 13, false, 0},
      {4, {"ROTAS-LOGISTICA"}, 3, true, 4},
      {1, {"VIZODIRURID"}, 3, true, 1},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.index);
    chooseApi(console->cxApi, c.index);
    std::vector<std::string> apis;
    // Only neighbours are compared, so the check also covers grouping. Rows A, A, B give A, B, but
    // rows A, B, A give A, B, A and fail.
    for (const std::string& api : column("NOME_API"))
      if (apis.empty() || apis.back() != api) apis.push_back(api);
    EXPECT_EQ(apis, c.apis);
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(statement().find(switchedOn) != std::string::npos, c.sectionOn) << statement();
    if (c.sectionOn) {
      EXPECT_EQ(console->MainTable.paramByName("ID_INTEGRACAO_API").asFloat(), c.parameter);
    } else {
      // Switching the section off has to remove the parameter as well, not just leave it without a
      // value.
      EXPECT_EQ(console->MainTable.findParam("ID_INTEGRACAO_API"), nullptr);
    }
  }
}

TEST_F(ConsoleTest, FilterOffersOnlyApisWithResourcesThatTheUserBelongsTo) {
  startAs(DemoData::kAdminUser);
  // Two opposite cases are prepared before the console opens. API 5 gets DEMO as a member but has
  // no resources, and API 3 keeps its resources but loses DEMO as a member. Neither may be
  // offered.
  stand->exec(
      "insert into KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) values (5, 'SEM-RECURSOS')");
  stand->exec(
      "insert into KOVRA_MAT.INTEGRACAO_USUARIO (ID_INTEGRACAO_API, USERNAME, ADMIN) values (5, 'DEMO', 1)");
  stand->exec(
      "delete KOVRA_MAT.INTEGRACAO_USUARIO where ID_INTEGRACAO_API = 3 and USERNAME = 'DEMO'");
  openConsole();
  EXPECT_EQ(comboItems(console->cxApi),
            (std::vector<std::string>{"Todas", "VIZODIRURID", "TERVALIS-API", "ROTAS-LOGISTICA"}));
  // The 13 resources less the two of API 3, RegistroBoleto and ConsultaBoletos.
  EXPECT_EQ(rows(), 11);
}

// --- Refresh -------------------------------------------------------------------------------------

TEST_F(ConsoleTest, RefreshRereadsTheListAndKeepsTheCurrentResource) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(ConsultaBoletos);
  // Changed directly in the database, so the new name can reach the console only if the refresh
  // reads the rows again.
  stand->exec(
      "update KOVRA_MAT.INTEGRACAO_RECURSO set NOME_RECURSO = 'Boletos pagos' "
      "where ID_INTEGRACAO_RECURSO = 10");
  console->B_Localiza->click();
  EXPECT_EQ(currentResource(), ConsultaBoletos);
  EXPECT_EQ(console->MainTable.fieldByName("NOME_RECURSO").asString(), "Boletos pagos");
  // The grid's own current row is checked as well as the dataset's record, because the two could
  // drift apart. Id 10 is row 9, counted from 0.
  EXPECT_EQ(console->view_Recurso->currentIndex().row(), 9);

  // A resource that is gone leaves the first row current.
  stand->exec(
      "insert into KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
      "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE) values (50, 3, 'Temporario', 'P', 'D', 'X.Y')");
  // Brings the new row into the list. Without this refresh select(50) would have nothing to find.
  console->B_Localiza->click();
  select(50);
  stand->exec("delete KOVRA_MAT.INTEGRACAO_RECURSO where ID_INTEGRACAO_RECURSO = 50");
  // The console still has resource 50 as its current one, so this refresh looks for a row that no
  // longer exists.
  console->B_Localiza->click();
  EXPECT_EQ(rows(), 13);
  EXPECT_EQ(currentResource(), EscalaAbate);
}

// --- Button rules --------------------------------------------------------------------------------

struct ButtonCase {
  // The expected state of three buttons for one resource. The first two are enabled or disabled,
  // while cargaInicial says whether the button is shown at all.
  int64_t resource;
  bool executar;
  bool iniciarJob;
  bool cargaInicial;
};

// Carries one resource and its expected buttons. Each case opens a console of its own, so no state
// passes from one row to the next.
class ButtonsByRow : public ConsoleTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonsByRow, FollowTheCurrentResource) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(GetParam().resource);
  EXPECT_EQ(console->B_Executar->isEnabled(), GetParam().executar);
  EXPECT_EQ(console->B_IniciarJob->isEnabled(), GetParam().iniciarJob);
  // isVisibleTo asks whether the button would show whenever the console does, so the result
  // depends on the button being hidden and not on the state of the window.
  EXPECT_EQ(console->B_CargaInicial->isVisibleTo(console), GetParam().cargaInicial);
  EXPECT_TRUE(console->B_Detalhe->isEnabled());
  EXPECT_TRUE(console->B_Altera->isEnabled());
  EXPECT_TRUE(console->B_Exclui->isEnabled());
}

// The cases cover on demand against job and REST against procedure: running now needs a procedure
// on demand, starting a job needs a job. Test names begin with a word followed by the id, for
// example "Resource" and the number of Pedidos.
INSTANTIATE_TEST_SUITE_P(
    Resources, ButtonsByRow,
    ::testing::Values(ButtonCase{EscalaAbate, false, false, false},  // REST on demand
                      ButtonCase{Estoque, true, false, false},       // procedure on demand
                      ButtonCase{Pedidos, false, true, false},       // procedure on a job
                      ButtonCase{Clientes, false, true, true}),      // offers an initial load
    [](const auto& info) { return "Resource" + std::to_string(info.param.resource); });

TEST_F(ConsoleTest, EmptyListDisablesEverythingThatNeedsARow) {
  // This user belongs to no API, so the list is empty from the start and no row has ever set the
  // buttons.
  startAs(DemoData::kUserWithoutApis);
  openConsole();
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(console->B_Executar->isEnabled());
  EXPECT_FALSE(console->B_IniciarJob->isEnabled());
  EXPECT_FALSE(console->B_CargaInicial->isVisibleTo(console));
  EXPECT_FALSE(console->B_Detalhe->isEnabled());
  EXPECT_FALSE(console->B_Altera->isEnabled());
  EXPECT_FALSE(console->B_Exclui->isEnabled());
  // The menu entry must follow the same rule as the delete button.
  EXPECT_FALSE(console->Exclui1->isEnabled());
  EXPECT_TRUE(console->B_Novo->isEnabled());  // only the insert permission decides
  // What the console does not use stays hidden and disabled.
  EXPECT_FALSE(console->B_Filtro->isVisibleTo(console));
  EXPECT_FALSE(console->B_Print->isVisibleTo(console));
  EXPECT_FALSE(console->B_Print->isEnabled());
  EXPECT_FALSE(console->B_Pesquisa_Principal->isEnabled());
}

TEST_F(ConsoleTest, ButtonsDoNotKeepTheStateOfARowThatIsNoLongerListed) {
  startAs(DemoData::kAdminUser);
  // Leaves DEMO only in API 2, the one Clientes belongs to, so that removing one more membership
  // later empties the whole list.
  stand->exec(
      "delete KOVRA_MAT.INTEGRACAO_USUARIO where USERNAME = 'DEMO' and ID_INTEGRACAO_API <> 2");
  openConsole();
  select(Clientes);
  // Stops the test if the button is not there to begin with. Otherwise the check that it
  // disappears would pass without proving anything.
  ASSERT_TRUE(console->B_CargaInicial->isVisibleTo(console));
  // The last membership goes while the console is open with Clientes current. The refresh then
  // finds no rows, and the buttons must be worked out again although there is no new current row
  // to trigger it.
  stand->exec("delete KOVRA_MAT.INTEGRACAO_USUARIO where USERNAME = 'DEMO'");
  console->B_Localiza->click();
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(console->B_IniciarJob->isEnabled());
  EXPECT_FALSE(console->B_CargaInicial->isVisibleTo(console));
  EXPECT_FALSE(console->B_Detalhe->isEnabled());
}

// --- Stopped jobs --------------------------------------------------------------------------------

TEST_F(ConsoleTest, StoppedJobRowIsPaintedInTheLegendColourAcrossAllColumns) {
  startAs(DemoData::kAdminUser);
  openConsole();
  // The same colour is expected in the legend panel, in the model's data and in the painted
  // pixels, so the legend cannot disagree with the rows.
  const QColor stopped(255, 174, 174);
  EXPECT_EQ(console->pnJobParado->palette().color(QPalette::Window), stopped);
  EXPECT_EQ(console->lbJobParado->text().toStdString(), "Job parado");

  QAbstractItemModel* model = console->view_Recurso->model();
  const int faturamento = 7, pedidos = 3;
  // The test depends on fixed row numbers, so it stops here if the order of the list has changed.
  ASSERT_EQ(cell(faturamento, "NOME_RECURSO"), "Faturamento");
  for (int c = 0; c < console->view_Recurso->columnCount(); ++c) {
    // Hidden columns are skipped because nobody sees their colour.
    if (!console->view_Recurso->column(c).visible) continue;
    SCOPED_TRACE(c);
    EXPECT_EQ(model->index(faturamento, c).data(Qt::BackgroundRole).value<QBrush>().color(),
              stopped);
    // The text colour is checked too, since the row's background is fixed and the text has to stay
    // readable on it.
    EXPECT_EQ(model->index(faturamento, c).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::black));
    // Pedidos has a job that is not stopped, so it shows that the colour depends on the state of
    // the job and not on having one.
    EXPECT_NE(model->index(pedidos, c).data(Qt::BackgroundRole).value<QBrush>().color(), stopped);
  }

  // And that is what the screen shows (the current row is the first, so this one is not selected).
  QTableView* view = console->view_Recurso;
  // Half the row's height below its top, which keeps the sample clear of the lines between rows.
  const int y = view->rowViewportPosition(faturamento) + view->rowHeight(faturamento) / 2;
  const QImage picture = view->viewport()->grab().toImage();
  for (int c : {0, 1, 2}) {
    // Just inside the left edge of the column, to land on the background and not on the border.
    const int x = view->columnViewportPosition(c) + 2;
    // A column scrolled or pushed out of view would give a position outside the picture, so the
    // test stops with a clear message instead.
    ASSERT_LT(x, view->viewport()->width()) << "column " << c << " is not on the screen";
    // The picture is in device pixels and the positions are in logical ones, so they are scaled.
    // With a viewport 800 wide and a picture 1600 wide, x = 52 is read at 52 * 1600 / 800 = 104.
    EXPECT_EQ(picture.pixelColor(x * picture.width() / view->viewport()->width(),
                                 y * picture.height() / view->viewport()->height()),
              stopped)
        << "column " << c;
  }
}

// --- The log viewer ------------------------------------------------------------------------------

TEST_F(ConsoleTest, DetailsOpensTheIntegrationLogViewerOfTheCurrentResource) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Clientes);
  std::string caption;
  bool isLogViewer = false;
  // Registered before the click, because the click does not return until the modal window closes.
  // The window is gone by then, so what is needed from it is copied into the local variables.
  uitest::whenModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    // Two conditions: the window is of the viewer's class, and it is the very object the global
    // pointer refers to while it is open.
    isLogViewer = qobject_cast<console::TF_ConsoleIntegracaoDetalheLog*>(modal) != nullptr &&
                  modal == console::F_ConsoleIntegracaoDetalheLog;
    modal->close();
  });
  console->B_Detalhe->click();
  EXPECT_TRUE(isLogViewer);
  EXPECT_EQ(caption, "Console de Integração - LOG");
  EXPECT_EQ(console::F_ConsoleIntegracaoDetalheLog, nullptr);  // released when it closed
  EXPECT_EQ(currentResource(), Clientes);
}

TEST_F(ConsoleTest, DetailsShowsTheLogViewerOfTheCurrentResourceThenRefreshes) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Clientes);
  // A QPointer becomes null by itself when its object is deleted, which lets the test see that the
  // console released the form.
  QPointer<ui::Form> viewer;
  TF_ConsoleIntegracao* given = nullptr;
  // Puts a plain form in place of the real viewer and keeps the console that was passed in. The
  // test can then watch what the console does around the viewer without depending on the viewer's
  // own behaviour.
  TF_ConsoleIntegracao::setLogViewerFactory([&](TF_ConsoleIntegracao& from) {
    given = &from;
    viewer = new ui::Form();
    return viewer.data();
  });
  bool frozenWhileShown = false;
  int64_t resourceSeen = 0;
  uitest::whenModal([&](QWidget* modal) {
    // Can only be observed while the window is open, so it is stored here and checked after the
    // click has returned.
    frozenWhileShown = console->view_Recurso->queryModel()->frozen();
    // Read through the console given to the factory, the way a viewer would learn which resource
    // it was opened for.
    resourceSeen = given->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger();
    // Something the viewer did in the meantime shows after it closes.
    stand->exec(
        "update KOVRA_MAT.INTEGRACAO_RECURSO set NOME_RECURSO = 'Clientes novos' "
        "where ID_INTEGRACAO_RECURSO = 6");
    modal->close();
  });
  console->B_Detalhe->click();
  EXPECT_EQ(given, console);
  EXPECT_EQ(resourceSeen, Clientes);
  EXPECT_TRUE(frozenWhileShown);
  EXPECT_FALSE(console->view_Recurso->queryModel()->frozen());
  EXPECT_TRUE(viewer.isNull());  // released
  EXPECT_EQ(currentResource(), Clientes);
  // Row 5 is the resource with id 6. The new name proves that the list was read again after the
  // viewer closed and the grid was released.
  EXPECT_EQ(cell(5, "NOME_RECURSO"), "Clientes novos");
}

// The browse window: permissions and button rules, ordering by a clicked title for both kinds of
// grid, the criteria memory of the filter, printing, captions in each language, and shortcuts.

#include "FormsFixture.h"

#include "forms/EntryGrid5.h"
#include "forms/FilterDialog.h"
#include "forms/ListingReport.h"
#include "forms/StatementClauses.h"

#include "db/Error.h"
#include "hostdb/ProcedureRegistry.h"
#include "session/LanguageDispatcher.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QImage>

using formstest::FormsFixture;
using hostdb::HostObjects;

namespace {

// A browse window over the product table, as a concrete window derives one.
class ProdutoBrowse : public forms::TF_EntryGrid5 {
public:
  // The kind decides two things that must agree: which ordering method a title click calls, and
  // which of the two base class pointers, Grid or cxGridTV, receives the grid. Printing later
  // finds the grid through those pointers.
  explicit ProdutoBrowse(ui::DbGrid::Kind kind,
                         std::vector<std::string> sql = {"SELECT ID, NOME, PRECO",
                                                         "FROM KOVRA_MAT.PRODUTO"}) {
    setWindowTitle("Produtos");
    MainTable.setSql(std::move(sql));
    grd_Produto = new ui::DbGrid("grd_Produto", this, kind);
    grd_Produto->setDataSource(&DS_MainTable);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    grd_Produto->addColumn(
        {.caption = "Código", .fieldName = "ID", .width = 60, .alignment = right});
    grd_Produto->addColumn({.caption = "Nome", .fieldName = "NOME", .width = 200});
    grd_Produto->addColumn(
        {.caption = "Preço", .fieldName = "PRECO", .width = 80, .alignment = right});
    clientLayout()->addWidget(grd_Produto);
    // Captures kind by value, because the slot runs long after the constructor's parameter is
    // gone. The guard keeps a failing query from throwing through Qt's signal delivery.
    connect(grd_Produto, &ui::DbGrid::titleClicked, this, [this, kind](int column) {
      ui::guard([&] {
        if (kind == ui::DbGrid::Kind::DataGrid) CliqueTitulo(*grd_Produto, column);
        else CliqueTituloCxGrid(*grd_Produto, column);
      });
    });
    if (kind == ui::DbGrid::Kind::DataGrid) Grid = grd_Produto;
    else cxGridTV = grd_Produto;
  }

  ui::DbGrid* grd_Produto = nullptr;
  int novo = 0, altera = 0, exclui = 0;

protected:
  // Does not call the base, unlike the two handlers below. Those run the base first, so their
  // counters rise only when it returned without throwing.
  void B_NovoClick() override { ++novo; }
  void B_AlteraClick() override {
    TF_EntryGrid5::B_AlteraClick();
    ++altera;
  }
  void B_ExcluiClick() override {
    TF_EntryGrid5::B_ExcluiClick();
    ++exclui;
  }
};

// Forms are released through free() rather than delete, so a plain unique_ptr would end them the
// wrong way.
struct WindowDeleter {
  void operator()(ui::Form* f) const { f->free(); }
};
template <class T>
using WindowPtr = std::unique_ptr<T, WindowDeleter>;

// An empty sql means the window's own default statement; it is not passed on, as that would leave
// the window without a query. The window is returned already shown, with its permissions read and
// its main query opened.
WindowPtr<ProdutoBrowse> openBrowse(ui::DbGrid::Kind kind = ui::DbGrid::Kind::DataGrid,
                                    std::vector<std::string> sql = {}) {
  WindowPtr<ProdutoBrowse> w(sql.empty() ? ui::createForm<ProdutoBrowse>(kind)
                                         : ui::createForm<ProdutoBrowse>(kind, std::move(sql)));
  uitest::showActive(w.get());
  return w;
}

// Collects the text the grid displays, from the first row to the last, so tests compare the order
// a user sees rather than the data in the query.
std::vector<std::string> column(ui::DbGrid* grid, int col) {
  std::vector<std::string> cells;
  for (int r = 0; r < grid->model()->rowCount(); ++r)
    cells.push_back(grid->cellText(r, col).toStdString());
  return cells;
}

}  // namespace

class EntryGridTest : public FormsFixture {};

// --- Permissions and button rules ----------------------------------------------------------------

struct ButtonCase {
  const char* name;
  // What the test sets up: an emptied table, withdrawn permissions, and a print button switched
  // off in advance.
  bool emptyTable, noInsert, noDelete, printHidden;
  // Whether each button, and the menu action paired with it, must be enabled once the window is
  // shown.
  bool novo, altera, exclui, print;
};

class EntryGridButtons : public FormsFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EntryGridButtons, FollowPermissionsAndRows) {
  const ButtonCase& c = GetParam();
  // Rows and permissions are prepared before the window is shown, because showing it is what reads
  // both.
  if (c.emptyTable) db.exec("delete from KOVRA_MAT.PRODUTO");
  if (c.noInsert) forbid(HostObjects::Permission::NoInsert);
  if (c.noDelete) forbid(HostObjects::Permission::NoDelete);
  forbid(HostObjects::Permission::NoUpdate);  // never disables "Altera": the editor is read-only
  // Created without openBrowse, which would show it at once; the print button has to be changed
  // between creation and showing.
  WindowPtr<ProdutoBrowse> w(ui::createForm<ProdutoBrowse>(ui::DbGrid::Kind::DataGrid));
  if (c.printHidden) {
    // As the console does: hidden and disabled before showing; it must stay disabled.
    w->B_Print->setVisible(false);
    w->B_Print->setEnabled(false);
  }
  uitest::showActive(w.get());

  EXPECT_EQ(w->noInsert(), c.noInsert);
  EXPECT_EQ(w->noDelete(), c.noDelete);
  EXPECT_TRUE(w->noUpdate());
  // Each rule is checked on the button and again on its menu action, since the shortcuts go
  // through the actions and the two must not drift apart.
  EXPECT_EQ(w->B_Novo->isEnabled(), c.novo);
  EXPECT_EQ(w->B_Altera->isEnabled(), c.altera);
  EXPECT_EQ(w->B_Exclui->isEnabled(), c.exclui);
  EXPECT_EQ(w->B_Print->isEnabled(), c.print);
  EXPECT_EQ(w->Novo1->isEnabled(), c.novo);
  EXPECT_EQ(w->Altera1->isEnabled(), c.altera);
  EXPECT_EQ(w->Exclui1->isEnabled(), c.exclui);
  EXPECT_EQ(w->Imprime1->isEnabled(), c.print);
  // Filtering and leaving depend on neither rows nor permissions, so they stay enabled in each of
  // these cases.
  EXPECT_TRUE(w->Filtro1->isEnabled());
  EXPECT_TRUE(w->Sair1->isEnabled());
  EXPECT_EQ(w->grd_Produto->model()->rowCount(), c.emptyTable ? 0 : 5);
}

// Changing, deleting and printing need a row, while \"Novo\" needs only its permission.
// \"EmptyTable\" therefore leaves just \"Novo\" enabled, and withdrawing insert as well leaves
// none of the four. In the last case there are rows, yet print stays off because it was disabled
// before showing.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryGridButtons,
    ::testing::Values(
        ButtonCase{"RowsAndAllPermissions", false, false, false, false, true, true, true, true},
        ButtonCase{"EmptyTable", true, false, false, false, true, false, false, false},
        ButtonCase{"EmptyTableWithoutInsert", true, true, false, false, false, false, false, false},
        ButtonCase{"RowsWithoutDelete", false, false, true, false, true, true, false, true},
        ButtonCase{"RowsWithoutInsert", false, true, false, false, false, true, true, true},
        ButtonCase{"HiddenPrintKeepsItsState", false, false, false, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryGridTest, ButtonsFollowTheMainTableAfterADeleteEmptiesIt) {
  // Leaves only ID 1, so a single deletion is enough to empty the table.
  db.exec("delete from KOVRA_MAT.PRODUTO where ID > 1");
  auto w = openBrowse();
  // Confirms the starting point: without it, buttons that were disabled from the beginning would
  // pass the checks below.
  ASSERT_TRUE(w->B_Exclui->isEnabled());
  w->UPD_MainTable.setDeleteSql({"DELETE FROM KOVRA_MAT.PRODUTO WHERE ID = :OLD_ID"});
  w->MainTable.deleteRecord();  // the after-delete event applies the rules
  EXPECT_FALSE(w->B_Altera->isEnabled());
  EXPECT_FALSE(w->Exclui1->isEnabled());
  EXPECT_TRUE(w->B_Novo->isEnabled());
}

TEST_F(EntryGridTest, PermissionStatementFailureReachesTheErrorHandler) {
  // Replaces the host function behind the delete permission with one that throws. It has to be
  // registered before the window opens, as the permissions are read during the showing.
  db.host->procedures().addFunction(
      "KOVRA.PKG_KOVRA.GET_NO_DELETE", {},
      [](hostdb::HostSession&, const hostdb::CallArguments&) -> db::Variant {
        throw db::Error("ORA-06550: pacote inválido");
      },
      db::FieldType::Float);
  auto w = openBrowse();
  auto errors = formstest::shownTexts(ui::MessageIcon::Error);
  // One message only, and the assertion stops the test before errors[0] is read from an empty
  // list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ORA-06550"), std::string::npos);
  EXPECT_FALSE(w->MainTable.active());  // the opening stopped before the main query
}

// --- Shortcuts -----------------------------------------------------------------------------------

TEST_F(EntryGridTest, ShortcutsClickTheirButtonsOnlyWhileEnabled) {
  auto w = openBrowse();
  // The keys go to the focused widget, so the grid is focused to show that the window's shortcuts
  // work from there.
  w->grd_Produto->setFocus();
  uitest::pressKey(Qt::Key_Insert);
  uitest::pressKey(Qt::Key_Return, Qt::AltModifier);
  uitest::pressKey(Qt::Key_Delete, Qt::ControlModifier);
  // Insert, Alt+Enter and Ctrl+Delete must each reach their own button exactly once.
  EXPECT_EQ(w->novo, 1);
  EXPECT_EQ(w->altera, 1);
  EXPECT_EQ(w->exclui, 1);

  forbid(HostObjects::Permission::NoDelete);
  forbid(HostObjects::Permission::NoInsert);
  w->hide();
  uitest::showActive(w.get());  // permissions are read on every showing
  w->grd_Produto->setFocus();
  uitest::pressKey(Qt::Key_Insert);
  uitest::pressKey(Qt::Key_Delete, Qt::ControlModifier);
  // Both counters are still 1 from the first round: a shortcut whose button is disabled does
  // nothing.
  EXPECT_EQ(w->novo, 1);
  EXPECT_EQ(w->exclui, 1);

  // Leaving the window works even with both permissions withdrawn.
  uitest::pressKey(Qt::Key_F4, Qt::AltModifier);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(EntryGridTest, EnterInTheDataGridMovesToTheNextColumnAndWraps) {
  auto w = openBrowse();
  w->grd_Produto->setFocus();
  w->grd_Produto->setSelectedIndex(0);
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    uitest::pressKey(Qt::Key_Return);
    seen.push_back(w->grd_Produto->selectedIndex());
  }
  // Three columns numbered 0 to 2: starting at 0, the first two presses give 1 and 2, and the
  // third wraps back to 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  // Enter moves only the selected column; the keyboard focus must not leave the grid.
  EXPECT_EQ(QApplication::focusWidget(), w->grd_Produto);
}

// --- Ordering by a clicked title -----------------------------------------------------------------

TEST_F(EntryGridTest, DataGridTitleOrdersAscendingAndKeepsOneOrderBlock) {
  auto w = openBrowse();
  formstest::clickTitle(w->grd_Produto, 1);
  EXPECT_EQ(
      column(w->grd_Produto, 1),
      (std::vector<std::string>{"Acém", "Alcatra", "D'Avila Costela", "Fraldinha", "Picanha"}));
  formstest::clickTitle(w->grd_Produto, 1);  // a second click gives the same order
  // A different column after two clicks on the name: the order block must be replaced, so only
  // PRECO may remain in the statement.
  formstest::clickTitle(w->grd_Produto, 2);
  const auto& sql = w->MainTable.sql();
  EXPECT_EQ(sql, (std::vector<std::string>{"SELECT ID, NOME, PRECO", "FROM KOVRA_MAT.PRODUTO",
                                           "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                           "ORDER BY \"PRECO\""}));
  // \"Alcatra\" has the lowest price, so ascending order puts it first, and the reopened query
  // stands on its first row.
  EXPECT_EQ(w->grd_Produto->cellText(0, 1).toStdString(), "Alcatra");
  EXPECT_EQ(w->MainTable.currentRow(), 0);
}

TEST_F(EntryGridTest, TitleClickKeepsAFilterWrittenAfterTheWhereMarker) {
  // The statement already carries both markers, with a filter between them. The click may rewrite
  // only what follows the order marker; cutting at the where marker would lose the PRECO
  // condition.
  auto w = openBrowse(
      ui::DbGrid::Kind::DataGrid,
      {"SELECT ID, NOME, PRECO FROM KOVRA_MAT.PRODUTO", "WHERE 1 = 1", "/* Clausula WHERE */",
       "AND PRECO >= 20", "/* Clausula ORDER BY */", "ORDER BY ID"});
  formstest::clickTitle(w->grd_Produto, 1);
  EXPECT_EQ(formstest::countLines(w->MainTable.sql(), std::string(forms::kWhereMarker)), 1);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"NOME\"");
  // Four names instead of five: \"Alcatra\" costs 10 and is still excluded by PRECO >= 20, which
  // proves that the filter was kept.
  EXPECT_EQ(column(w->grd_Produto, 1),
            (std::vector<std::string>{"Acém", "D'Avila Costela", "Fraldinha", "Picanha"}));
}

TEST_F(EntryGridTest, TableViewTitleTogglesTheDirection) {
  auto w = openBrowse(ui::DbGrid::Kind::TableView);
  // Prices run from 10 to 50, so the first row tells the direction: 10 for ascending, 50 for
  // descending. The third click must return to ascending.
  formstest::clickTitle(w->grd_Produto, 2);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"PRECO\" ASC");
  EXPECT_EQ(w->grd_Produto->cellText(0, 2).toStdString(), "10");
  formstest::clickTitle(w->grd_Produto, 2);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"PRECO\" DESC");
  EXPECT_EQ(w->grd_Produto->cellText(0, 2).toStdString(), "50");
  formstest::clickTitle(w->grd_Produto, 2);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"PRECO\" ASC");
  // Another column starts ascending.
  formstest::clickTitle(w->grd_Produto, 1);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"NOME\" ASC");
  // One line is the marker and the other the clause. A block left over from any of the four clicks
  // would raise the count.
  EXPECT_EQ(formstest::countLines(w->MainTable.sql(), "ORDER BY"), 2);  // marker and clause
}

TEST_F(EntryGridTest, FailingRequeryIsReportedAndTheCursorRestored) {
  auto w = openBrowse();
  // The clicked column's field name goes straight into the ORDER BY clause, so a field the table
  // does not have makes the query fail when it is reopened.
  w->grd_Produto->addColumn({.caption = "Sem campo", .fieldName = "NAO_EXISTE", .width = 50});
  formstest::clickTitle(w->grd_Produto, 3);
  EXPECT_EQ(formstest::shownTexts(ui::MessageIcon::Error).size(), 1u);
  // A depth of 0 means that the wait cursor was released on the error path too; otherwise the
  // application would go on looking busy.
  EXPECT_EQ(ui::WaitCursor::depth(), 0);
  EXPECT_EQ(w->MainTable.sql().back(), "ORDER BY \"NAO_EXISTE\"");  // the new lines stay
}

// --- Filter: the criteria memory ---------------------------------------------------------------

namespace {

// Stands in for the filter builder: records what it was given and answers as scripted.
class FakeFilter : public ui::Form, public forms::FilterDialog {
public:
  // Static because the window creates and frees the dialog itself, leaving the test no instance to
  // inspect. The values outlive a single dialog and a single test, so a test must set the ones it
  // relies on.
  static inline forms::FilterCriteria received;
  static inline bool confirm = true;
  static inline int freed = 0;
  static inline db::Query* filtered = nullptr;

  explicit FakeFilter(QWidget* owner) : ui::Form(owner) {}
  ~FakeFilter() override { ++freed; }
  // Returned by reference: the window loads the remembered rows through it before the dialog runs
  // and reads the result from it afterwards.
  forms::FilterCriteria& Q_Criterio() override { return criteria_; }
  void Filtro(db::Query& MTable) override {
    filtered = &MTable;
    // The copy is taken before a row is added, so received holds exactly what the window handed
    // over. On confirmation the dialog ends with one row more than it was given.
    received.copyFrom(criteria_);
    if (confirm) criteria_.append({"OU", "NOME", "CONTENDO", "a", ""});
    ok_ = confirm;
  }
  bool OK() const override { return ok_; }
  ui::Form* form() override { return this; }

private:
  forms::FilterCriteria criteria_;
  bool ok_ = false;
};

}  // namespace

TEST_F(EntryGridTest, FilterRemembersConfirmedCriteriaUntilTheWindowCloses) {
  forms::FilterDialog::setFactory([](QWidget* owner) { return new FakeFilter(owner); });
  // Reset because the counter is shared by all instances, and the test later expects an exact
  // number.
  FakeFilter::freed = 0;
  auto w = openBrowse();
  EXPECT_TRUE(w->Q_Criterio_Filtro2.active());

  FakeFilter::confirm = true;
  w->grd_Produto->setFocus();
  uitest::pressKey(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(FakeFilter::filtered, &w->MainTable);
  // The first dialog receives 0 rows and returns 1, which becomes the memory. The second receives
  // that 1 and returns 2.
  EXPECT_EQ(FakeFilter::received.rowCount(), 0);
  ASSERT_EQ(w->Q_Criterio_Filtro2.rowCount(), 1);

  w->B_Filtro->click();  // the next dialog starts from the remembered rows
  EXPECT_EQ(FakeFilter::received.rowCount(), 1);
  EXPECT_EQ(w->Q_Criterio_Filtro2.rowCount(), 2);

  FakeFilter::confirm = false;  // cancelled: the memory stays as it was
  w->B_Filtro->click();
  // The cancelled dialog was still given the 2 remembered rows, but nothing it holds is copied
  // back.
  EXPECT_EQ(FakeFilter::received.rowCount(), 2);
  EXPECT_EQ(w->Q_Criterio_Filtro2.rowCount(), 2);
  EXPECT_EQ(w->Q_Criterio_Filtro2.rows()[0],
            (forms::CriterioRow{"OU", "NOME", "CONTENDO", "a", ""}));
  // Three dialogs were opened, two confirmed and one cancelled, and each was freed.
  EXPECT_EQ(FakeFilter::freed, 3);

  w->B_Sair->click();
  EXPECT_FALSE(w->Q_Criterio_Filtro2.active());
  EXPECT_EQ(w->Q_Criterio_Filtro2.rowCount(), 0);
  // The factory is set on the class, not on this window, so it has to be cleared or it would stay
  // in force for later tests.
  forms::FilterDialog::setFactory({});
}

// --- Print ---------------------------------------------------------------------------------------

namespace {

// Lives in the test rather than in the listing, because the window destroys the listing before the
// test can look at it.
struct PrintLog {
  int created = 0;
  ui::DbGrid* grid = nullptr;
  forms::ListingReport::GridKind kind{};
  QString title;
  bool previewed = false;
  bool freed = false;
};

class FakeListing : public forms::ListingReport {
public:
  explicit FakeListing(PrintLog& log) : log_(log) { ++log_.created; }
  ~FakeListing() override { log_.freed = true; }
  void CriaRelatorio(ui::DbGrid& grid, GridKind kind) override {
    log_.grid = &grid;
    log_.kind = kind;
  }
  void setTitle(const QString& title) override { log_.title = title; }
  void preview() override { log_.previewed = true; }

private:
  PrintLog& log_;
};

}  // namespace

TEST_F(EntryGridTest, PrintBuildsTheListingFromTheFirstGridSet) {
  PrintLog log;
  // The factory holds a reference to the local log, so it must be removed before this test
  // returns.
  forms::ListingReport::setFactory([&log] { return std::make_unique<FakeListing>(log); });
  auto w = openBrowse(ui::DbGrid::Kind::TableView);
  w->grd_Produto->setFocus();
  uitest::pressKey(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(log.created, 1);
  EXPECT_EQ(log.grid, w->grd_Produto);
  // The kind must match the pointer that was set: this window fills cxGridTV, so the listing has
  // to be told it is a table view.
  EXPECT_EQ(log.kind, forms::ListingReport::GridKind::TableView);
  EXPECT_EQ(log.title, "Listagem Produtos");
  EXPECT_TRUE(log.previewed);
  // The listing is already destroyed when the key press has been handled; the window does not keep
  // it.
  EXPECT_TRUE(log.freed);

  // With no grid set, printing does nothing.
  w->cxGridTV = nullptr;
  // Still one listing and no dialog: without a grid, the click ends quietly before the factory is
  // asked.
  w->B_Print->click();
  EXPECT_EQ(log.created, 1);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  forms::ListingReport::setFactory({});
}

// --- Languages -----------------------------------------------------------------------------------

TEST_F(EntryGridTest, CaptionsAndListingTitleFollowTheLanguage) {
  session::LanguageDispatcher dispatcher;
  // Installed before the window is created. Each language is then activated while the window is
  // open, so the captions have to change without reopening it.
  ui::LibraryApplication::instance().setLanguageDispatcher(&dispatcher);
  auto w = openBrowse();
  struct Expect {
    int language;
    const char* novo;
    const char* altera;
    const char* localiza;
    const char* sair;
    const char* title;
  };
  // Language 1 comes last, which shows that the captions can return to it from another language
  // and leaves it active for the check after the loop.
  const Expect cases[] = {
      {2, "&Nuevo", "&Edita", "En&contra", "&Salir", "ListadoProdutos"},
      {3, "&New", "&Edit", "&Find", "E&xit", "ReportProdutos"},
      {1, "&Novo", "&Altera", "&Localiza", "&Sair", "Listagem Produtos"},
  };
  for (const Expect& e : cases) {
    dispatcher.setActiveLanguage(e.language);
    EXPECT_EQ(w->B_Novo->text().toStdString(), e.novo);
    EXPECT_EQ(w->Novo1->text().toStdString(), e.novo);
    EXPECT_EQ(w->B_Altera->text().toStdString(), e.altera);
    EXPECT_EQ(w->B_Localiza->text().toStdString(), e.localiza);
    EXPECT_EQ(w->Sair1->text().toStdString(), e.sair);
    EXPECT_EQ(w->listingTitle().toStdString(), e.title);
  }
  EXPECT_EQ(w->B_Pesquisa_Principal->text().toStdString(), "&Pesquisa");
  // The window goes first and the pointer is cleared next, so nothing still refers to the local
  // dispatcher when it is destroyed.
  w.reset();
  ui::LibraryApplication::instance().setLanguageDispatcher(nullptr);
}

TEST_F(EntryGridTest, Screenshot) {
  auto w = openBrowse();
  // A fixed size keeps the picture's dimensions from depending on the layout's own preferred size.
  w->resize(640, 360);
  uitest::settle();
  const QString path = uitest::saveScreenshot(w.get(), "F_EntryGrid5");
  EXPECT_FALSE(QImage(path).isNull());
}

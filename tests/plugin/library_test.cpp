// The load and exit sequences and the bodies of the exports, run in the test program itself:
// hand-over of parameters and language, exception routing, the clock check of a modal console,
// non-modal consoles, and the host connection after LibExit.

#include "plugin/Library.h"

#include "forms/Erro.h"
#include "forms/PesquisaGlobal.h"
#include "forms/PesquisaGlobal2.h"
#include "forms/PesquisaGlobal5.h"
#include "forms/PesquisaGlobal5Report.h"

#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SiLang.h"
#include "ui/support/UiTest.h"

#include "session/DataModuleLibrary.h"

#include "soap/RegistrationLog.h"
#include "webapi/MapeamentoDadosPlugBoleto.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include "db/Error.h"
#include "db/FormatSettings.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

using session::DataModule_Library;

namespace {

// The date is fixed, so two clocks set through this function differ by their time of day alone.
db::DateTime at(int hour, int minute, int second) {
  return db::DateTime::fromCivil({2024, 6, 10, hour, minute, second, 0});
}

// The consoles alive now (whatever window class the console is), by their caption.
std::vector<QWidget*> consoles() {
  std::vector<QWidget*> found;
  // Visibility is not checked, so a console that was closed but still exists is counted too.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QStringLiteral("Console de Integração")) found.push_back(w);
  return found;
}

}  // namespace

class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    // The list of shown dialogs is static and would otherwise still hold those of the test before.
    ui::Dialogs::clearShown();
    host = hostdb::HostDatabase::inMemory();
    hostdb::DemoData::createWithoutRows(*host);
    hostSession = host->connect(hostdb::DemoData::kAdminUser);
    // Set to something other than the library's format before the load, so that a test can see the
    // load change it to dd/mm/yyyy.
    db::FormatSettings::setShortDateFormat("yyyy-mm-dd");
    plugin::load();
  }
  void TearDown() override {
    // Some tests call libExit themselves; the others leave it to this line, while the host session
    // is still alive.
    if (!plugin::exited()) plugin::libExit();
    // The fixed clock and the format settings belong to the whole process and would carry over
    // into the next test.
    db::DateTime::clearFixedNow();
    db::FormatSettings::reset();
  }

  // A null value is stored as SQL NULL, not as empty text. The order goes to N_VALUE, which
  // decides the place of the row in the parameter list.
  void handOver(const char* name, const char* value, int order) {
    hostSession->execute(
        {"insert into KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) values (:n, :v, :o)",
         {{"n", name}, {"v", value ? db::Variant(value) : db::Variant()}, {"o", order}}});
  }
  int64_t handOverRowsLeft() {
    auto rs = hostSession->query(
        {"select count(*) from KOVRA.KOVRA_SESSION where NAME like '*BDE*%'", {}});
    rs->next();
    // The count may arrive as an integer or as a real cell, so both kinds are read.
    return rs->cell(0).kind == db::CellView::Kind::Integer ? rs->cell(0).integer
                                                           : int64_t(rs->cell(0).real);
  }

  // Declared before the session, so the session is destroyed first and does not outlive its
  // database.
  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> hostSession;
};

TEST_F(LibraryTest, LoadCreatesTheSharedWindowsHiddenAndTheDataModuleUnconnected) {
  for (ui::Form* w : std::initializer_list<ui::Form*>{
           forms::F_PesquisaGlobal, forms::F_PesquisaGlobal2, forms::F_PesquisaGlobal5,
           forms::F_PesquisaGlobal5Report, forms::F_Erro}) {
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ui::LibraryApplication::instance().owns(w));
  }
  ASSERT_NE(DataModule_Library, nullptr);
  // Loading alone opens no connection; the host's own session arrives later, through dbSync.
  EXPECT_FALSE(DataModule_Library->Database1.connected());
  EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.activeLanguage(), 1);
  EXPECT_EQ(db::FormatSettings::shortDateFormat(), "dd/mm/yyyy");
}

TEST_F(LibraryTest, LoadRegistersTheContractsAndBuildsTheFieldMapsThatUnloadFrees) {
  EXPECT_EQ(soap::RegistrationLog::instance().calls().size(), 2493u);
  for (webapi::TMapaCampos* map : {webapi::MapaTitulo, webapi::MapaImpressao, webapi::MapaCedente,
                                   webapi::MapaConta, webapi::MapaConvenio})
    EXPECT_NE(map, nullptr);

  // The exit sequence comes before the unload, as in a host that calls LibExit and then lets the
  // library go.
  plugin::libExit();
  plugin::unload();
  // The pointers are global, so the unload must also reset them; a map that was freed but still
  // pointed to would fail here.
  EXPECT_EQ(webapi::MapaTitulo, nullptr);
  EXPECT_EQ(webapi::MapaConvenio, nullptr);

  plugin::load();  // loading again registers nothing twice
  EXPECT_EQ(soap::RegistrationLog::instance().calls().size(), 2493u);
  EXPECT_NE(webapi::MapaTitulo, nullptr);
}

TEST_F(LibraryTest, DBSyncTakesTheHandOverRowsAndTheLanguage) {
  // The rows are inserted out of order on purpose: the list expected below follows the order
  // numbers 1, 2, 3 and not the order of insertion.
  handOver("*BDE*DEFAULT COMPANY", "7", 2);
  handOver("*BDE*LANGUAGE", "3", 1);
  // The marker is removed wherever it stands and not just at the front, so this name becomes "AB";
  // the NULL value leaves nothing after the equals sign.
  handOver("*BDE*A*BDE*B", nullptr, 3);
  QWidget window;
  ui::SiLang lang("siLang_Test", &window);
  // The captions stand for languages 1, 2 and 3, so the handed-over LANGUAGE of 3 selects "E&xit".
  lang.addCaption(&window, "&Sair", "&Salir", "E&xit");

  plugin::dbSync(hostSession.get());

  EXPECT_EQ(DataModule_Library->Database1.params(),
            (std::vector<std::string>{"LANGUAGE=3", "DEFAULT COMPANY=7", "AB="}));
  // The data module works on the host's session and does not open a connection of its own.
  EXPECT_TRUE(DataModule_Library->Database1.adopted());
  EXPECT_EQ(window.windowTitle(), "E&xit");
  EXPECT_EQ(handOverRowsLeft(), 0);

  // Again without new rows: the list empties and the language goes back to 1.
  plugin::dbSync(hostSession.get());
  EXPECT_TRUE(DataModule_Library->Database1.params().empty());
  EXPECT_EQ(window.windowTitle(), "&Sair");
}

TEST_F(LibraryTest, AfterDBSyncEscapingExceptionsReachTheErrorDialog) {
  plugin::dbSync(hostSession.get());
  QString shown;
  // Arranged before the exception is thrown, because the error dialog runs its own loop and guard
  // does not return until the button click in here has closed it.
  uitest::whenModal([&](QWidget* modal) {
    EXPECT_EQ(modal, forms::F_Erro);
    shown = forms::F_Erro->Memo1->toPlainText();
    forms::F_Erro->SpeedButton1Click();
  });
  ui::guard([] { throw db::Error("ORA-00001: unique constraint (X) violated"); });
  EXPECT_FALSE(shown.isEmpty());
  // The error went to the error form alone; no ordinary message box was shown besides it.
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_EQ(forms::F_Erro->mensagemTecnica(), "ORA-00001: unique constraint (X) violated");
}

// The local time of one case, set against a server clock that the test fixes at 12:00:00, and
// whether the console is expected to open.
struct ClockCase {
  int localHour, localMinute, localSecond;
  bool opens;
};

// LibraryTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ClockCheckTest : public LibraryTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockCheckTest, ModalConsoleOpensOnlyWithinThreeHoursOfTheServer) {
  const ClockCase c = GetParam();
  // The two clocks are set apart: this one is the server's, the next one the local computer's.
  host->setFixedNow(at(12, 0, 0));
  db::DateTime::setFixedNow(at(c.localHour, c.localMinute, c.localSecond));
  // The modal console asks the server for its time, so it needs the host's session first.
  plugin::dbSync(hostSession.get());

  bool shownModal = false;
  // A QPointer turns null when its widget is destroyed, so the test can ask about the console
  // after the call without touching freed memory.
  QPointer<QWidget> console;
  // A refused console shows no modal window, so a callback is arranged just for the cases that
  // open one.
  if (c.opens) {
    uitest::whenModal([&](QWidget* modal) {
      shownModal = true;
      console = modal;
      EXPECT_EQ(modal->windowTitle(), "Console de Integração");
      modal->close();
    });
  }
  plugin::exConsoleIntegracao(true);
  uitest::settle();

  EXPECT_EQ(shownModal, c.opens);
  EXPECT_TRUE(console.isNull());  // destroyed before the call returned
  // Needed for the refused cases too: there the QPointer was never set, so its being null says
  // nothing about a console left behind.
  EXPECT_TRUE(consoles().empty());
  if (c.opens) {
    EXPECT_TRUE(ui::Dialogs::shown().empty());
  } else {
    ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
    EXPECT_EQ(ui::Dialogs::shown()[0].text,
              "Data/hora do servidor é muito diferente do computador local.");
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::MessageIcon::Warning);
  }
}

// The limit itself is allowed: 15:00:00 and 9:00:00 are exactly three hours from 12:00:00 and
// open, while 15:00:01 and 8:59:59 are one second beyond it on either side and are refused.
INSTANTIATE_TEST_SUITE_P(Bounds, ClockCheckTest,
                         ::testing::Values(ClockCase{15, 0, 0, true}, ClockCase{9, 0, 0, true},
                                           ClockCase{15, 0, 1, false}, ClockCase{8, 59, 59, false},
                                           ClockCase{12, 30, 0, true}));

TEST_F(LibraryTest, NonModalConsolesSkipTheClockCheckAndStayUntilUnload) {
  host->setFixedNow(at(12, 0, 0));
  // Five hours from the server, which a modal console would refuse.
  db::DateTime::setFixedNow(at(17, 0, 0));
  plugin::dbSync(hostSession.get());

  plugin::exConsoleIntegracao(false);
  plugin::exConsoleIntegracao(false);
  const std::vector<QWidget*> open = consoles();
  ASSERT_EQ(open.size(), 2u);
  QPointer<QWidget> first = open[0], second = open[1];
  EXPECT_TRUE(first->isVisible() && second->isVisible());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
  first->close();  // closing hides it; the application object still owns it
  uitest::settle();
  EXPECT_FALSE(first.isNull());
  EXPECT_TRUE(ui::LibraryApplication::instance().owns(first));
  // Freed by hand because TearDown runs the exit but not the unload, until which these consoles
  // would stay; a later test that counts consoles would find them.
  ui::LibraryApplication::freeForm(qobject_cast<ui::Form*>(first.data()));
  ui::LibraryApplication::freeForm(qobject_cast<ui::Form*>(second.data()));
}

TEST_F(LibraryTest, ClockQueryFailureReachesTheCallerAndFreesTheConsole) {
  // Not synchronised: the session database has no connection of its own to open.
  EXPECT_ANY_THROW(plugin::exConsoleIntegracao(true));
  // The console must be freed on the way out of the exception as well, not just after a normal
  // close.
  EXPECT_TRUE(consoles().empty());
}

TEST_F(LibraryTest, LibExitClearsTheReferencesAndLeavesTheHostConnectionUsable) {
  plugin::dbSync(hostSession.get());
  // The QPointer watches the window itself, so the test can tell that the form was destroyed and
  // not just that the global pointer was cleared.
  QPointer<forms::TF_Erro> erro = forms::F_Erro;
  plugin::libExit();

  EXPECT_EQ(forms::F_Erro, nullptr);
  EXPECT_TRUE(erro.isNull());
  EXPECT_EQ(forms::F_PesquisaGlobal, nullptr);
  EXPECT_EQ(forms::F_PesquisaGlobal2, nullptr);
  EXPECT_EQ(forms::F_PesquisaGlobal5, nullptr);
  // The multi-select search stays until the library is unloaded.
  ASSERT_NE(forms::F_PesquisaGlobal5Report, nullptr);
  EXPECT_TRUE(ui::LibraryApplication::instance().owns(forms::F_PesquisaGlobal5Report));
  // After the exit TearDown does nothing more to the library's windows, so the test frees this one
  // itself and clears the global, which would otherwise point to a destroyed form.
  ui::LibraryApplication::freeForm(forms::F_PesquisaGlobal5Report);
  forms::F_PesquisaGlobal5Report = nullptr;
  EXPECT_EQ(DataModule_Library, nullptr);
  EXPECT_FALSE(ui::LibraryApplication::instance().hasExceptionHandler());

  // Writes a row and reads it back over the host's own session, which shows that the exit released
  // the adopted connection without closing it.
  hostSession->execute(
      {"insert into KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) values ('X', 'y', 1)", {}});
  auto rs = hostSession->query({"select C_VALUE from KOVRA.KOVRA_SESSION where NAME = 'X'", {}});
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->cell(0).bytes, "y");
}

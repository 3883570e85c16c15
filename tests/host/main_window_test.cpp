// The host's main window: its menu reaches the console and the host's windows, the status bar
// names the company and the user, the listing of lots by company uses the multi-select search,
// and the accounting run lists its inconsistencies and clears them.

#include "HostWindowsFixture.h"

#include "forms/PesquisaGlobal5Report.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"
#include "forms/ReportFixture.h"

#include "report/ReportOutput.h"
#include "ui/DbGrid.h"
#include "windows/HostMainWindow.h"
#include "windows/LotesPorEmpresa.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <stdexcept>

using hosttest::HostWindowsFixture;
using hosttest::whenWindow;

// Works the main window through its menu actions and checks the windows, the PDF and the table
// contents that result. The console is replaced by a callback that only counts its calls. Modal
// windows block the action that opens them, so their handlers are registered before the trigger
// and hand back what they saw in captured locals.
class HostMainWindowTest : public HostWindowsFixture {
protected:
  void SetUp() override {
    HostWindowsFixture::SetUp();
    window = std::make_unique<hostwin::HostMainWindow>("DEMO", [this] { ++consoleOpened; });
  }
  void TearDown() override {
    // Destroyed here by hand: members otherwise live on until after TearDown, when the base
    // fixture has already taken down its part.
    window.reset();
    HostWindowsFixture::TearDown();
  }

  // Declared before the window whose callback increments it, so that it is destroyed after the
  // window.
  int consoleOpened = 0;
  std::unique_ptr<hostwin::HostMainWindow> window;
};

TEST_F(HostMainWindowTest, MenuReachesTheConsoleAndTheStatusBarNamesCompanyAndUser) {
  EXPECT_EQ(window->windowTitle(), "KOVRA");
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  // The ampersands mark the keyboard mnemonics and are part of an action's text.
  EXPECT_EQ(menus, QStringList({"&Cadastros", "&Relatórios", "Conta&bilidade", "&Integrações",
                                "&Sistema"}));
  QAction* console = window->action("actConsoleIntegracao");
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->text(), "&Console de Integração");
  console->trigger();
  EXPECT_EQ(consoleOpened, 1);

  QStringList status;
  for (QLabel* l : window->statusBar()->findChildren<QLabel*>()) status << l->text();
  // The company's name as NomeEmpresa gives it, in capitals.
  EXPECT_TRUE(status.contains("Empresa: 1 - FRIGORÍFICO VALE DO BOI LTDA"))
      << status.join("|").toStdString();
  EXPECT_TRUE(status.contains("Usuário: DEMO")) << status.join("|").toStdString();
}

TEST_F(HostMainWindowTest, EveryBrowseWindowOpensFromTheMenuWithItsRows) {
  for (const hostwin::PlantTable& t : hostwin::plantTables()) {
    // Stays -1 if the callback does not run, which fails the check for at least one row.
    int rows = -1;
    QString title;
    window->openBrowse(t.id, [&](hostwin::HostBrowse& browse) {
      rows = browse.grd_Principal->model()->rowCount();
      title = browse.windowTitle();
      browse.B_Sair->click();
    });
    EXPECT_GT(rows, 0) << t.caption.toStdString();
    EXPECT_EQ(title, t.caption);
  }
}

TEST_F(HostMainWindowTest, ListingOfLotsByCompanyPrintsTheTickedCompanies) {
  // One code carrying SQL text is enough to make the call throw, even beside a well-formed one.
  EXPECT_THROW(hostwin::LotesPorEmpresa::statement({"1", "2) OR (1=1"}), std::invalid_argument);
  QTemporaryDir dir;
  QString file = dir.filePath("lotes.pdf");
  report::ReportOutput::setSaveFileNameProvider([&](const QString&) { return file; });
  // Both handlers are set up before the trigger, since the search and then the print preview open
  // within that single call.
  whenWindow("F_PesquisaGlobal5Report", [](QWidget* modal) {
    auto* search = static_cast<forms::TF_PesquisaGlobal5Report*>(modal);
    search->b_SelecionarTodos->click();
    search->B_OK->click();
  });
  whenWindow("QPrintPreviewDialog", [](QWidget* modal) {
    modal->findChild<QAction*>("SalvarPDF")->trigger();
    static_cast<QDialog*>(modal)->reject();
  });
  window->action("actLotesPorEmpresa")->trigger();
  // The provider outlasts the test and holds a reference to the local file name, so it is taken
  // out before that name goes out of scope.
  report::ReportOutput::setSaveFileNameProvider({});
  // The PDF may set "fi" as one ligature glyph: compatibility normalisation reads it as two
  // letters.
  const QString text = reporttest::pdfText(file).normalized(QString::NormalizationForm_KC);
  for (const char* expected :
       {"Listagem Lotes de Abate por Empresa", "Frigorífico Vale do Boi Ltda", "4001", "4006"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
}

TEST_F(HostMainWindowTest, AccountingRunListsItsInconsistenciesAndClearsThem) {
  int rows = -1;
  whenWindow("F_ProcessarContabilizacaoInconsistencia", [&](QWidget* modal) {
    // This local hides the member of the same name: inside the handler it is the inconsistencies
    // window, outside it the main window.
    auto* window = static_cast<forms::TF_ProcessarContabilizacaoInconsistencia*>(modal);
    rows = window->cxGrid1DBTableView1->model()->rowCount();
    window->B_Sair->click();
  });
  window->action("actContabilizacao")->trigger();
  EXPECT_EQ(rows, 2);
  // Two rows were listed while the window was open and none remain after the action, so the
  // clearing does not empty the list before it is shown.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

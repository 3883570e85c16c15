#pragma once
// The fixture of the console tests: the stand-in database in memory with the demo catalogue
// (APIs 1 VIZODIRURID, 2 TERVALIS-API, 3 BANCO-BOLETOS, 4 ROTAS-LOGISTICA, 13 resources, the jobs
// 21 to 26 with job 24 of "Faturamento" broken), a session of the chosen user shared by
// "Data_Base", scripted message boxes, and helpers to open the console, drive its editor and read
// the grid, the catalogue and the job queue.

#include "console/ConsoleIntegracao.h"
#include "console/ConsoleIntegracaoDetalhe.h"

#include "db/Database.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "forms/PesquisaGlobal2.h"
#include "hostdb/DemoData.h"
#include "pgdb/HostBackend.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/UiTest.h"
#include "ui/support/WindowTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace consoletest {

using console::F_ConsoleIntegracao;
using console::F_ConsoleIntegracaoDetalhe;
using console::TF_ConsoleIntegracao;
using console::TF_ConsoleIntegracaoDetalhe;
using hostdb::DemoData;

// Demo resource keys used by the tests.
enum Resource : int64_t {
  EscalaAbate = 1,       // API 1, REST, on demand
  Pedidos = 4,           // API 2, procedure, every 15 minutes, job 21
  Clientes = 6,          // API 2, procedure, job 23, offers an initial load
  Estoque = 7,           // API 2, procedure, on demand
  Faturamento = 8,       // API 2, procedure, job 24 broken
  ConsultaBoletos = 10,  // API 3, procedure, every 7.5 minutes, job 25
};

// One job of DBA_JOBS as the tests read it.
struct JobRow {
  int64_t job = 0;
  std::string interval;
  std::string what;
  double nextDate = 0;
  std::string broken;
};

class ConsoleTest : public uitest::WindowTest {
protected:
  // Why a case that changes the stand-in's own routines or runs its own SQL is not run on the
  // server.
  static constexpr const char* kStandInOnly = "replaces a routine of the stand-in";

  // A fixed server clock after the demo's jobs ran, so new first runs are exact.
  static constexpr double kServerNow = 46300.5;

  void TearDown() override {
    closeConsole();
    if (forms::F_PesquisaGlobal2) {
      ui::LibraryApplication::freeForm(forms::F_PesquisaGlobal2);
      forms::F_PesquisaGlobal2 = nullptr;
    }
    console::TF_ConsoleIntegracao::setLogViewerFactory({});
    WindowTest::TearDown();
    stand.reset();
  }

  // The demo catalogue, seen by `user`.
  void startAs(const std::string& user) {
    stand = std::make_unique<pgdbtest::HostBackend>(
        user, pgdbtest::HostBackend::Options{.demoRows = true});
    stand->setFixedNow(db::DateTime(kServerNow));
  }

  TF_ConsoleIntegracao* openConsole() {
    console = ui::createForm<TF_ConsoleIntegracao>();
    F_ConsoleIntegracao = console;
    uitest::showActive(console);
    return console;
  }

  void closeConsole() {
    if (!console) return;
    console->free();
    console = nullptr;
    F_ConsoleIntegracao = nullptr;
  }

  // --- The list ----------------------------------------------------------------------------------
  int rows() const { return console->view_Recurso->model()->rowCount(); }
  std::vector<std::string> column(const char* field) const {
    std::vector<std::string> cells;
    const int c = console->view_Recurso->columnByField(QString::fromUtf8(field));
    for (int r = 0; r < rows(); ++r)
      cells.push_back(console->view_Recurso->cellText(r, c).toStdString());
    return cells;
  }
  std::string cell(int row, const char* field) const {
    return console->view_Recurso
        ->cellText(row, console->view_Recurso->columnByField(QString::fromUtf8(field)))
        .toStdString();
  }
  void select(int64_t resource) {
    ASSERT_TRUE(console->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(resource))))
        << "resource " << resource << " is not listed";
  }
  int64_t currentResource() const {
    return console->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger();
  }

  // --- The editor --------------------------------------------------------------------------------
  // Runs `action` in the editor once it is shown modally (by the click that follows).
  void inEditor(std::function<void(TF_ConsoleIntegracaoDetalhe&)> action) {
    uitest::whenModal([action](QWidget* modal) {
      auto* editor = qobject_cast<TF_ConsoleIntegracaoDetalhe*>(modal);
      if (!editor) {
        ADD_FAILURE() << "the modal window is not the resource editor";
        return;
      }
      // Focus moves (and so the fields' exit handlers) need the editor to be the active window.
      editor->activateWindow();
      QApplication::setActiveWindow(editor);
      if (!QTest::qWaitForWindowActive(editor, 2000))
        ADD_FAILURE() << "the editor did not become active";
      action(*editor);
    });
  }
  // Replaces an edit's text as the user does: focus, select all, type.
  static void type(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    else QTest::keyClicks(edit, text);
  }
  // Leaves the editor without saving what is pending (answers No to the close question).
  static void discardAndClose(TF_ConsoleIntegracaoDetalhe& editor) {
    ui::Dialogs::setNextAnswer(ui::ModalResult::No);
    editor.B_Sair->click();
  }

  // --- The database ------------------------------------------------------------------------------
  db::Variant scalar(const std::string& sql) { return stand->value(sql); }
  db::Variant resourceValue(int64_t resource, const std::string& column) {
    return scalar("select " + column +
                  " from KOVRA_MAT.INTEGRACAO_RECURSO where ID_INTEGRACAO_RECURSO = " +
                  std::to_string(resource));
  }
  std::optional<JobRow> job(int64_t number) {
    db::Query q("Data_Base");
    q.setSql({"SELECT JOB, INTERVAL, WHAT, NEXT_DATE, BROKEN FROM DBA_JOBS WHERE JOB = " +
              std::to_string(number)});
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return JobRow{q.field(0).asInteger(), q.field(1).asString(), q.field(2).asString(),
                  q.field(3).asDateTime().days(), q.field(4).asString()};
  }
  int64_t jobCount() { return scalar("select count(*) from DBA_JOBS").toInt(); }

  // The messages shown so far with a given icon.
  static std::vector<std::string> shown(ui::MessageIcon icon) {
    std::vector<std::string> texts;
    for (const ui::ShownMessage& m : ui::Dialogs::shown())
      if (m.icon == icon) texts.push_back(m.text.toStdString());
    return texts;
  }

  std::unique_ptr<pgdbtest::HostBackend> stand;
  TF_ConsoleIntegracao* console = nullptr;
};

// Runs `action` once `window` is the active modal window (for a dialog opened from inside
// another modal window, whose own modal loop is already running).
inline void whenModalIs(QWidget* window, std::function<void()> action, int timeoutMs = 5000) {
  uitest::whenModalMatches([window](QWidget* modal) { return modal == window; },
                           [action](QWidget*) { action(); },
                           "the expected modal window was not shown", timeoutMs);
}

}  // namespace consoletest

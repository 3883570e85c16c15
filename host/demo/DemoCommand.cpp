// `ic-host demo`: the demo host of the Integration Console. It opens (or creates) the demo
// database, starts the demo slaughter-data API on 127.0.0.1, writes the hand-over rows, loads the
// plug-in with dlopen as the ERP does and calls DBSync, then opens the host's main window "KOVRA",
// whose menu "Integrações > Console de Integração" calls Ex_F_ConsoleIntegracao; LibExit at the
// end. While the console is open the stand-in's job runner executes the jobs that are due, so the
// console shows their runs after a refresh.

#include "CommandTable.h"
#include "ConsoleScreenshot.h"
#include "DemoApiServer.h"
#include "DemoDatabase.h"
#include "DemoOptions.h"
#include "ExitCode.h"
#include "HostParts.h"
#include "PluginHost.h"
#include "ServerAddress.h"
#include "WindowTour.h"

#include "windows/HostFramework.h"
#include "windows/HostMainWindow.h"
#include "windows/PlantConstraints.h"

#include "db/ScopeExit.h"
#include "hostdb/HostDatabase.h"
#include "ui/LibraryApplication.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace host {
namespace {

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

// A platform chosen in the environment that shows nothing on a screen.
bool headlessPlatformChosen() {
  const char* p = std::getenv("QT_QPA_PLATFORM");
  if (!p) return false;
  const std::string platform = p;
  return platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0;
}

std::unique_ptr<DemoApiServer> startApiServer(const DemoOptions& o, db::Connection& session) {
  const auto api = DemoDatabase::slaughterApi(session);
  if (!api) {
    std::fprintf(stderr,
                 "ic-host demo: the catalogue has no API named VIZODIRURID; no demo API server\n");
    return nullptr;
  }
  DemoApiServer::Options options;
  options.port = o.apiPort.value_or(api->port);
  options.user = api->user;
  options.password = api->password;
  auto server = std::make_unique<DemoApiServer>(options);
  try {
    server->start();
  } catch (const std::exception& e) {
    std::fprintf(
        stderr,
        "ic-host demo: the demo slaughter-data API could not start (%s); the console opens without it\n",
        e.what());
    return nullptr;
  }
  std::printf("Demo slaughter-data API listening on %s\n", server->baseUrl().c_str());
  std::fflush(stdout);
  return server;
}

void runDueJobs(HostBackend& database) {
  try {
    database.runDueJobs();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ic-host demo: job runner: %s\n", e.what());
  }
}

// Closes a message box of the library that nobody answers (pictures only): one that waits longer
// than a few seconds is reported and closed, so the run ends.
class UnansweredWindowWatch {
public:
  explicit UnansweredWindowWatch(int& status) {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this, &status] {
      QWidget* modal = QApplication::activeModalWidget();
      // The framework's windows are driven by the tour itself; an error dialog left open is not.
      const bool errorDialog = modal && modal->objectName() == QStringLiteral("F_Erro");
      if (!modal || (!errorDialog && modal->objectName().startsWith(QStringLiteral("F_")))) {
        waited_ = 0;
        return;
      }
      if (++waited_ < 10) return;
      QString shown = modal->windowTitle();
      if (auto* memo = modal->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
        shown += QStringLiteral(": ") + memo->toPlainText();
      std::fprintf(stderr, "ic-host demo: the window '%s' waited for an answer; closing it\n",
                   shown.toLocal8Bit().constData());
      modal->close();
      status = ExitCode::Failed;
      waited_ = 0;
    });
    timer_.start();
  }

private:
  QTimer timer_;
  int waited_ = 0;
};

int runDemo(const DemoOptions& o) {
  const bool pictures = !o.screenshot.empty() || !o.tour.empty();
  if (!pictures && (!hasDisplay() || headlessPlatformChosen())) {
    std::fprintf(
        stderr,
        "ic-host demo: no display to open the windows on; run with --tour DIR or --screenshot FILE.png "
        "to render them to pictures, or under xvfb-run.\n");
    return ExitCode::Failed;
  }

  bool created = false;
  auto database = DemoDatabase::openOrCreate(o.databaseFolder, created);
  // The plant tables' own rules are added to the stand-in; the server declares them itself.
  if (hostdb::HostDatabase* standIn = database->standIn()) hostwin::applyPlantConstraints(*standIn);
  std::printf("%s the demo database in %s\n", created ? "Created" : "Opened",
              ServerAddress::shown(o.databaseFolder).c_str());
  if (database->jobsRunInServer()) std::printf("The server runs the job queue (pg_cron)\n");
  std::fflush(stdout);
  auto session = database->connect(o.user);
  std::unique_ptr<DemoApiServer> api = o.apiServer ? startApiServer(o, *session) : nullptr;

  // Pictures are rendered offscreen, also on a machine with a display.
  if (pictures) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The host's own side of the window framework first: it reads the hand-over rows the host
  // writes for itself, then the host writes them again for the library.
  DemoDatabase::writeHandOver(*session, o.language, 1);
  auto framework = std::make_unique<hostwin::HostFramework>(session.get());
  DemoDatabase::writeHandOver(*session, o.language, 1);

  const std::string library = o.library.empty() ? std::string(IC_PLUGIN_PATH) : o.library;
  int status = 0;
  {
    PluginHost plugin(library);
    // LibExit comes before unloading on every path, a failure included.
    db::ScopeExit exitLibrary([&plugin] { plugin.libExit(); });
    plugin.dbSync(session.get());

    // The jobs that came due while the demo was closed run before the windows open; the others
    // while they are open.
    runDueJobs(*database);
    QTimer jobRunner;
    jobRunner.setInterval(o.jobSeconds * 1000);
    QObject::connect(&jobRunner, &QTimer::timeout, [&] { runDueJobs(*database); });
    jobRunner.start();

    if (!o.screenshot.empty()) {
      UnansweredWindowWatch watch(status);
      plugin.showConsole(false);
      const std::string error =
          renderConsoleWindows({o.screenshot, o.editorScreenshot, o.editorResource, {}, {}});
      if (error.empty()) {
        std::printf("Wrote %s\n", o.screenshot.c_str());
        if (!o.editorScreenshot.empty()) std::printf("Wrote %s\n", o.editorScreenshot.c_str());
      } else {
        std::fprintf(stderr, "ic-host demo: %s\n", error.c_str());
        status = ExitCode::Failed;
      }
      std::fflush(stdout);
    } else {
      hostwin::HostMainWindow main(QString::fromStdString(o.user),
                                   [&plugin, &o] { plugin.showConsole(o.modal); });
      if (!o.tour.empty()) {
        UnansweredWindowWatch watch(status);
        const TourResult tour =
            runWindowTour(o.tour, main, [&plugin] { plugin.showConsole(false); });
        for (const std::string& f : tour.written) std::printf("Wrote %s\n", f.c_str());
        for (const std::string& e : tour.errors)
          std::fprintf(stderr, "ic-host demo: %s\n", e.c_str());
        if (!tour.errors.empty()) status = ExitCode::Failed;
        std::fflush(stdout);
      } else {
        std::printf(
            "Opening KOVRA as %s; the console is under Integrações > Console de Integração (F9). "
            "Close the main window to end the demo.\n",
            o.user.c_str());
        std::fflush(stdout);
        main.show();
        // The host's own loop serves its windows (and a non-modal console) until the main window
        // is closed.
        QEventLoop loop;
        QTimer watch;
        watch.setInterval(200);
        QObject::connect(&watch, &QTimer::timeout, [&] {
          if (!main.isVisible()) loop.quit();
        });
        watch.start();
        loop.exec();
        for (QWidget* w : QApplication::topLevelWidgets())
          if (w->objectName() == QStringLiteral("F_ConsoleIntegracao") && w->isVisible())
            w->close();
      }
    }
    plugin.libExit();
    plugin.unload();
  }
  framework.reset();
  // The host's application object made the QApplication: it goes last.
  ui::LibraryApplication::destroyInstance();
  if (api) api->stop();
  return status;
}

}  // namespace

void registerDemoCommands(CommandTable& table) {
  table.add({"demo",
             "opens the host's main window KOVRA on the demo database (the console is under "
             "Integrações), or renders the windows to pictures with --tour or --screenshot",
             [](CLI::App& app, const std::optional<std::string>& server) -> CommandAction {
               auto options = std::make_shared<DemoOptions>();
               options->define(app, server);
               return [options](std::ostream&, std::ostream&) {
                 options->complete();
                 try {
                   return runDemo(*options);
                 } catch (const std::exception& e) {
                   std::fprintf(stderr, "ic-host demo: %s\n", e.what());
                   return ExitCode::Failed;
                 }
               };
             }});
}

}  // namespace host

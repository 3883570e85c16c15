// `ic-host demo`: the demo host of the Integration Console. It opens (or creates) the demo
// database, starts the demo slaughter-data API on 127.0.0.1, writes the hand-over rows, loads the
// plug-in with dlopen as the ERP does and calls DBSync, Ex_F_ConsoleIntegracao and LibExit. While
// the console is open the stand-in's job runner executes the jobs that are due, so the console
// shows their runs after a refresh.

#include "CommandTable.h"
#include "HostParts.h"
#include "ConsoleScreenshot.h"
#include "DemoApiServer.h"
#include "DemoDatabase.h"
#include "DemoOptions.h"
#include "PluginHost.h"


#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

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

bool consoleVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("F_ConsoleIntegracao") && w->isVisible()) return true;
  return false;
}

std::unique_ptr<DemoApiServer> startApiServer(const DemoOptions& o, db::Connection& session) {
  const auto api = DemoDatabase::slaughterApi(session);
  if (!api) {
    std::fprintf(stderr, "ic-host demo: the catalogue has no API named VIZODIRURID; no demo API server\n");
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
    std::fprintf(stderr, "ic-host demo: the demo slaughter-data API could not start (%s); the console opens without it\n",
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

int runDemo(const DemoOptions& o) {
  if (o.screenshot.empty() && (!hasDisplay() || headlessPlatformChosen())) {
    std::fprintf(stderr,
                 "ic-host demo: no display to open the console on; run with --screenshot FILE.png "
                 "to render it to a picture, or under xvfb-run.\n");
    return 3;
  }

  bool created = false;
  auto database = DemoDatabase::openOrCreate(o.databaseFolder, created);
  std::printf("%s the demo database in %s\n", created ? "Created" : "Opened", o.databaseFolder.c_str());
  if (database->jobsRunInServer()) std::printf("The server runs the job queue (pg_cron)\n");
  std::fflush(stdout);
  auto session = database->connect(o.user);
  std::unique_ptr<DemoApiServer> api = o.apiServer ? startApiServer(o, *session) : nullptr;
  DemoDatabase::writeHandOver(*session, o.language, 1);

  // Pictures are rendered offscreen, also on a machine with a display.
  if (!o.screenshot.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string library = o.library.empty() ? std::string(IC_PLUGIN_PATH) : o.library;
  PluginHost plugin(library);
  // LibExit comes before unloading on every path, a failure included.
  struct ExitLibrary {
    PluginHost& plugin;
    ~ExitLibrary() { plugin.libExit(); }
  } exitLibrary{plugin};
  plugin.dbSync(session.get());

  // The jobs that came due while the demo was closed run before the console opens; the others
  // while it is open.
  runDueJobs(*database);
  int status = 0;
  {
    QTimer jobRunner;
    jobRunner.setInterval(o.jobSeconds * 1000);
    QObject::connect(&jobRunner, &QTimer::timeout, [&] { runDueJobs(*database); });
    jobRunner.start();

    if (!o.screenshot.empty()) {
      // Nobody is there to answer a message box of the library: one that waits longer than
      // a few seconds is reported and closed, so the run ends.
      QTimer watchdog;
      int waited = 0;
      watchdog.setInterval(1000);
      QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() == QStringLiteral("F_ConsoleIntegracaoDetalhe")) {
          waited = 0;
          return;
        }
        if (++waited < 10) return;
        std::fprintf(stderr, "ic-host demo: the window '%s' waited for an answer; closing it\n",
                     modal->windowTitle().toLocal8Bit().constData());
        modal->close();
        status = 1;
        waited = 0;
      });
      watchdog.start();
      plugin.showConsole(false);
      const std::string error = renderConsoleWindows({o.screenshot, o.editorScreenshot, o.editorResource});
      if (error.empty()) {
        std::printf("Wrote %s\n", o.screenshot.c_str());
        if (!o.editorScreenshot.empty()) std::printf("Wrote %s\n", o.editorScreenshot.c_str());
      } else {
        std::fprintf(stderr, "ic-host demo: %s\n", error.c_str());
        status = 1;
      }
      std::fflush(stdout);
    } else if (o.modal) {
      std::printf("Opening the console as %s; close it to end the demo.\n", o.user.c_str());
      std::fflush(stdout);
      plugin.showConsole(true);
    } else {
      std::printf("Opening the console as %s (non-modal); close it to end the demo.\n", o.user.c_str());
      std::fflush(stdout);
      plugin.showConsole(false);
      // The host's own loop serves the console until the user closes it.
      QEventLoop loop;
      QTimer watch;
      watch.setInterval(200);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!consoleVisible()) loop.quit();
      });
      watch.start();
      loop.exec();
    }
  }

  plugin.libExit();
  plugin.unload();
  if (api) api->stop();
  return status;
}

int runDemoCommand(const std::vector<std::string>& args) {
  DemoOptions options;
  try {
    options = DemoOptions::parse(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ic-host demo: %s\nusage: ic-host demo %s\n", e.what(), DemoOptions::usage());
    return 2;
  }
  try {
    return runDemo(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ic-host demo: %s\n", e.what());
    return 1;
  }
}

}  // namespace

void registerConsoleCommands(CommandTable& table) {
  table.add({"demo", DemoOptions::usage(), runDemoCommand});
}

}  // namespace host

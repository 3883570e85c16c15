#include "plugin/Library.h"

#include "plugin/SharedWindows.h"

#include "console/ConsoleIntegracao.h"
#include "console/logviewer/DetalheLog.h"

#include "forms/Erro.h"
#include "forms/FilterAndPrintHooks.h"

#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

#include "soap/ContractModules.h"
#include "webapi/MapeamentoDadosPlugBoleto.h"

#include "session/DataModuleLibrary.h"
#include "session/DatabaseHelpers.h"

#include "db/DateTime.h"
#include "db/FormatSettings.h"
#include "db/ScopeExit.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace plugin {

// The shared reference to the console most recently created by Ex_F_ConsoleIntegracao.
using console::F_ConsoleIntegracao;

namespace {

bool loaded_ = false;
bool exited_ = false;
bool controlsInitialised_ = false;

// The Integration Console, created through the application object into its shared reference.
ui::Form* createConsole() {
  console::TF_ConsoleIntegracao::setLogViewerFactory(
      &console::TF_ConsoleIntegracao::criarDetalheLog);
  return ui::LibraryApplication::instance().createForm(F_ConsoleIntegracao);
}

}  // namespace

void load() {
  // While the host loads the library: the SOAP contracts register with their registries and the
  // bank-slip field maps are built, before any window exists.
  soap::registerAllContracts();
  webapi::CriarMapeamentosPlugBoleto();

  auto& app = ui::LibraryApplication::instance();
  // The control library's start: the Qt layer needs a QApplication in the host's process.
  app.ensureQApplication();
  controlsInitialised_ = true;

  for (const SharedWindow& w : sharedWindows()) w.create();
  // The browse windows' Filter and Print buttons and the inconsistency report's printing.
  forms::FilterAndPrintHooks::install();

  auto dataModule = std::make_shared<session::TDataModule_Library>();
  session::DataModule_Library = dataModule.get();
  app.setDataModule(dataModule, &dataModule->siLangDispatcher_Main);

  db::FormatSettings::setShortDateFormat("dd/mm/yyyy");
  loaded_ = true;
  exited_ = false;
}

void dbSync(db::Connection* hostConnection) {
  auto& app = ui::LibraryApplication::instance();
  app.windowHandle();
  app.setExceptionHandler([](const std::exception& e) {
    if (forms::F_Erro) forms::F_Erro->Translate(nullptr, e);
    else ui::Dialogs::error(QString::fromUtf8(e.what()));
  });
  session::DataModule_Library->adoptHostSession(hostConnection);
}

void exConsoleIntegracao(bool modal) { ExibeConsole(createConsole(), modal); }

void ExibeConsole(ui::Form* console, bool modal) {
  if (!modal) {
    console->show();
    return;
  }
  // A modal console never outlives the call, whatever happens.
  db::ScopeExit freeConsole([console] {
    if (F_ConsoleIntegracao == console) F_ConsoleIntegracao = nullptr;
    ui::LibraryApplication::freeForm(console);
  });

  const db::DateTime server = session::DataHoraServidor();
  const db::DateTime local = db::DateTime::now();
  // Three hours each way; compared in whole milliseconds so that exactly three hours apart
  // counts as within the bound whatever the day fractions round to.
  const long long apartMs = std::llround((local.days() - server.days()) * 86400000.0);
  constexpr long long boundMs = 3LL * 60 * 60 * 1000;
  if (apartMs > boundMs || apartMs < -boundMs) {
    ui::Dialogs::warning(
        QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    return;
  }
  console->showModal();
}

void libExit() {
  auto& app = ui::LibraryApplication::instance();
  app.setExceptionHandler({});  // the error dialog goes now
  for (const SharedWindow& w : sharedWindows())
    if (w.destroyedByLibExit) w.destroy();
  session::DataModule_Library = nullptr;
  app.destroyDataModule();  // closes Database1: the adopted connection stays the host's
  controlsInitialised_ = false;
  exited_ = true;
}

void unload() {
  if (loaded_ && !exited_)
    std::fprintf(stderr, "integracao: the library is unloaded without LibExit\n");
  if (session::DataModule_Library && !exited_) session::DataModule_Library = nullptr;
  F_ConsoleIntegracao = nullptr;
  ui::LibraryApplication::destroyInstance();
  webapi::LiberarMapeamentosPlugBoleto();
  loaded_ = false;
}

bool loaded() { return loaded_; }
bool exited() { return exited_; }

}  // namespace plugin

#include "HostFramework.h"

#include "forms/Erro.h"
#include "forms/FilterAndPrintHooks.h"
#include "forms/PesquisaGlobal.h"
#include "forms/PesquisaGlobal2.h"
#include "forms/PesquisaGlobal5.h"
#include "forms/PesquisaGlobal5Report.h"

#include "session/DataModuleLibrary.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

#include "db/FormatSettings.h"

namespace hostwin {
namespace {

template <class T>
void createShared(T*& instance) {
  // An instance that already exists is kept, so a repeated call creates no second window.
  if (!instance) ui::LibraryApplication::instance().createForm(instance);
}

template <class T>
void freeShared(T*& instance) {
  T* window = instance;
  instance = nullptr;  // the reference goes first, then the window
  ui::LibraryApplication::freeForm(window);
}

}  // namespace

void HostFramework::createSharedDialogs() {
  ui::LibraryApplication::instance().ensureQApplication();
  createShared(forms::F_PesquisaGlobal);
  createShared(forms::F_PesquisaGlobal2);
  createShared(forms::F_PesquisaGlobal5);
  createShared(forms::F_PesquisaGlobal5Report);
  createShared(forms::F_Erro);
  forms::FilterAndPrintHooks::install();
}

void HostFramework::freeSharedDialogs() {
  forms::FilterAndPrintHooks::uninstall();
  freeShared(forms::F_Erro);
  freeShared(forms::F_PesquisaGlobal5Report);
  freeShared(forms::F_PesquisaGlobal5);
  freeShared(forms::F_PesquisaGlobal2);
  freeShared(forms::F_PesquisaGlobal);
}

void HostFramework::installErrorDialog() {
  ui::LibraryApplication::instance().setExceptionHandler([](const std::exception& e) {
    // The dialog pointer is looked up at each failure, not when the handler is installed, so a
    // plain message box serves whenever the dialog does not exist.
    if (forms::F_Erro) forms::F_Erro->Translate(nullptr, e);
    else ui::Dialogs::error(QString::fromUtf8(e.what()));
  });
}

HostFramework::HostFramework(db::Connection* connection) {
  auto& app = ui::LibraryApplication::instance();
  createSharedDialogs();
  dataModule_ = std::make_shared<session::TDataModule_Library>();
  session::DataModule_Library = dataModule_.get();
  app.setDataModule(dataModule_, &dataModule_->siLangDispatcher_Main);
  db::FormatSettings::setShortDateFormat("dd/mm/yyyy");
  app.windowHandle();
  installErrorDialog();
  dataModule_->adoptHostSession(connection);
}

HostFramework::~HostFramework() {
  auto& app = ui::LibraryApplication::instance();
  // Removed first, so that no failure during the rest of the teardown is sent to a dialog being
  // freed.
  app.setExceptionHandler({});
  freeSharedDialogs();
  session::DataModule_Library = nullptr;
  // This object gives up its share before the application is told to destroy the module.
  dataModule_.reset();
  app.destroyDataModule();
}

}  // namespace hostwin

#include "ui/LibraryApplication.h"

#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/KeyRouter.h"
#include "ui/LibraryStyle.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace ui {
namespace {

LibraryApplication*& instancePtr() {
  static LibraryApplication* app = nullptr;
  return app;
}

// QApplication keeps references to argc and argv for its whole life.
int appArgc = 1;
char appName[] = "integracao";
char* appArgv[] = {appName, nullptr};

}  // namespace

LibraryApplication& LibraryApplication::instance() {
  LibraryApplication*& app = instancePtr();
  if (!app) app = new LibraryApplication();
  return *app;
}

bool LibraryApplication::exists() { return instancePtr() != nullptr; }

void LibraryApplication::destroyInstance() {
  LibraryApplication*& app = instancePtr();
  delete app;
  app = nullptr;
}

LibraryApplication::LibraryApplication() = default;

LibraryApplication::~LibraryApplication() {
  freeOwned();
  dataModule_.reset();
  dispatcher_ = nullptr;
  delete handle_.data();
  KeyRouter::uninstall();
  if (createdQApplication_) delete QCoreApplication::instance();
}

void LibraryApplication::ensureQApplication() {
  if (QCoreApplication::instance()) return;
  // Without a display the windows can still be built and rendered (tests, screenshots).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(appArgc, appArgv);
  createdQApplication_ = true;
  QApplication::setStyle(new LibraryStyle(QApplication::style()->name()));
}

QWidget* LibraryApplication::windowHandle() {
  if (!handle_) {
    ensureQApplication();
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setObjectName(QStringLiteral("LibraryApplicationWindow"));
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->winId();  // the native handle exists from now on
    handle_ = w;
  }
  return handle_;
}

void LibraryApplication::setExceptionHandler(ExceptionHandler handler) {
  handler_ = std::move(handler);
}

void LibraryApplication::handleException(const std::exception& e) {
  // A handler that fails (or an exception raised while one is being shown) falls back to the
  // plain error box, so that no failure goes unseen and nothing recurses.
  if (handler_ && !inHandler_) {
    inHandler_ = true;
    try {
      ExceptionHandler handler = handler_;
      handler(e);
      inHandler_ = false;
      return;
    } catch (const std::exception& inner) {
      inHandler_ = false;
      Dialogs::error(QString::fromUtf8(inner.what()));
      return;
    } catch (...) {
      inHandler_ = false;
    }
  }
  Dialogs::error(QString::fromUtf8(e.what()));
}

void LibraryApplication::own(QObject* object) {
  if (object && !owns(object)) owned_.emplace_back(object);
}

bool LibraryApplication::owns(const QObject* object) const {
  for (const auto& p : owned_)
    if (p.data() == object) return true;
  return false;
}

void LibraryApplication::freeForm(Form* form) {
  if (form) form->free();
}

void LibraryApplication::freeOwned() {
  // Last owned first, as windows created later may refer to earlier ones.
  while (!owned_.empty()) {
    QPointer<QObject> p = owned_.back();
    owned_.pop_back();
    if (!p) continue;
    if (auto* form = qobject_cast<Form*>(p.data())) form->free();
    else delete p.data();
  }
}

void LibraryApplication::setDataModule(std::shared_ptr<session::TDataModule_Library> module,
                                       session::LanguageDispatcher* dispatcher) {
  dataModule_ = std::move(module);
  dispatcher_ = dispatcher;
}

void LibraryApplication::destroyDataModule() {
  dispatcher_ = nullptr;
  dataModule_.reset();
}

}  // namespace ui

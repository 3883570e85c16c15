#pragma once
// The library's application object. It exists once per process while the library is loaded: it
// makes sure a QApplication exists (the host may not be a Qt program), owns the shared windows
// and the session data module, and routes every exception that escapes a handler (see
// HandlerGuard.h) to one exception handler: the default error box until the host synchronises,
// the error dialog's Translate afterwards.

#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace session {
class LanguageDispatcher;
class TDataModule_Library;
}  // namespace session

namespace ui {

class Form;

class LibraryApplication {
public:
  using ExceptionHandler = std::function<void(const std::exception&)>;

  // The one instance, created on first use; exists() tells without creating it.
  static LibraryApplication& instance();
  static bool exists();
  // Destroys the instance: owned windows first (last owned first), then the data module, then the
  // QApplication if this object had to create it.
  static void destroyInstance();

  // Creates a QApplication when the process has none (with the offscreen platform when no display
  // is available and none was chosen).
  void ensureQApplication();
  bool createdQApplication() const { return createdQApplication_; }
  // The hidden window that owns the library's windows and message boxes inside the host process.
  QWidget* windowHandle();
  bool hasWindowHandle() const { return !handle_.isNull(); }

  // Exception routing. An empty handler restores the default display (an error box with the
  // message). handleException never throws: a handler that fails falls back to the default.
  void setExceptionHandler(ExceptionHandler handler);
  bool hasExceptionHandler() const { return static_cast<bool>(handler_); }
  void handleException(const std::exception& e);

  // Objects owned until they are freed or the application object goes (windows through
  // Form::free so that their FormDestroy runs). Freeing an owned object elsewhere is allowed.
  void own(QObject* object);
  bool owns(const QObject* object) const;

  // The host's "create form through the application": constructs the window, owns it, stores it
  // in the shared reference, runs its creation handler. A failing FormCreate frees it, clears
  // the reference and propagates.
  template <class T>
  T* createForm(T*& reference) {
    reference = new T(nullptr);
    own(reference);
    try {
      reference->create();
    } catch (...) {
      freeForm(reference);
      reference = nullptr;
      throw;
    }
    return reference;
  }
  // Frees a window now (FormDestroy runs); nullptr is allowed.
  static void freeForm(Form* form);

  // The session data module, owned until destroyDataModule (LibExit) or the end. The dispatcher
  // is the data module's language dispatcher (or nullptr); translation tables subscribe to it.
  void setDataModule(std::shared_ptr<session::TDataModule_Library> module,
                     session::LanguageDispatcher* dispatcher);
  session::TDataModule_Library* dataModule() const { return dataModule_.get(); }
  void destroyDataModule();

  // The language dispatcher every translation table subscribes to (nullptr: none). Tests may set
  // one of their own.
  void setLanguageDispatcher(session::LanguageDispatcher* dispatcher) { dispatcher_ = dispatcher; }
  session::LanguageDispatcher* languageDispatcher() const { return dispatcher_; }

  ~LibraryApplication();

private:
  LibraryApplication();
  void freeOwned();

  bool createdQApplication_ = false;
  QPointer<QWidget> handle_;
  ExceptionHandler handler_;
  std::vector<QPointer<QObject>> owned_;
  std::shared_ptr<session::TDataModule_Library> dataModule_;
  session::LanguageDispatcher* dispatcher_ = nullptr;
  bool inHandler_ = false;
};

}  // namespace ui

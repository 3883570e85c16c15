#pragma once
// The window framework on the host's side of the process. The host links its own copy of the
// framework (the plug-in keeps its copy private), so it sets it up as the library's load and
// DBSync do for the library: the shared search and error dialogs, the filter and print layer,
// the session data module on the host's connection, and the error dialog as the handler of every
// failure that escapes a window's handler.

#include <memory>

namespace db {
class Connection;
}
namespace session {
class TDataModule_Library;
}

namespace hostwin {

class HostFramework {
public:
  // Reads (and consumes) the hand-over rows the host wrote for itself on `connection`: the
  // language and the company. The connection stays the caller's.
  explicit HostFramework(db::Connection* connection);
  ~HostFramework();
  HostFramework(const HostFramework&) = delete;
  HostFramework& operator=(const HostFramework&) = delete;

  // The shared dialogs (search variants 1, 2 and 5, the multi-select search, the error dialog)
  // and the filter and print layer, without the data module: tests bring their own session
  // database "Data_Base".
  static void createSharedDialogs();
  static void freeSharedDialogs();
  // Routes the failures of the host's windows to the error dialog.
  static void installErrorDialog();

private:
  std::shared_ptr<session::TDataModule_Library> dataModule_;
};

}  // namespace hostwin

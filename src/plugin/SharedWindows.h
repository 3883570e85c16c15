#pragma once
// The shared windows that the load sequence creates, hidden and owned by the library's
// application object, in creation order, and which of them LibExit destroys (in LibExit's own
// order: the search dialogs, then the error dialog).

#include <functional>
#include <string>
#include <vector>

namespace plugin {

struct SharedWindow {
  std::string reference;          // the shared reference, e.g. "F_Erro"
  std::function<void()> create;   // creates it into its shared reference
  std::function<void()> destroy;  // clears the reference, then frees the window
  bool destroyedByLibExit = true;
};

const std::vector<SharedWindow>& sharedWindows();

}  // namespace plugin

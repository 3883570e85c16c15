#include "plugin/SharedWindows.h"

#include "forms/U_Erro.h"

#include "ui/LibraryApplication.h"

namespace plugin {
namespace {

template <class T>
SharedWindow shared(const char* reference, T*& instance, bool destroyedByLibExit = true) {
  return SharedWindow{
      reference,
      [&instance] { ui::LibraryApplication::instance().createForm(instance); },
      [&instance] {
        T* window = instance;
        instance = nullptr;  // the reference goes first, then the window
        ui::LibraryApplication::freeForm(window);
      },
      destroyedByLibExit};
}

}  // namespace

const std::vector<SharedWindow>& sharedWindows() {
  static const std::vector<SharedWindow> windows = {
      // SEAM (search dialogs): the forms layer's shared dialogs join here, in this order, once
      // they exist: F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5 (destroyed by
      // LibExit) and F_PesquisaGlobal5Report (not destroyed by LibExit; it goes at unload).
      shared("F_Erro", forms::F_Erro),
  };
  return windows;
}

}  // namespace plugin

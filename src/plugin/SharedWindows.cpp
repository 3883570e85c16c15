#include "plugin/SharedWindows.h"

#include "forms/Erro.h"
#include "forms/PesquisaGlobal.h"
#include "forms/PesquisaGlobal2.h"
#include "forms/PesquisaGlobal5.h"
#include "forms/PesquisaGlobal5Report.h"

#include "ui/LibraryApplication.h"

namespace plugin {
namespace {

template <class T>
SharedWindow shared(const char* reference, T*& instance, bool destroyedByLibExit = true) {
  return SharedWindow{reference,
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
      shared("F_PesquisaGlobal", forms::F_PesquisaGlobal),
      shared("F_PesquisaGlobal2", forms::F_PesquisaGlobal2),
      shared("F_PesquisaGlobal5", forms::F_PesquisaGlobal5),
      // Not freed by LibExit: it goes with the application object when the library is unloaded.
      shared("F_PesquisaGlobal5Report", forms::F_PesquisaGlobal5Report, false),
      shared("F_Erro", forms::F_Erro),
  };
  return windows;
}

}  // namespace plugin

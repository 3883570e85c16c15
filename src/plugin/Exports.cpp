// The shared library's exported functions and its load-time and unload-time sequences.

#include "plugin/Exports.h"
#include "plugin/Library.h"

#include <cstdio>
#include <exception>

extern "C" {

// The exports catch nothing: a failure reaches the host as the exception it is.
__attribute__((visibility("default"))) void DBSync(void*, db::Connection* hostConnection, void*) {
  plugin::dbSync(hostConnection);
}

__attribute__((visibility("default"))) void Ex_F_ConsoleIntegracao(void*, unsigned char Modal) {
  plugin::exConsoleIntegracao(Modal != 0);
}

__attribute__((visibility("default"))) void LibExit() { plugin::libExit(); }
}

namespace {

__attribute__((constructor)) void libraryLoaded() {
  try {
    plugin::load();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "integracao: the library could not be loaded: %s\n", e.what());
  }
}

__attribute__((destructor)) void libraryUnloaded() { plugin::unload(); }

}  // namespace

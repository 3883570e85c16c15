// The shared library's exported functions and its load-time and unload-time sequences.

#include "plugin/Exports.h"
#include "plugin/Library.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

extern "C" {

// The exports catch nothing: a failure reaches the host as the exception it is.
__attribute__((visibility("default"))) void DBSync(void*, db::Connection* hostConnection, void*) {
  // A host that calls after LibExit gets an error to handle, not a crash of its process.
  if (!plugin::loaded() || plugin::exited())
    throw std::logic_error("DBSync: the library is not loaded or LibExit was already called");
  plugin::dbSync(hostConnection);
}

__attribute__((visibility("default"))) void Ex_F_ConsoleIntegracao(void*, unsigned char Modal) {
  if (!plugin::loaded() || plugin::exited())
    throw std::logic_error(
        "Ex_F_ConsoleIntegracao: the library is not loaded or LibExit was already called");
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

/*
 * Loads a shared library, binds three of its exports to function pointers and forwards calls to
 * them. Calls go through until libExit, after which dbSync and showConsole throw std::logic_error;
 * unload then closes the handle.
 */
#include "PluginHost.h"

#include <dlfcn.h>

#include <stdexcept>

namespace host {
namespace {

void* symbol(void* handle, const char* name, const std::string& path) {
  void* found = dlsym(handle, name);
  if (!found) throw std::runtime_error(path + " does not export " + name);
  return found;
}

}  // namespace

PluginHost::PluginHost(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    throw std::runtime_error("cannot load the plug-in " + path + ": " +
                             (why ? why : "unknown error"));
  }
  // A constructor that throws gets no destructor call, so the handle must be closed here or the
  // library would stay loaded.
  try {
    dbSync_ = reinterpret_cast<decltype(dbSync_)>(symbol(handle_, "DBSync", path));
    exConsole_ =
        reinterpret_cast<decltype(exConsole_)>(symbol(handle_, "Ex_F_ConsoleIntegracao", path));
    libExit_ = reinterpret_cast<decltype(libExit_)>(symbol(handle_, "LibExit", path));
  } catch (...) {
    dlclose(handle_);
    handle_ = nullptr;
    throw;
  }
}

PluginHost::~PluginHost() { unload(); }

void PluginHost::dbSync(db::Connection* hostConnection) {
  if (!dbSync_) throw std::logic_error("DBSync called after LibExit");
  dbSync_(nullptr, hostConnection, nullptr);
}

void PluginHost::showConsole(bool modal) {
  if (!exConsole_) throw std::logic_error("Ex_F_ConsoleIntegracao called after LibExit");
  exConsole_(nullptr, modal ? 1 : 0);
}

void PluginHost::libExit() {
  // The pointer is cleared after the call, so a second libExit does nothing.
  if (libExit_) libExit_();
  libExit_ = nullptr;  // no export may be called after LibExit
  dbSync_ = nullptr;
  exConsole_ = nullptr;
}

void PluginHost::unload() {
  // The null handle lets the destructor follow an explicit unload without closing the library
  // twice.
  if (!handle_) return;
  dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace host

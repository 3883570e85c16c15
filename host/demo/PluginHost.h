#pragma once
// The plug-in as the ERP loads it: dlopen (which runs the library's load sequence), the three
// exports looked up by name, and dlclose after LibExit.

#include <string>

namespace db {
class Connection;
}

namespace host {

class PluginHost {
public:
  // Loads the library and finds its exports; std::runtime_error with the loader's message when
  // it cannot.
  explicit PluginHost(const std::string& path);
  ~PluginHost();  // unloads the library if that has not happened yet
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  void dbSync(db::Connection* hostConnection);
  void showConsole(bool modal);
  void libExit();
  void unload();

private:
  void* handle_ = nullptr;
  void (*dbSync_)(void*, db::Connection*, void*) = nullptr;
  void (*exConsole_)(void*, unsigned char) = nullptr;
  void (*libExit_)() = nullptr;
};

}  // namespace host

#pragma once
// The options of `ic-host demo`.

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace host {

struct DemoOptions {
  std::string databaseFolder;              // created with the demo data when it holds no database
  std::string user = "DEMO";               // the database user the host's session runs as
  int language = 1;                        // 1 Portuguese, 2 Spanish, 3 English
  bool modal = true;                       // Ex_F_ConsoleIntegracao's Modal argument
  std::string screenshot;                  // PNG of the console; renders offscreen and exits
  std::string editorScreenshot;            // PNG of the resource editor (with --screenshot)
  std::string editorResource = "Pedidos";  // the resource the editor shows
  std::string tour;                        // folder: one PNG per window of the library and the host
  std::string library;                     // the plug-in; the one built with the host by default
  std::optional<int> apiPort;  // the demo slaughter API's port; from the API's URL by default
  bool apiServer = true;
  int jobSeconds = 5;  // how often the job runner looks for due jobs

  // Declares the options on the command's `app`, bound to this object. With `server` the demo
  // runs on that server and takes no --db.
  void define(CLI::App& app, const std::optional<std::string>& server);
  // After parsing: the default database folder when none was given.
  void complete();
  // ~/.local/share/integration-console/demo (or under $XDG_DATA_HOME).
  static std::string defaultDatabaseFolder();
};

}  // namespace host

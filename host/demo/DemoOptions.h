#pragma once
// The options of `ic-host demo`.

#include <optional>
#include <string>
#include <vector>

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

  // The usage line of the command.
  static const char* usage();
  // Parses the arguments after the command name. Throws std::invalid_argument with a message
  // that names the bad option.
  static DemoOptions parse(const std::vector<std::string>& args);
  // ~/.local/share/integration-console/demo (or under $XDG_DATA_HOME).
  static std::string defaultDatabaseFolder();
};

}  // namespace host

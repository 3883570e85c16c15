#include "DemoOptions.h"

#include "CommandOptions.h"

#include <climits>
#include <cstdlib>

namespace host {

std::string DemoOptions::defaultDatabaseFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) base = data;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else base = ".";
  return base + "/integration-console/demo";
}

void DemoOptions::define(CLI::App& app, const std::optional<std::string>& server) {
  if (server) databaseFolder = *server;
  else
    app.add_option("--db", databaseFolder,
                   "the demo database's folder, created with the demo data when it holds none "
                   "(by default " +
                       defaultDatabaseFolder() + ")")
        ->type_name("DIR")
        ->check(withoutPassword());
  app.add_option("--user", user, "the database user the host's session runs as (DEMO)")
      ->type_name("NAME")
      ->check(CLI::Validator(
          [](std::string& name) -> std::string {
            return name.empty() ? "expects a database user name" : std::string();
          },
          "", "NAME"));
  app.add_option("--language", language, "1 Portuguese, 2 Spanish, 3 English")
      ->type_name("1|2|3")
      ->check(wholeNumber(1, 3));
  app.add_flag("--modal,!--non-modal", modal, "opens the console modal (the default) or not");
  CLI::Option* shot =
      app.add_option("--screenshot", screenshot, "renders the console to a PNG offscreen and exits")
          ->type_name("FILE.png");
  app.add_option("--editor-screenshot", editorScreenshot,
                 "with --screenshot: the resource editor to a PNG as well")
      ->type_name("FILE.png")
      ->needs(shot);
  app.add_option("--editor-resource", editorResource, "the resource the editor shows (Pedidos)")
      ->type_name("NAME");
  app.add_option("--tour", tour,
                 "opens every window in turn and writes one PNG per window to the folder")
      ->type_name("DIR")
      ->excludes(shot);
  CLI::Option* noApi =
      app.add_flag("!--no-api-server", apiServer, "starts no demo slaughter-data API");
  app.add_option("--api-port", apiPort,
                 "the demo slaughter-data API's port (from its URL by default)")
      ->type_name("N")
      ->check(wholeNumber(0, 65535))
      ->excludes(noApi);
  app.add_option("--jobs-every", jobSeconds, "how often the job runner looks for due jobs (5)")
      ->type_name("SECONDS")
      ->check(wholeNumber(1, INT_MAX));
  app.add_option("--library", library, "the plug-in (the one built with the host by default)")
      ->type_name("FILE.so");
}

void DemoOptions::complete() {
  if (databaseFolder.empty()) databaseFolder = defaultDatabaseFolder();
}

}  // namespace host

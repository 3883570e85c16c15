/*
 * Turns the words after the command name into a DemoOptions value, or throws std::invalid_argument
 * with a message for the user. Parsing has two stages: a loop fills the fields and checks single
 * values, then the finished set is checked for options that do not go together. The default
 * database folder is worked out only when none was given.
 */
#include "DemoOptions.h"

#include <cstdlib>
#include <stdexcept>

namespace host {
namespace {

// std::stoi stops at the first character it cannot use, so the count of used characters is
// compared with the length: "12x" uses 2 of 3 and is refused. A number too large for int throws,
// leaves used at 0 and is refused too. Empty text needs its own test because 0 would equal its
// size.
int wholeNumber(const std::string& text, const std::string& option) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size())
    throw std::invalid_argument(option + " expects a whole number, got '" + text + "'");
  return value;
}

}  // namespace

const char* DemoOptions::usage() {
  return "[--db DIR] [--user NAME] [--language 1|2|3] [--modal|--non-modal] "
         "[--screenshot FILE.png [--editor-screenshot FILE.png] [--editor-resource NAME]] "
         "[--tour DIR] [--api-port N|--no-api-server] [--jobs-every SECONDS] [--library FILE.so]  "
         "opens the host's main window KOVRA on the demo database (the console is under Integrações)";
}

std::string DemoOptions::defaultDatabaseFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) base = data;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else base = ".";
  return base + "/integration-console/demo";
}

DemoOptions DemoOptions::parse(const std::vector<std::string>& args) {
  DemoOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option; a still refers to the
    // option's name. The next word is taken as it is, even when it begins with dashes.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " expects a value");
      return args[++i];
    };
    if (a == "--db") o.databaseFolder = value();
    else if (a == "--user") o.user = value();
    else if (a == "--language") {
      o.language = wholeNumber(value(), a);
      if (o.language < 1 || o.language > 3)
        throw std::invalid_argument("--language is 1 (Portuguese), 2 (Spanish) or 3 (English)");
    } else if (a == "--modal") o.modal = true;
    else if (a == "--non-modal") o.modal = false;
    else if (a == "--screenshot") o.screenshot = value();
    else if (a == "--editor-screenshot") o.editorScreenshot = value();
    else if (a == "--editor-resource") o.editorResource = value();
    else if (a == "--tour") o.tour = value();
    else if (a == "--library") o.library = value();
    else if (a == "--api-port") o.apiPort = wholeNumber(value(), a);
    else if (a == "--no-api-server") o.apiServer = false;
    else if (a == "--jobs-every") {
      o.jobSeconds = wholeNumber(value(), a);
      if (o.jobSeconds < 1) throw std::invalid_argument("--jobs-every expects at least 1 second");
    } else throw std::invalid_argument("unknown option '" + a + "'");
  }
  // Checked after the loop so that the two options may come in either order.
  if (!o.editorScreenshot.empty() && o.screenshot.empty())
    throw std::invalid_argument("--editor-screenshot goes with --screenshot");
  if (!o.tour.empty() && !o.screenshot.empty())
    throw std::invalid_argument("--tour and --screenshot go one at a time");
  if (o.user.empty()) throw std::invalid_argument("--user expects a database user name");
  if (o.databaseFolder.empty()) o.databaseFolder = defaultDatabaseFolder();
  return o;
}

}  // namespace host

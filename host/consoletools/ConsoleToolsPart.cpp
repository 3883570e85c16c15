// The console's headless commands of ic-host.
#include "CommandTable.h"
#include "ConsoleCommands.h"
#include "HostParts.h"

namespace host {

void registerConsoleToolCommands(CommandTable& table) {
  for (Command& c : consoleToolCommands()) table.add(std::move(c));
}

}  // namespace host

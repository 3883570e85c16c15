// The demo host's commands of the slaughter-data API: the demo server and the client's operations.

#include "ApiServerCommand.h"
#include "CommandTable.h"

namespace host {

void registerApiCommands(CommandTable& table) {
  table.add({"api-server",
             "[--port N] [--user U] [--refuse KEY] [--fail-500 BODY] [--reply TEXT] [--slow MS] "
             "[--quiet]  runs the demo slaughter-data API (password from IC_API_PASSWORD)",
             runApiServerCommand});
}

}  // namespace host

// The demo host's database commands.
#include "CommandTable.h"
#include "HostParts.h"
#include "SqlCommand.h"

namespace host {

void registerDatabaseCommands(CommandTable& table) {
  table.add(createDemoCommand());
  table.add(sqlCommand());
  table.add(runJobsCommand());
}

}  // namespace host

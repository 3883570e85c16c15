// ic-host: the demo host of the Integration Console. It creates and queries the host database (the
// stand-in in a folder, or a PostgreSQL server with --server URL), runs the demo slaughter-data
// API server and the API client's operations, the console's headless tools, and opens the
// console. `ic-host --help` lists the commands; the exit codes are in ExitCode.h.

#include "CommandTable.h"
#include "HostParts.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  host::CommandTable table;
  host::registerDatabaseCommands(table);
  host::registerApiCommands(table);
  host::registerDemoCommands(table);
  host::registerConsoleToolCommands(table);
  return table.run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

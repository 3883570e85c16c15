// ic-host: the demo host of the Integration Console. It creates and queries the stand-in database,
// runs the demo slaughter-data API server and the API client's operations, and opens the console.

#include "CommandTable.h"
#include "HostParts.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  host::CommandTable table;
  host::registerDatabaseCommands(table);
  host::registerApiCommands(table);
  host::registerConsoleCommands(table);
  host::registerConsoleToolCommands(table);

  auto usage = [&] {
    std::fprintf(stderr, "usage: ic-host COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : table.all())
      std::fprintf(stderr, "  %-24s %s\n", c.name.c_str(), c.usage.c_str());
  };
  if (argc < 2) {
    usage();
    return 2;
  }
  const host::Command* cmd = table.find(argv[1]);
  if (!cmd) {
    std::fprintf(stderr, "ic-host: unknown command '%s'\n\n", argv[1]);
    usage();
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return cmd->run(args);
}

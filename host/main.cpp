// ic-host: the demo host of the Integration Console. It creates and queries the host database (the
// stand-in in a folder, or a PostgreSQL server with --server URL), runs the demo slaughter-data
// API server and the API client's operations, and opens the console.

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
  // `--server URL` names a PostgreSQL server instead of a stand-in folder, for every command:
  // the commands take the address where they take the folder.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--server") continue;
    const std::string address = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    const std::string name = argv[1];
    if (name == "demo" || name == "api-server") args.insert(args.begin(), {"--db", address});
    else args.insert(args.begin(), address);
    break;
  }
  return cmd->run(args);
}

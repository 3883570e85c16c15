// ic-host: the demo host of the Integration Console. It creates and queries the stand-in database,
// runs the demo slaughter-data API server and the API client's operations, and opens the console.

#include "CommandTable.h"

#include <cstdio>
#include <string>
#include <vector>

// Each host part defines its register function; parts that are not built define none, so the
// declarations are weak and skipped when absent.
namespace host {
#define IC_HOST_PART(fn) void fn(CommandTable&) __attribute__((weak));
#include "HostParts.inc"
#undef IC_HOST_PART
}  // namespace host

int main(int argc, char** argv) {
  host::CommandTable table;
#define IC_HOST_PART(fn) if (host::fn) host::fn(table);
#include "HostParts.inc"
#undef IC_HOST_PART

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

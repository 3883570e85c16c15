// The console's headless commands of ic-host.
#include "CommandTable.h"
#include "ConsoleCommands.h"
#include "HostParts.h"

#include <iostream>

namespace host {

// Enters the console commands in the table. The commands take their streams as parameters, and
// this is where they are tied to the process's own output and error streams.
void registerConsoleToolCommands(CommandTable& table) {
  auto add = [&table](
                 const char* name, const char* usage,
                 int (*command)(const std::vector<std::string>&, std::ostream&, std::ostream&)) {
    // The lambda copies the function pointer, so the entry stays usable after this function has
    // returned; only `add` itself refers to `table`, and it is not kept.
    table.add({name, usage, [command](const std::vector<std::string>& args) {
                 return command(args, std::cout, std::cerr);
               }});
  };
  // In each usage text the arguments come first, then two spaces and the description. The options
  // are repeated by hand from the command's own usage text, so a new option has to be added in
  // both places.
  add("log-search",
      "DIR [--text T] [--situation S] [--pending] [--resource N] [--api N] [--from D] [--to D] [--limit N] "
      "[--user U] [--json]  searches the integration log of every resource",
      runLogSearchCommand);
  add("log-export",
      "DIR --format csv|json [--documents] [the filters of log-search] [--out FILE]  exports log entries",
      runLogExportCommand);
  add("health",
      "DIR [--resource N] [--user U] [--json]  health of the resources (green, yellow, red)",
      runHealthCommand);
  add("pause", "DIR --resource N --reason TEXT [--user U] [--json]  pauses a scheduled resource",
      runPauseCommand);
  add("resume", "DIR --resource N [--user U] [--json]  resumes a paused resource",
      runResumeCommand);
  add("history", "DIR --resource N [--user U] [--json]  who did what to a resource",
      runHistoryCommand);
  add("reexecute",
      "DIR --ids N,N,... [--user U] [--json]  executes log entries again, reporting each",
      runReexecuteCommand);
  add("resend-diff",
      "DIR --id N [--user U] [--json]  the document a log entry sent against the one a re-send "
      "would build now",
      runResendDiffCommand);
  add("retention",
      "DIR [--api N (--days D | --keep-all)] [--run] [--schedule] [--user U] [--json]  log retention per API",
      runRetentionCommand);
}

}  // namespace host

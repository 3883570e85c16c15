#pragma once
// `ic-host` commands for the console's headless side, over a stand-in database folder, as the
// database user given by --user (DEMO by default). Each prints plain text, or JSON with --json,
// writes errors to `err` and returns the exit code: 0, 1 when the database or the console's rules
// refuse or the resource or log entry named is not there, 2 on bad usage, 3 when an entry that
// reexecute ran failed.
//
//   log-search DIR [filters] [--limit N] [--json]
//   log-export DIR --format csv|json [--documents] [filters] [--out FILE]
//       filters: --text T --situation S --pending --resource N --api N --from D --to D
//                (D: dd/mm/yyyy or "dd/mm/yyyy hh:mm")
//   health DIR [--resource N] [--json]
//   pause DIR --resource N --reason TEXT [--until "dd/mm/yyyy hh:mm"] [--json]
//   resume DIR --resource N [--json]
//   history DIR --resource N [--json]
//   retention DIR [--api N (--days D | --keep-all)] [--run] [--schedule] [--json]
//   reexecute DIR --ids N,N,... [--json]   the entries as they are now, counted per resource
//   watch DIR --settings FILE [--every SECONDS] [--once]   the alert watcher, until SIGTERM
//   alerts DIR [--json]   the alert incidents and the messages sent for them
//   resend-diff DIR --id N [--json]   the document entry N sent against the one a re-send would
//                                      build now: unified differences, or the differing lines
//   shift-report DIR --date D [--shift 1|2|3] --out FILE.pdf   the shift report of a production
//                                      day (D: dd/mm/yyyy) or one of its shifts, as a PDF
//   trends DIR --resource N [--days D] [--json]   per production day: succeeded, failed,
//                                      Offline, and the failures pending at its end

#include "CommandTable.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// Every command above, for the command table; each on its own.
std::vector<Command> consoleToolCommands();
Command logSearchCommand();  // LogCommands.cpp
Command logExportCommand();
Command reexecuteCommand();
Command resendDiffCommand();
Command retentionCommand();
Command healthCommand();  // ResourceCommands.cpp
Command pauseCommand();
Command resumeCommand();
Command historyCommand();
Command shiftReportCommand();  // ShiftReportCommand.cpp
Command trendsCommand();       // TrendCommands.cpp
Command watchCommand();        // WatchCommands.cpp
Command alertsCommand();

// Each command run alone on `args` (DIR first), as the tests call them.

int runLogSearchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runLogExportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runHealthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runPauseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runResumeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runHistoryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRetentionCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runReexecuteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runAlertsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runResendDiffCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);
int runShiftReportCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);
int runTrendsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host

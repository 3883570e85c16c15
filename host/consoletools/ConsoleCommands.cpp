#include "ConsoleCommands.h"

namespace host {

std::vector<Command> consoleToolCommands() {
  return {logSearchCommand(), logExportCommand(),   healthCommand(),    pauseCommand(),
          resumeCommand(),    historyCommand(),     reexecuteCommand(), resendDiffCommand(),
          retentionCommand(), shiftReportCommand(), trendsCommand(),    watchCommand(),
          alertsCommand()};
}

int runLogSearchCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return CommandTable::runOne(logSearchCommand(), args, out, err);
}
int runLogExportCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return CommandTable::runOne(logExportCommand(), args, out, err);
}
int runHealthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(healthCommand(), args, out, err);
}
int runPauseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(pauseCommand(), args, out, err);
}
int runResumeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(resumeCommand(), args, out, err);
}
int runHistoryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(historyCommand(), args, out, err);
}
int runRetentionCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return CommandTable::runOne(retentionCommand(), args, out, err);
}
int runReexecuteCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return CommandTable::runOne(reexecuteCommand(), args, out, err);
}
int runResendDiffCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  return CommandTable::runOne(resendDiffCommand(), args, out, err);
}
int runShiftReportCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  return CommandTable::runOne(shiftReportCommand(), args, out, err);
}

}  // namespace host

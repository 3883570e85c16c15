#pragma once
// The subcommands of the demo host. Each host part adds its commands at start-up; run() parses a
// command line with CLI11, with `--server URL` and `--help` for every command, and runs the
// command it names.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

// What a command does once its command line is parsed: writes to `out` and `err` and returns the
// exit code (ExitCode.h). It may throw CLI::ValidationError for a combination of options that
// does not go together (exit 2) and any other exception for a failure (exit 1, its text on
// `err`).
using CommandAction = std::function<int(std::ostream& out, std::ostream& err)>;

struct Command {
  std::string name;         // as typed: ic-host NAME ...
  std::string description;  // one line: what it does
  // Declares the command's options and positional arguments on `app`, bound to values that the
  // returned action owns. `server` is the address given with --server: the command then works on
  // that server and takes no database folder.
  std::function<CommandAction(CLI::App& app, const std::optional<std::string>& server)> define;
};

class CommandTable {
public:
  void add(Command c);
  const std::vector<Command>& all() const { return commands_; }

  // Parses `args` (after the program's name) and runs the command they name. Exit code 2 for a
  // command line that does not parse, 0 after printing the help that --help asked for.
  int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;

  // Runs one command alone on `args` (after the command's name), as the parts' entry points and
  // the tests call it.
  static int runOne(const Command& command, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

private:
  std::vector<Command> commands_;
};

}  // namespace host

#pragma once
// The subcommands of the demo host. Each host part adds its commands at start-up.

#include <functional>
#include <string>
#include <vector>

namespace host {

struct Command {
  std::string name;   // as typed: ic-host NAME ...
  std::string usage;  // one line: arguments and what it does
  std::function<int(const std::vector<std::string>& args)> run;  // returns the exit code
};

class CommandTable {
public:
  void add(Command c);
  const Command* find(const std::string& name) const;
  const std::vector<Command>& all() const { return commands_; }

private:
  std::vector<Command> commands_;
};

}  // namespace host

#include "CommandTable.h"

#include "CommandOptions.h"
#include "ExitCode.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

namespace host {
namespace {

constexpr const char* kProgram = "ic-host";

// Where --server stands on the command line decides nothing: `ic-host --server URL sql "S"` and
// `ic-host sql "S" --server URL` both mean the server. Each command declares its database folder
// only without one, so this first look for the option alone comes before the command's own
// arguments are declared.
std::optional<std::string> serverAddress(const std::vector<std::string>& args) {
  CLI::App probe;
  probe.set_help_flag();
  probe.allow_extras();
  std::string address;
  CLI::Option* server = probe.add_option("--server", address);
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    probe.parse(reversed);
  } catch (const CLI::ParseError&) {
    return std::nullopt;  // the real parse says what is wrong
  }
  if (server->count() == 0) return std::nullopt;
  return address;
}

std::string commandName(const CLI::App& app) {
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  return chosen.empty() ? kProgram : std::string(kProgram) + " " + chosen.front()->get_name();
}

}  // namespace

void CommandTable::add(Command c) { commands_.push_back(std::move(c)); }

int CommandTable::run(const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err) const {
  const std::optional<std::string> server = serverAddress(args);

  CLI::App app(
      "The demo host of the Integration Console: the host database (a stand-in folder, "
      "or a PostgreSQL server with --server URL), the demo slaughter-data API and its "
      "client, the console's headless tools and the demo itself.",
      kProgram);
  auto formatter = std::make_shared<CLI::Formatter>();
  formatter->label("Usage", "usage");
  formatter->column_width(34);
  app.formatter(formatter);
  app.footer(
      "Exit codes: 0 done, 1 failed (or what it names is not there), 2 usage, 3 a run with "
      "failures, 4 skipped as busy. `ic-host COMMAND --help` shows a command's options.");
  app.require_subcommand(1);
  app.add_option("--server",
                 "the PostgreSQL server to work on instead of a database folder "
                 "(postgresql://...; its password from PGPASSWORD or ~/.pgpass)")
      ->type_name("URL")
      ->check(withoutPassword());

  std::map<const CLI::App*, CommandAction> actions;
  for (const Command& c : commands_) {
    CLI::App* sub = app.add_subcommand(c.name, c.description);
    // Options the command does not know go up to ic-host itself: --server after the command.
    sub->fallthrough();
    actions[sub] = c.define(*sub, server);
  }

  auto usage = [&](std::string message) {
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    // A word where the command belongs that names none.
    if (chosen.empty() && !args.empty() && args.front().rfind('-', 0) != 0)
      message = "unknown command '" + args.front() + "'";
    err << commandName(app) << ": " << message << "\n";
    if (chosen.empty()) {
      err << app.help();
    } else {
      err << formatter->make_usage(chosen.front(), commandName(app)) << "Run `" << commandName(app)
          << " --help` for more.\n";
    }
    return ExitCode::Usage;
  };

  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::Success&) {  // --help
    out << app.help();
    return ExitCode::Done;
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  try {
    return actions.at(app.get_subcommands().front())(out, err);
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return ExitCode::Failed;
  }
}

int CommandTable::runOne(const Command& command, const std::vector<std::string>& args,
                         std::ostream& out, std::ostream& err) {
  CommandTable table;
  table.add(command);
  std::vector<std::string> line{command.name};
  line.insert(line.end(), args.begin(), args.end());
  return table.run(line, out, err);
}

}  // namespace host

#pragma once
// What the console's ic-host commands share: the database folder (or --server) and --user of
// every one, --json where it prints JSON, the resource option and its check, dates in and out.

#include "CommandOptions.h"
#include "CommandTable.h"

#include "db/Connection.h"
#include "db/DateTime.h"
#include "hostdb/DemoData.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace host {

// The session a console command runs on, as its command line gives it.
struct ConsoleSession {
  std::string database;  // a stand-in folder or, with --server, a PostgreSQL server's address
  std::string user = hostdb::DemoData::kAdminUser;
  bool json = false;
};

// What a console command does on the session once its options are parsed; returns the exit code.
using ConsoleBody = std::function<int(db::Connection&, std::ostream& out, std::ostream& err)>;

// A console command: DIR (or --server), --user, and --json when `json`; `declare` adds the
// command's own options and returns its body, which may read the session's options once parsed.
Command consoleCommand(const char* name, const char* description, bool json,
                       const std::function<ConsoleBody(CLI::App&, const ConsoleSession&)>& declare);

// A date dd/mm/yyyy or "dd/mm/yyyy hh:mm".
CLI::Validator dateText();

// --resource N, a whole number from 1.
CLI::Option* addResource(CLI::App& app, std::optional<long long>& resource, const char* what);
// Throws console::Recusa "Recurso N não encontrado." when the session's user does not see the
// resource (as missing as one that is not there).
void requireResource(db::Connection& c, long long resource);

std::string orEmpty(const std::optional<db::DateTime>& d);
nlohmann::ordered_json dateJson(const std::optional<db::DateTime>& d);
void printJson(std::ostream& out, const nlohmann::ordered_json& j);

}  // namespace host

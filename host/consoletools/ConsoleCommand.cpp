#include "ConsoleCommand.h"

#include "HostBackend.h"
#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "console/health/SaudeRecurso.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

namespace host {

Command consoleCommand(
    const char* name, const char* description, bool json,
    const std::function<ConsoleBody(CLI::App&, const ConsoleSession&)>& declare) {
  return {
      name, description, [json, declare](CLI::App& app, const std::optional<std::string>& server) {
        auto s = std::make_shared<ConsoleSession>();
        addDatabaseArgument(app, s->database, server);
        app.add_option("--user", s->user, "the database user (DEMO by default)")->type_name("U");
        if (json) app.add_flag("--json", s->json, "prints JSON");
        ConsoleBody body = declare(app, *s);
        return CommandAction([s, body](std::ostream& out, std::ostream& err) {
          // A stand-in folder or, with --server, a PostgreSQL server's address.
          auto database = HostBackend::open(s->database);
          auto session = database->connect(s->user);
          return body(*session, out, err);
        });
      }};
}

CLI::Validator dateText() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return db::DateTime::parse(text) ? std::string()
                                         : "takes a date dd/mm/yyyy or \"dd/mm/yyyy hh:mm\"";
      },
      "", "D");
}

CLI::Option* addResource(CLI::App& app, std::optional<long long>& resource, const char* what) {
  return app.add_option("--resource", resource, what)->type_name("N")->check(wholeNumber(1));
}

void requireResource(db::Connection& c, long long resource) {
  if (console::SaudeRecursos::ler(c, resource).empty())
    throw console::Recusa("Recurso " + std::to_string(resource) + " não encontrado.");
}

std::string orEmpty(const std::optional<db::DateTime>& d) { return console::dateText(d); }

nlohmann::ordered_json dateJson(const std::optional<db::DateTime>& d) {
  return d ? nlohmann::ordered_json(console::dateText(d)) : nlohmann::ordered_json(nullptr);
}

void printJson(std::ostream& out, const nlohmann::ordered_json& j) {
  out << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// The slaughter-data API's client over the command's session, which it reaches through the
// database name the library uses; without one (a bad catalogue URL) `get()` is nullptr and the
// reason went to `err`.

}  // namespace host

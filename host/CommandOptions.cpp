#include "CommandOptions.h"

#include "ServerAddress.h"

#include <charconv>

namespace host {

void addDatabaseArgument(CLI::App& app, std::string& database,
                         const std::optional<std::string>& server) {
  if (server) {
    database = *server;
    return;
  }
  app.add_option("DIR", database, "the stand-in's database folder (or --server URL instead)")
      ->required()
      ->check(withoutPassword());
}

CLI::Validator withoutPassword() {
  return CLI::Validator(
      [](std::string& location) -> std::string {
        if (!ServerAddress::carriesPassword(location)) return {};
        return "the server address carries a password, which every user of this machine can "
               "read in the process list; give it in PGPASSWORD or a password file (~/.pgpass, "
               "or the file PGPASSFILE names) instead";
      },
      "", "URL");
}

CLI::Validator wholeNumber(long long min, long long max) {
  const std::string range =
      max == std::numeric_limits<long long>::max()
          ? "a whole number of at least " + std::to_string(min)
          : "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        long long v = 0;
        const bool digits =
            !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (!digits || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
          return "must be " + range + ", got '" + text + "'";
        return {};
      },
      "", "WHOLE_NUMBER");
}

void usageError(const std::string& text) { throw CLI::ValidationError(text); }

}  // namespace host

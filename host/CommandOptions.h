#pragma once
// The argument rules that several ic-host commands share, for the commands' own .cpp files (the
// CLI11 header is heavy): the database folder or --server, an address without a password, whole
// numbers within a range, a combination of options that does not go together.

#include <CLI/CLI.hpp>

#include <limits>
#include <optional>
#include <string>

namespace host {

// The positional DIR, required, unless --server named a server: `database` receives the one or
// the other (HostBackend::open takes both).
void addDatabaseArgument(CLI::App& app, std::string& database,
                         const std::optional<std::string>& server);

// A whole number from `min` (at least 0) to `max` in plain digits: no sign, fraction, exponent or
// spaces.
CLI::Validator wholeNumber(long long min, long long max = std::numeric_limits<long long>::max());

// Refuses a server address that carries a password (ServerAddress): on the command line every
// user of the machine can read it.
CLI::Validator withoutPassword();

// A usage error found after parsing (exit code 2), with `text` as its message.
[[noreturn]] void usageError(const std::string& text);

}  // namespace host

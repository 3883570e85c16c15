#pragma once
// `ic-host sql DIR [--user NAME] [--param NAME=VALUE ...] "STATEMENT"`: runs one statement on
// the stand-in exactly as the library would send it and prints what it returns.

#include <iosfwd>
#include <string>
#include <vector>

namespace host {

// Runs the command with its arguments (after the command name); writes rows or the row count to
// `out` and errors to `err`. Returns the exit code: 0, 1 on a database error, 2 on bad usage.
int runSqlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `ic-host create-demo DIR`.
int runCreateDemoCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

// `ic-host run-jobs DIR`: runs the jobs that are due now, once, and says how many ran, failed
// and were skipped because the database was busy. Exit code 0 when every due job ran, 3 when one
// failed, 4 when one was skipped as busy (it stays due), 1 when the database cannot be used.
int runJobsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace host

// The demo host's database commands.
#include "CommandTable.h"
#include "HostParts.h"
#include "SqlCommand.h"

#include <iostream>

namespace host {

// Enters the database commands in the table. The lambdas capture nothing, so the entries depend on
// no local of this function; each passes its arguments on unchanged and returns the command's
// result.
void registerDatabaseCommands(CommandTable& table) {
  table.add(
      {"create-demo",
       "DIR|--server URL  creates the demo host database (schemas and demo data) in a folder or on a PostgreSQL server",
       [](const std::vector<std::string>& args) {
         return runCreateDemoCommand(args, std::cout, std::cerr);
       }});
  // The usage names the environment variable because the role password is not among the options.
  table.add(
      {"sql",
       "DIR|--server URL [--user NAME] [--param NAME=VALUE ...] \"STATEMENT\"  runs one statement as the library "
       "sends it (role password from IC_ROLE_PASSWORD)",
       [](const std::vector<std::string>& args) {
         return runSqlCommand(args, std::cout, std::cerr);
       }});
  // Runs only what is due at the time of the call.
  table.add({"run-jobs", "DIR|--server URL  runs the database jobs that are due now",
             [](const std::vector<std::string>& args) {
               return runJobsCommand(args, std::cout, std::cerr);
             }});
}

}  // namespace host

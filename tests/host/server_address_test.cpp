// A server address's password: never shown by what ic-host prints, and refused on the command
// line, where every user of the machine reads it in the process list.

#include "CommandTable.h"
#include "ExitCode.h"
#include "HostParts.h"
#include "ServerAddress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ServerAddressTest, ShowsAnAddressWithItsPasswordMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://ana:s3cr3t@db.planta/ic", "postgresql://ana:***@db.planta/ic"},
      {"postgres://ana:s3cr3t@h1:5432,h2:5433/ic?sslmode=require",
       "postgres://ana:***@h1:5432,h2:5433/ic?sslmode=require"},
      {"postgresql://ana:p%40ss@db/ic", "postgresql://ana:***@db/ic"},
      {"postgresql:///ic?host=/tmp/pg&user=postgres&password=s3cr3t",
       "postgresql:///ic?host=/tmp/pg&user=postgres&password=***"},
      {"postgresql:///ic?password=s3cr3t&host=/tmp/a@b",
       "postgresql:///ic?password=***&host=/tmp/a@b"},
      {"postgresql://ana:x@db/ic?password=y", "postgresql://ana:***@db/ic?password=***"},
      // Nothing to mask: no password, an empty one, a port, a folder.
      {"postgresql://ana@db.planta:5432/ic", "postgresql://ana@db.planta:5432/ic"},
      {"postgresql://ana:@db/ic?password=", "postgresql://ana:@db/ic?password="},
      {"postgresql:///ic?host=/tmp/pg&user=postgres",
       "postgresql:///ic?host=/tmp/pg&user=postgres"},
      {"/home/ana/demo:s3cr3t@db", "/home/ana/demo:s3cr3t@db"},
  };
  for (const auto& [address, shown] : cases) {
    EXPECT_EQ(host::ServerAddress::shown(address), shown) << address;
    EXPECT_EQ(host::ServerAddress::carriesPassword(address), std::string(address) != shown)
        << address;
  }
}

TEST(ServerAddressTest, CommandLineRefusesAnAddressWithAPasswordWithoutRepeatingIt) {
  host::CommandTable table;
  host::registerDatabaseCommands(table);
  host::registerApiCommands(table);
  host::registerDemoCommands(table);
  host::registerConsoleToolCommands(table);
  const std::string withPassword = "postgresql://ana:s3cr3t@127.0.0.1:1/ic";
  const std::vector<std::vector<std::string>> lines = {
      {"--server", withPassword, "sql", "SELECT 1 FROM DUAL"},
      {"run-jobs", "--server", "postgresql:///ic?host=/tmp&password=s3cr3t"},
      {"sql", withPassword, "SELECT 1 FROM DUAL"},
      {"create-demo", withPassword},
      {"demo", "--db", withPassword, "--tour", "t"},
      {"api-server", "--db", withPassword},
  };
  for (const auto& args : lines) {
    std::ostringstream out, err;
    EXPECT_EQ(table.run(args, out, err), host::ExitCode::Usage) << args[0] << "\n" << err.str();
    EXPECT_NE(err.str().find("give it in PGPASSWORD or a password file"), std::string::npos)
        << err.str();
    EXPECT_EQ((out.str() + err.str()).find("s3cr3t"), std::string::npos) << err.str();
  }
}

}  // namespace

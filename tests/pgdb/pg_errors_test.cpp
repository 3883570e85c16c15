// The Oracle text the server's SQLSTATEs read as, with no server: the codes a person's dialog and
// the host's handlers tell apart must be the stand-in's for the same failure.
#include "pgdb/PgErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StateCase {
  const char* state;
  const char* message;
  const char* oraclePrefix;
};

class PgErrorsStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(PgErrorsStateTest, ReadsAsTheStandInsCode) {
  const StateCase& c = GetParam();
  const std::string text = pgdb::PgErrors::oracleText(c.state, c.message, "", "INSERT INTO T");
  EXPECT_EQ(text.rfind(c.oraclePrefix, 0), 0u) << text;
}

INSTANTIATE_TEST_SUITE_P(
    ServerFailures, PgErrorsStateTest,
    testing::Values(
        // A full disk was ORA-00600, an internal error, where the stand-in says ORA-01115.
        StateCase{"53100", "could not extend file \"base/1/2\": No space left on device",
                  "ORA-01115:"},
        StateCase{"58030", "could not write to file \"base/1/2\": Input/output error",
                  "ORA-01115:"},
        StateCase{"22012", "division by zero", "ORA-01476:"},
        StateCase{"XX000", "something unforeseen", "ORA-00600:"}));

}  // namespace

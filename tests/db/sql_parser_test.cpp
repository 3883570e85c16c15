// Parameter markers in SQL texts: names, the literal colon, quoted text and comments.

#include "db/SqlParser.h"

#include <gtest/gtest.h>

namespace {

// Runs SQL texts through SqlParser::parse and compares what comes back. Each ParseCase holds one
// input with the rewritten text, the marker names and their live flags expected from it; the
// Markers suite feeds the cases one by one to the parameterized test. A separate test covers
// hasCode, which tells a statement from a text that holds nothing to run.
struct ParseCase {
  const char* name;
  const char* sql;
  // Differs from sql only by a doubled colon becoming a single one: x :: y turns into x : y.
  // Inside a quoted literal '::' stays as written, while inside a block comment it is still
  // reduced.
  const char* text;                 // as the connection receives it
  // Names match without regard to case and keep the spelling seen first, so :Id, :ID and :id give
  // the single entry Id.
  std::vector<std::string> params;  // distinct, first appearance
  // Parallel to params. A name is live once any of its appearances lies outside a comment: in the
  // line comment case :A is seen first in the comment and then in code, which gives one entry with
  // true.
  std::vector<bool> live;
};

class SqlParserCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SqlParserCases, FindsMarkersAndRewritesTheLiteralColon) {
  const ParseCase& c = GetParam();
  const db::ParsedSql p = db::SqlParser::parse(c.sql);
  EXPECT_EQ(p.text, c.text);
  EXPECT_EQ(p.names, c.params);
  EXPECT_EQ(p.live, c.live);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, SqlParserCases,
    ::testing::Values(
        ParseCase{"named",
                  "select * from t where a = :ID and b = :nome",
                  "select * from t where a = :ID and b = :nome",
                  {"ID", "nome"},
                  {true, true}},
        ParseCase{"digits",
                  "SELECT X FROM T WHERE K = :1",
                  "SELECT X FROM T WHERE K = :1",
                  {"1"},
                  {true}},
        ParseCase{"repeated without regard to case",
                  "a = :Id or b = :ID or c = :id",
                  "a = :Id or b = :ID or c = :id",
                  {"Id"},
                  {true}},
        ParseCase{"doubled colon",
                  "select '12' || '::' || x :: y from dual",
                  "select '12' || '::' || x : y from dual",
                  {},
                  {}},
        ParseCase{"literal colon before a name", "a ::b", "a :b", {}, {}},
        ParseCase{"inside literals",
                  "x = ':a' and y = 'it''s :b' and z = :c",
                  "x = ':a' and y = 'it''s :b' and z = :c",
                  {"c"},
                  {true}},
        ParseCase{"quoted name",
                  "select \"A:B\" from t where k = :k",
                  "select \"A:B\" from t where k = :k",
                  {"k"},
                  {true}},
        ParseCase{"PL/SQL assignment", "BEGIN x := :v; END;", "BEGIN x := :v; END;", {"v"}, {true}},
        ParseCase{"block comment keeps its markers",
                  "/* :A */ select :B from dual",
                  "/* :A */ select :B from dual",
                  {"A", "B"},
                  {false, true}},
        ParseCase{"line comment",
                  "select 1 -- :A\nfrom t where k = :A",
                  "select 1 -- :A\nfrom t where k = :A",
                  {"A"},
                  {true}},
        ParseCase{"apostrophe in a comment opens no literal",
                  "/* don't */ select :A from t -- it's\n where b = :B",
                  "/* don't */ select :A from t -- it's\n where b = :B",
                  {"A", "B"},
                  {true, true}},
        ParseCase{"switched-off section",
                  "where 1=1 /*API(R) AND U.ID = ::ID_API API(R)*/ order by 1",
                  "where 1=1 /*API(R) AND U.ID = :ID_API API(R)*/ order by 1",
                  {},
                  {}},
        ParseCase{"switched-on section",
                  "where 1=1 /*API(I)*/ AND U.ID = :ID_API /*API(F)*/",
                  "where 1=1 /*API(I)*/ AND U.ID = :ID_API /*API(F)*/",
                  {"ID_API"},
                  {true}},
        ParseCase{"colon at the end", "select 1 from t:", "select 1 from t:", {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique within the suite. "PL/SQL assignment" becomes PL_SQL_assignment, so two case names
      // must not differ in punctuation alone.
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SqlParser, TellsStatementsOfCommentsOnlyApart) {
  EXPECT_FALSE(db::SqlParser::parse("/* inserido para permitir alterar */").hasCode);
  // Blanks and a lone semicolon left after the comment do not count as code.
  EXPECT_FALSE(db::SqlParser::parse("  -- nada\n ;").hasCode);
  EXPECT_TRUE(db::SqlParser::parse("/* x */ delete t").hasCode);
  // A literal counts as code even when it is empty.
  EXPECT_TRUE(db::SqlParser::parse("''").hasCode);
}

}  // namespace

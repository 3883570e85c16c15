// Taking over the host's session: the hand-over rows, the parameter list and the language.
#include "SessionFixture.h"

#include "db/Query.h"
#include "session/DatabaseHelpers.h"

using sessiontest::SessionFixture;

namespace {

// One row as the host leaves it. The order goes into n_value, which decides the place in the
// parameter list, whatever the order of insertion.
struct HandOverRow {
  std::string name;
  db::Variant value;  // Null for a null C_VALUE
  double order;
};

// The rows to write, then the exact parameter list and the active language expected after the
// take-over. The title becomes part of the test's name.
struct HandOverCase {
  const char* title;
  std::vector<HandOverRow> rows;
  std::vector<std::string> params;
  int language;
};

class HandOver : public SessionFixture, public ::testing::WithParamInterface<HandOverCase> {
protected:
  // All three values are bound, so a null Variant is stored as a null C_VALUE and not as text.
  void writeRows(const std::vector<HandOverRow>& rows) {
    for (const auto& r : rows)
      run("insert into kovra.kovra_session (name, c_value, n_value) values (:n, :v, :o)",
          {{"n", r.name}, {"v", r.value}, {"o", r.order}});
  }
};

TEST_P(HandOver, BecomesTheParameterListAndTheLanguage) {
  const HandOverCase& c = GetParam();
  // A row of the host's own, which the library must neither read nor delete.
  run("insert into kovra.kovra_session (name, c_value, n_value) values ('EMPRESA', '4', 0)");
  writeRows(c.rows);
  std::vector<int> told;
  // The subscription has to stay in a variable: it ends when its object is destroyed, and a
  // discarded one would hear nothing of the change.
  auto subscription = module->siLangDispatcher_Main.subscribe([&](int l) { told.push_back(l); });

  module->adoptHostSession(hostSession);

  // Compares the whole list, so parameters from the module's creation that were left behind would
  // show as well as missing ones.
  EXPECT_EQ(module->Database1.params(), c.params);
  EXPECT_EQ(module->siLangDispatcher_Main.activeLanguage(), c.language);
  // Language 1 is active from the start, so selecting it is no change and nobody is told. For any
  // other language exactly one notice is expected.
  EXPECT_EQ(told, c.language == 1 ? std::vector<int>{} : std::vector<int>{c.language});
  EXPECT_TRUE(module->Database1.adopted());
  // The asterisks are plain characters in LIKE, so this counts the rows whose name begins with the
  // exact prefix. In the case with the lower-case prefix that row is not counted.
  EXPECT_EQ(value("select count(*) from kovra.kovra_session where name like '*BDE*%'").toInt(), 0);
  EXPECT_EQ(value("select c_value from kovra.kovra_session where name = 'EMPRESA'"),
            db::Variant("4"));
}

// TwoRowsInOrder is inserted as 2, 1 and must come out as 1, 2. A language of abc, 2.5 or 9 stays
// in the list as text while language 1 is used. PrefixTwice shows that the prefix is removed
// wherever it occurs: *BDE*A*BDE*B becomes AB. A null value keeps its entry, with nothing after
// the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Session, HandOver,
    ::testing::Values(
        HandOverCase{"NoRows", {}, {}, 1},
        HandOverCase{"TwoRowsInOrder",
                     {{"*BDE*DEFAULT COMPANY", "7", 2}, {"*BDE*LANGUAGE", "3", 1}},
                     {"LANGUAGE=3", "DEFAULT COMPANY=7"},
                     3},
        HandOverCase{"LanguageNotANumber", {{"*BDE*LANGUAGE", "abc", 1}}, {"LANGUAGE=abc"}, 1},
        HandOverCase{"LanguageNotAnInteger", {{"*BDE*LANGUAGE", "2.5", 1}}, {"LANGUAGE=2.5"}, 1},
        HandOverCase{"LanguageOutOfRange", {{"*BDE*LANGUAGE", "9", 1}}, {"LANGUAGE=9"}, 1},
        HandOverCase{"PrefixTwice", {{"*BDE*A*BDE*B", "x", 1}}, {"AB=x"}, 1},
        HandOverCase{"NullValue",
                     {{"*BDE*SERVER NAME", db::Variant(), 1}, {"*BDE*LANGUAGE", "2", 2}},
                     {"SERVER NAME=", "LANGUAGE=2"},
                     2},
        HandOverCase{"PrefixIsCaseSensitive",
                     {{"*bde*LANGUAGE", "3", 1}, {"*BDE*USER NAME", "ANA", 2}},
                     {"USER NAME=ANA"},
                     1}),
    [](const auto& info) { return std::string(info.param.title); });

// The first sync deletes the row it reads, so the second finds none. The list is replaced and not
// merged, and language 3 does not linger from the earlier call.
TEST_F(SessionFixture, ASecondSyncWithoutNewRowsEmptiesTheListAndReturnsToLanguageOne) {
  run("insert into kovra.kovra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
  module->adoptHostSession(hostSession);
  ASSERT_EQ(module->siLangDispatcher_Main.activeLanguage(), 3);

  module->adoptHostSession(hostSession);
  EXPECT_TRUE(module->Database1.params().empty());
  EXPECT_EQ(module->siLangDispatcher_Main.activeLanguage(), 1);
  EXPECT_EQ(module->Database1.paramValue("DEFAULT COMPANY"), "");
}

// The query finds the module's database by its name. Taking over a session closes it, even though
// the same host connection was already in use before.
TEST_F(SessionFixture, SyncClosesTheDatasetsAndLeavesTheHostConnectionOpen) {
  adoptHost();
  db::Query open("Data_Base");
  open.addSql("select 1 X from dual");
  open.open();

  module->adoptHostSession(hostSession);
  EXPECT_FALSE(open.active());
  // The design-time parameters are gone, the host's connection stays the host's.
  EXPECT_EQ(module->Database1.paramValue("SERVER NAME"), "");
  // Destroying the module must let go of the adopted connection without closing it; the query on
  // the next line shows that it still answers.
  module.reset();
  EXPECT_EQ(value("select 2 from dual").toInt(), 2);
}

TEST_F(SessionFixture, ReadingTheHandOverRowsJoinsTheHostTransaction) {
  adoptHost();
  hostSession->startTransaction();
  run("insert into kovra.kovra_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
  // Reading also deletes, so each row is handed over once: the first call gives one line ended by
  // a carriage return and line feed, the second gives an empty text.
  EXPECT_EQ(session::LeParametrosSessao(), "LANGUAGE=2\r\n");
  EXPECT_EQ(session::LeParametrosSessao(), "");
  // No commit of its own: the host decides, and a rollback brings the rows back.
  hostSession->rollback();
  // The insert belonged to the same transaction, so the rollback undoes it together with the
  // deletion and the table is empty.
  EXPECT_EQ(value("select count(*) from kovra.kovra_session").toInt(), 0);
}

TEST_F(SessionFixture, AFailedSyncPassesTheErrorToTheHost) {
  backend->execAsOwner("drop view kovra.kovra_session");  // each session's rows are a view
  EXPECT_THROW(module->adoptHostSession(hostSession), db::Error);
  EXPECT_THROW(module->adoptHostSession(nullptr), db::Error);
}

}  // namespace

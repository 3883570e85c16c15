#include "session/SqlSections.h"

#include <gtest/gtest.h>

using session::AtivaTrechoSQL;
using session::SubstituiTodos;

namespace {

const std::string kConsoleFilterOn =
    "SELECT * FROM KOVRA_MAT.INTEGRACAO_RECURSO R\r\n"
    "WHERE 1 = 1\r\n"
    "/*API(I)*/ AND U.ID_INTEGRACAO_API = :ID_INTEGRACAO_API /*API(F)*/\r\n"
    "ORDER BY 1";
const std::string kConsoleFilterOff =
    "SELECT * FROM KOVRA_MAT.INTEGRACAO_RECURSO R\r\n"
    "WHERE 1 = 1\r\n"
    "/*API(R) AND U.ID_INTEGRACAO_API = ::ID_INTEGRACAO_API API(R)*/\r\n"
    "ORDER BY 1";

TEST(SubstituiTodos, ReplacesLeftToRightWithoutOverlapAndWithRegardToCase) {
  struct Case {
    const char *text, *oldText, *newText, *expected;
  } cases[] = {
      {"a:b:c", ":", "::", "a::b::c"},
      {"aaa", "aa", "X", "Xa"},   // no overlap
      {"::::", "::", ":", "::"},  // left to right
      {"Api API api", "API", "x", "Api x api"},
      {"abc", "", "x", "abc"},  // empty old substring changes nothing
      {"", "a", "b", ""},
      {"abab", "ab", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SubstituiTodos(c.text, c.oldText, c.newText), c.expected) << c.text;
}

TEST(AtivaTrechoSQL, SwitchesTheConsoleFilterOffAndBackExactly) {
  std::string off = AtivaTrechoSQL(kConsoleFilterOn, {"API"}, false);
  EXPECT_EQ(off, kConsoleFilterOff);
  EXPECT_EQ(AtivaTrechoSQL(off, {"API"}, true), kConsoleFilterOn);
}

TEST(AtivaTrechoSQL, SwitchingIntoTheCurrentFormChangesNothing) {
  // The section here already holds ::ID_INTEGRACAO_API, so doubling again would give four colons.
  EXPECT_EQ(AtivaTrechoSQL(kConsoleFilterOff, {"API"}, false), kConsoleFilterOff);
  EXPECT_EQ(AtivaTrechoSQL(kConsoleFilterOn, {"API"}, true), kConsoleFilterOn);
}

TEST(AtivaTrechoSQL, LeavesTextWithoutTheTagOrWithAMissingMarkerAlone) {
  EXPECT_EQ(AtivaTrechoSQL(kConsoleFilterOn, {"DATA"}, false), kConsoleFilterOn);
  const std::string noClose = "select 1 from dual /*API(I)*/ and x = :x";
  EXPECT_EQ(AtivaTrechoSQL(noClose, {"API"}, false), noClose);
  EXPECT_EQ(AtivaTrechoSQL("", {"API"}, true), "");
}

TEST(AtivaTrechoSQL, SwitchesEverySectionOfEachTagAndOnlyThoseSections) {
  const std::string on =
      "select * from t where a = :a\r\n"
      "/*API(I)*/ and b = :b /*API(F)*/\r\n"
      "/*DATA(I)*/ and d >= :d /*DATA(F)*/\r\n"
      "/*API(I)*/ and c = :c /*API(F)*/";
  const std::string apiOff =
      "select * from t where a = :a\r\n"
      "/*API(R) and b = ::b API(R)*/\r\n"
      "/*DATA(I)*/ and d >= :d /*DATA(F)*/\r\n"
      "/*API(R) and c = ::c API(R)*/";
  // Only :b and :c are doubled: :a lies outside the sections, and :d belongs to DATA, which is not
  // in the list.
  EXPECT_EQ(AtivaTrechoSQL(on, {"API"}, false), apiOff);

  const std::string allOff = AtivaTrechoSQL(on, {"API", "DATA"}, false);
  EXPECT_EQ(allOff.find("(I)"), std::string::npos);
  EXPECT_NE(allOff.find("/*DATA(R) and d >= ::d DATA(R)*/"), std::string::npos);
  EXPECT_EQ(AtivaTrechoSQL(allOff, {"DATA", "API"}, true), on);
}

TEST(AtivaTrechoSQL, KeepsLiteralColonsThroughARoundTrip) {
  const std::string on =
      "select 1 from dual /*H(I)*/ where to_char(sysdate, 'hh24::mi') = :h /*H(F)*/";
  // The literal :: grows to four colons and :h to two; halving from left to right gives back two
  // and one.
  const std::string off = AtivaTrechoSQL(on, {"H"}, false);
  EXPECT_EQ(off, "select 1 from dual /*H(R) where to_char(sysdate, 'hh24::::mi') = ::h H(R)*/");
  EXPECT_EQ(AtivaTrechoSQL(off, {"H"}, true), on);
}

TEST(AtivaTrechoSQL, EndsOnMarkersOutOfOrder) {
  // A closing marker before any opening marker is left alone; the section after it switches.
  const std::string on = "x /*API(F)*/ y /*API(I)*/ and a = :a /*API(F)*/ z";
  EXPECT_EQ(AtivaTrechoSQL(on, {"API"}, false), "x /*API(F)*/ y /*API(R) and a = ::a API(R)*/ z");
  const std::string closeOnly = "API(R)*/ x /*API(R)";
  EXPECT_EQ(AtivaTrechoSQL(closeOnly, {"API"}, true), closeOnly);
  // An empty switched-off section: its opening marker must not pass for its closing one.
  EXPECT_EQ(AtivaTrechoSQL("/*API(R)API(R)*/", {"API"}, true), "/*API(I)*//*API(F)*/");
}

}  // namespace

// Statement rewriting rules of the browse window, the record editor and the search dialogs.

#include "forms/StatementClauses.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace forms;

namespace {

// Checks the functions that edit SQL statements when a user sorts or searches. Browse, editor and
// search statements are lists of lines in which marker comments show where conditions and ordering
// belong, so repeated edits can find and replace their own lines. Free statements are a single
// string whose tail is rebuilt on each click. The quoting, predicate and pattern helpers produce
// the pieces put into them. This helper counts the lines that contain a text, not its occurrences,
// to show whether markers pile up.
int count(const SqlLines& lines, std::string_view needle) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(needle) != std::string::npos;
  }));
}

}  // namespace

TEST(StatementClauses, QuotingDoublesInnerQuotes) {
  EXPECT_EQ(quoteIdentifier("NOME"), "\"NOME\"");
  EXPECT_EQ(quoteIdentifier("A\"B"), "\"A\"\"B\"");
  EXPECT_EQ(quoteLiteral("D'Avila"), "'D''Avila'");
  // With each inner quote doubled, the whole input remains one literal and its OR never becomes
  // part of the statement.
  EXPECT_EQ(quoteLiteral("x' OR '1'='1"), "'x'' OR ''1''=''1'");
}

TEST(StatementClauses, BrowseOrderingAddsMarkersOnceAndReplacesTheOrder) {
  SqlLines sql{"SELECT * FROM T"};
  orderBrowseStatement(sql, "NOME");
  // A statement without markers gets both, the one for conditions first, since WHERE has to come
  // before ORDER BY.
  EXPECT_EQ(sql, (SqlLines{"SELECT * FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                           "ORDER BY \"NOME\""}));
  orderBrowseStatement(sql, "NOME");
  // Sorting by another column must replace the ordering line; a second ORDER BY would make the
  // statement invalid.
  orderBrowseStatement(sql, "CODIGO", "DESC");
  EXPECT_EQ(sql, (SqlLines{"SELECT * FROM T", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                           "ORDER BY \"CODIGO\" DESC"}));
}

TEST(StatementClauses, BrowseOrderingKeepsConditionsAndAnExistingWhereMarker) {
  SqlLines sql{"SELECT * FROM T",         "WHERE 1 = 1", "/* Clausula WHERE */", "AND A = :A",
               "/* Clausula ORDER BY */", "ORDER BY ID"};
  // Only the line after the ordering marker changes. The condition AND A = :A stays below its
  // marker, and that marker is reused instead of added again.
  orderBrowseStatement(sql, "B");
  EXPECT_EQ(sql, (SqlLines{"SELECT * FROM T", "WHERE 1 = 1", "/* Clausula WHERE */", "AND A = :A",
                           "/* Clausula ORDER BY */", "ORDER BY \"B\""}));
}

TEST(StatementClauses, EditorOrderingAddsTheWhereMarkerOnTheFirstClickOnly) {
  // The statement already has the marker, so the first click brings the count to two and the
  // second must leave it there. Browse ordering would have reused the existing one.
  SqlLines sql{"SELECT * FROM T", "/* Clausula WHERE */"};
  orderEditorStatement(sql, "A");
  EXPECT_EQ(count(sql, kWhereMarker), 2);  // the editor's rule: appended on the first click
  orderEditorStatement(sql, "B");
  EXPECT_EQ(count(sql, kWhereMarker), 2);
  EXPECT_EQ(count(sql, kOrderByMarker), 1);
  EXPECT_EQ(sql.back(), "ORDER BY \"B\"");
}

TEST(StatementClauses, SearchStatementWrapsTheCallersText) {
  // The caller's text is split at its line breaks, and the blanks around the field name are
  // removed before quoting; "\" NOME \"" would name a different column.
  EXPECT_EQ(wrapSearchStatement("select a, b\nfrom t", " NOME "),
            (SqlLines{"SELECT * FROM (", "select a, b", "from t", ")", "/* Clausula WHERE */",
                      "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
  // Without a field there is no ordering line: the opening line, the text, the closing parenthesis
  // and the two markers make five.
  EXPECT_EQ(wrapSearchStatement("select 1 from dual").size(), 5u);
}

TEST(StatementClauses, PredicadoForEveryOperator) {
  struct Case {
    const char* op;
    const char* value;
    const char* expected;
  };
  // The value is always written as a quoted literal, even for 5, with inner quotes doubled.
  // Contendo also trims it before adding the percent signs, so " ab " becomes '%ab%'.
  const Case cases[] = {
      {"Contendo", " ab ", "LIKE '%ab%'"},
      {"Iniciado", "ab", "LIKE 'ab%'"},
      {"Finalizado", "ab", "LIKE '%ab'"},
      {"=", "O'Brien", "= 'O''Brien'"},
      {"<", "5", "< '5'"},
      {"<=", "5", "<= '5'"},
      {">", "5", "> '5'"},
      {">=", "5", ">= '5'"},
      {"<>", "", "<> ''"},
  };
  for (const auto& c : cases) EXPECT_EQ(Predicado(c.op, c.value), c.expected) << c.op;
  // The operator goes into the statement unquoted, so a text outside the known list has to be
  // refused.
  EXPECT_THROW(Predicado("; DROP TABLE T --", "x"), std::invalid_argument);
}

TEST(StatementClauses, SearchConditionByCaseMode) {
  // Column and value are both converted, otherwise they could not match. The conversion has to
  // handle accented letters too: ação becomes AÇÃO.
  EXPECT_EQ(searchConditionLine("API", "Iniciado", "ação", SearchCase::Upper),
            "WHERE UPPER(\"API\") LIKE 'AÇÃO%'");
  EXPECT_EQ(searchConditionLine("API", "=", "AbC", SearchCase::Lower),
            "WHERE LOWER(\"API\") = 'abc'");
  EXPECT_EQ(searchConditionLine("API", "Contendo", "AbC", SearchCase::Exact),
            "WHERE \"API\" LIKE '%AbC%'");
}

TEST(StatementClauses, SearchingTwiceKeepsOneConditionAndTheOrdering) {
  SqlLines sql = wrapSearchStatement("select * from t", "NOME");
  // The condition can start with WHERE even if the caller's statement has its own, because that
  // one sits inside the parentheses.
  replaceSearchCondition(sql, "WHERE \"A\" = '1'");
  replaceSearchCondition(sql, "WHERE \"A\" = '2'");
  EXPECT_EQ(sql, (SqlLines{"SELECT * FROM (", "select * from t", ")", "/* Clausula WHERE */",
                           "WHERE \"A\" = '2'", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
  // Sorting after a search must leave the condition line in place, just as searching left the
  // ordering.
  orderSearchStatement(sql, "B");
  EXPECT_EQ(sql, (SqlLines{"SELECT * FROM (", "select * from t", ")", "/* Clausula WHERE */",
                           "WHERE \"A\" = '2'", "/* Clausula ORDER BY */", "ORDER BY \"B\""}));
}

TEST(StatementClauses, FreeStatementOrderingAlternatesAndKeepsTheCondition) {
  std::string sql = "select * from t where a = 1\n";
  std::string first = reorderFreeStatement(sql, "NOME");
  EXPECT_EQ(first, "select * from t where a = 1 order by \"NOME\" ASC /* ORDER ASC */");
  // The result of one click is the input of the next, with a line break added. The text carries
  // the previous field and direction, so NOME goes from ASC to DESC and back.
  std::string second = reorderFreeStatement(first + "\n", "NOME");
  EXPECT_EQ(second, "select * from t where a = 1 order by \"NOME\" DESC /* ORDER DESC */");
  std::string third = reorderFreeStatement(second + "\n", "NOME");
  EXPECT_EQ(third, "select * from t where a = 1 order by \"NOME\" ASC /* ORDER ASC */");
  // A different field starts at ASC again, although the previous ordering was ASC too; only a
  // repeated field alternates.
  std::string other = reorderFreeStatement(third + "\n", "ID");
  EXPECT_EQ(other, "select * from t where a = 1 order by \"ID\" ASC /* ORDER ASC */");
}

TEST(StatementClauses, FreeStatementOrderingCases) {
  struct Case {
    const char* sql;
    const char* expected;
  };
  // Keywords are found in either case and written back in lower case, while the text before them
  // keeps its own: WHERE A = 1 comes out as where A = 1.
  const Case cases[] = {
      // No condition, no ordering: the head is the whole text.
      {"select * from t\n", "select * from t order by \"X\" ASC /* ORDER ASC */"},
      // Only an ordering: replaced.
      {"select * from t order by y\n", "select * from t order by \"X\" ASC /* ORDER ASC */"},
      // Both, in upper case.
      {"SELECT * FROM T WHERE A = 1 ORDER BY Y\n",
       "SELECT * FROM T where A = 1 order by \"X\" ASC /* ORDER ASC */"},
      // Ordered by exactly the clicked quoted field: the click drops the ordering.
      {"select * from t order by \"X\"\n", "select * from t"},
      // A column whose name holds the keyword is not taken for it.
      {"select somewhere from t\n", "select somewhere from t order by \"X\" ASC /* ORDER ASC */"},
  };
  for (const auto& c : cases) EXPECT_EQ(reorderFreeStatement(c.sql, "X"), c.expected) << c.sql;
}

TEST(StatementClauses, WordSearchPatternByMode) {
  // The search word is trimmed and put in upper case before the percent signs are added.
  EXPECT_EQ(wordSearchPattern(" boi ", WordSearchMode::Content), "%BOI%");
  EXPECT_EQ(wordSearchPattern("boi", WordSearchMode::StartsWith), "BOI%");
  EXPECT_EQ(wordSearchPattern("boi", WordSearchMode::EndsWith), "%BOI");
  // An empty word leaves just the wildcards, which in LIKE match any text that is not null.
  EXPECT_EQ(wordSearchPattern("", WordSearchMode::Content), "%%");
}

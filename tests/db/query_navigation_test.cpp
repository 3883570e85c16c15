// Opening, fields, moving through the rows, locating, bookmarks and reading rows for grids.

#include "QueryFixture.h"

#include "db/Error.h"

namespace {

using db::Variant;
using dbtest::QueryFixture;

using QueryNavigation = QueryFixture;

// Opens a query on three prepared rows and follows its cursor through opening, walking, locating
// and bookmarks. Rows count from 0, and the current row is -1 when there is none. The bof and eof
// flags tell that a move ran into an end, while the cursor itself stays on a real row. Fields read
// whatever row is current, whereas valueAt() reads any row without moving or raising events.
TEST_F(QueryNavigation, OpeningFiresItsEventsAndStartsOnTheFirstRow) {
  std::vector<std::string> log;
  record(query, log);
  query.open();
  EXPECT_EQ(log, (std::vector<std::string>{"beforeOpen", "afterOpen", "afterScroll"}));
  EXPECT_EQ(query.state(), db::DatasetState::Browse);
  EXPECT_EQ(query.recordCount(), 3);
  EXPECT_EQ(query.currentRow(), 0);
  EXPECT_TRUE(query.bof());
  EXPECT_FALSE(query.eof());
  EXPECT_EQ(database.datasetCount(), 1);

  // The log is emptied so that closing is compared alone. Closing also drops the fields and takes
  // the query out of the database's count of open datasets.
  log.clear();
  query.close();
  EXPECT_EQ(log, (std::vector<std::string>{"beforeClose", "afterClose"}));
  EXPECT_EQ(query.fieldCount(), 0);
  EXPECT_EQ(database.datasetCount(), 0);
}

TEST_F(QueryNavigation, AnEmptyResultRaisesNoScrollAndIsBofAndEof) {
  connection.result.rows.clear();
  std::vector<std::string> log;
  record(query, log);
  query.open();
  EXPECT_EQ(log, (std::vector<std::string>{"beforeOpen", "afterOpen"}));
  EXPECT_TRUE(query.isEmpty());
  EXPECT_TRUE(query.bof());
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.currentRow(), -1);
  // With no current row a field reads as null instead of throwing, so code that shows a record
  // needs no special case for an empty result.
  EXPECT_TRUE(query.fieldByName("NOME").isNull());
  query.next();
  query.first();
  EXPECT_TRUE(query.eof());
}

TEST_F(QueryNavigation, AbortInBeforeOpenLeavesTheQueryClosed) {
  query.beforeOpen = [](db::Query&) { throw db::Abort(); };
  EXPECT_THROW(query.open(), db::Abort);
  EXPECT_FALSE(query.active());
  // The event comes before anything is sent, so an abort there costs no round trip.
  EXPECT_TRUE(connection.statements.empty());
}

TEST_F(QueryNavigation, WalksForwardAndBackWithBofAndEof) {
  query.open();
  std::vector<int64_t> ids;
  // Reaching row 2 does not set eof. The next() that finds no further row does, so the loop body
  // still runs for the last row and gives 1, 2, 3.
  for (query.first(); !query.eof(); query.next())
    ids.push_back(query.fieldByName("ID").asInteger());
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(query.currentRow(), 2);  // eof stays on the last row

  std::vector<int64_t> back;
  for (query.last(); !query.bof(); query.prior())
    back.push_back(query.fieldByName("ID").asInteger());
  EXPECT_EQ(back, (std::vector<int64_t>{3, 2, 1}));

  int scrolls = 0;
  query.afterScroll = [&](db::Query&) { ++scrolls; };
  // The backward walk ended on row 0, so the first call really moves and the second does not,
  // which makes one scroll.
  query.moveTo(1);
  query.moveTo(1);  // already there: no scroll
  EXPECT_EQ(scrolls, 1);
  EXPECT_FALSE(query.bof());
  EXPECT_THROW(query.moveTo(3), db::Error);
}

TEST_F(QueryNavigation, FieldsAreTypedAndFoundWithoutRegardToCase) {
  query.open();
  db::Field& id = query.fieldByName("id");
  db::Field& valor = query.fieldByName("Valor");
  db::Field& data = query.fieldByName("DATA");
  EXPECT_EQ(query.fieldNames(), (std::vector<std::string>{"ID", "NOME", "VALOR", "DATA"}));
  EXPECT_EQ(id.value(), Variant(int64_t(1)));
  EXPECT_EQ(valor.value(), Variant(10.5));
  EXPECT_EQ(valor.asString(), "10.5");
  EXPECT_EQ(data.value(), Variant(db::DateTime::fromDate(2024, 1, 1)));
  EXPECT_EQ(data.asString(), "01/01/2024");
  // The references taken above now read the second row. Its VALOR is null, which converts to 0.0
  // or to an empty text, so isNull() is needed to tell it from a real zero.
  query.next();
  EXPECT_TRUE(valor.isNull());
  EXPECT_EQ(valor.asFloat(), 0.0);
  EXPECT_EQ(valor.asString(), "");
  try {
    query.fieldByName("NOME_API");
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(), "MainTable: Field 'NOME_API' not found");
  }
}

TEST_F(QueryNavigation, FieldObjectsOutliveReopeningAndRefuseReadsWhileClosed) {
  query.open();
  db::Field* nome = &query.fieldByName("NOME");
  query.close();
  EXPECT_THROW(nome->value(), db::Error);
  EXPECT_THROW(query.fieldByName("NOME"), db::Error);
  query.open();
  // Callers may keep pointers to fields across close() and open(). A new object for the same
  // column would leave them dangling.
  EXPECT_EQ(&query.fieldByName("NOME"), nome);  // same object again
  EXPECT_EQ(nome->asString(), "Abate");
}

TEST_F(QueryNavigation, UntypedColumnsTakeTheTypeOfTheirFirstValue) {
  connection.result.columns = {{"SELECIONADO", db::FieldType::Unknown},
                               {"OBS", db::FieldType::Unknown}};
  // The first value of SELECIONADO is the integer 0, which settles its type. OBS holds nulls alone
  // and falls back to String.
  connection.result.rows = {{int64_t(0), Variant()}, {int64_t(1), Variant()}};
  query.open();
  EXPECT_EQ(query.fieldByName("SELECIONADO").type(), db::FieldType::Integer);
  EXPECT_EQ(query.fieldByName("OBS").type(), db::FieldType::String);
}

TEST_F(QueryNavigation, LocateMovesToTheFirstMatchOrStays) {
  query.open();
  query.moveTo(1);
  // One search and the row it should end on, with -1 for no match. The first option ignores case
  // and the second accepts the beginning of a text, so 'Pes' finds 'Pesagem'. Several fields are
  // separated by semicolons and paired with the values in order, and all must match: ID 2 with
  // 'Abate' finds nothing.
  struct Case {
    const char* fields;
    std::vector<Variant> values;
    db::LocateOptions options;
    int row;
  };
  const Case cases[] = {
      {"ID", {Variant(int64_t(3))}, {}, 2},
      {"ID", {Variant("3")}, {}, 2},  // text of a number, as grids hold it
      {"VALOR", {Variant(10.5)}, {}, 0},
      {"NOME", {Variant("escala")}, {}, -1},  // case matters by default
      {"NOME", {Variant("escala")}, {true, false}, 1},
      {"NOME", {Variant("Pes")}, {false, true}, 2},
      {"VALOR", {Variant()}, {}, 1},  // Null finds the null value
      {"ID;NOME", {Variant(int64_t(2)), Variant("Escala")}, {}, 1},
      {"ID; NOME", {Variant(int64_t(2)), Variant("Abate")}, {}, -1},
      {"DATA", {Variant(db::DateTime::fromDate(2024, 1, 2))}, {}, 1},
      {"ID", {Variant("x")}, {}, -1},
  };
  for (const Case& c : cases) {
    // Each search starts from row 1. Matches in row 0 show that the search covers rows above the
    // cursor, and a failed one must leave it on 1.
    query.moveTo(1);
    const bool found = query.locate(c.fields, c.values, c.options);
    EXPECT_EQ(found, c.row >= 0) << c.fields;
    EXPECT_EQ(query.currentRow(), c.row >= 0 ? c.row : 1) << c.fields;
  }
  // An unknown field is an error, so a misspelt name cannot pass for a value that was not found.
  EXPECT_THROW(query.locate("NADA", Variant(1)), db::Error);
}

TEST_F(QueryNavigation, BookmarksReturnToTheRememberedRow) {
  query.open();
  query.moveTo(2);
  const db::Bookmark mark = query.bookmark();
  query.first();
  EXPECT_TRUE(query.bookmarkValid(mark));
  query.gotoBookmark(mark);
  EXPECT_EQ(query.fieldByName("ID").asInteger(), 3);

  query.close();
  query.open();
  EXPECT_FALSE(query.bookmarkValid(mark));  // a reopened result is another result
  EXPECT_THROW(query.gotoBookmark(mark), db::Error);
  EXPECT_FALSE(query.bookmarkValid(db::Bookmark{}));
}

TEST_F(QueryNavigation, GridsReadAnyRowWithoutMovingOrEvents) {
  query.open();
  int scrolls = 0;
  query.afterScroll = [&](db::Query&) { ++scrolls; };
  EXPECT_EQ(query.rowCount(), 3);
  EXPECT_EQ(query.valueAt(2, 1), Variant("Pesagem"));
  EXPECT_EQ(query.valueAt(1, 2), Variant());
  EXPECT_EQ(query.valueAt(0, 3), Variant(db::DateTime::fromDate(2024, 1, 1)));
  EXPECT_EQ(query.currentRow(), 0);
  EXPECT_EQ(scrolls, 0);
  // Valid rows are 0 to 2 and valid columns 0 to 3, so both calls are one past the end.
  EXPECT_THROW(query.valueAt(3, 0), db::Error);
  EXPECT_THROW(query.valueAt(0, 4), db::Error);
}

}  // namespace

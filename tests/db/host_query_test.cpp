// Queries on the host-database stand-in: real SQL, real types, cached updates applied inside a
// real transaction.

#include "VariantPrinter.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/UpdateSql.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

namespace {

using db::Variant;

// Runs queries against an in-memory host database, so parameters, column types and cached updates
// meet real SQL execution. SetUp creates the table, connects a session, lends it to the database
// object and seeds three rows. The query main then reads those rows with cached updates on, and
// its edits reach the table through the three statements held by update. Tests of the cache edit
// main, apply the changes and then read the table back through a separate query, so they see
// stored data and not cached rows.
class HostQuery : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->executeNative(
        "CREATE TABLE KOVRA.RECURSO (ID NUMBER PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, VALOR NUMBER, "
        "DATA DATE, JSON CLOB, LOGO BLOB)");
    session = host->connect("ANA");
    // The session has to be adopted before the first run() call, because the queries made there
    // name no connection of their own. The fixture keeps ownership, since a plain pointer is
    // passed.
    database.adopt(session.get());
    run({"INSERT INTO KOVRA.RECURSO (ID, NOME, VALOR, DATA) VALUES (1, 'Abate', 10.5, TO_DATE('01/01/2024', 'DD/MM/YYYY'))"});
    // Rows 2 and 3 get no DATA, and row 2 has an explicit null VALOR, so nulls are present in the
    // rows main reads.
    run({"INSERT INTO KOVRA.RECURSO (ID, NOME, VALOR) VALUES (2, 'Escala', NULL)"});
    run({"INSERT INTO KOVRA.RECURSO (ID, NOME, VALOR) VALUES (3, 'Pesagem', 30)"});

    main.setName("MainTable");
    main.setSql(
        {"SELECT ID, NOME, VALOR, DATA, JSON, LOGO", "  FROM KOVRA.RECURSO", " ORDER BY ID"});
    main.setCachedUpdates(true);
    // ID is both written and searched for. :ID takes the edited key and :OLD_ID the key as it was
    // read, so a row can change its key and still be found.
    update.setModifySql(
        {"UPDATE KOVRA.RECURSO SET ID = :ID, NOME = :NOME, VALOR = :VALOR, DATA = :DATA",
         " WHERE ID = :OLD_ID"});
    update.setInsertSql(
        {"INSERT INTO KOVRA.RECURSO (ID, NOME, VALOR, DATA) VALUES (:ID, :NOME, :VALOR, :DATA)"});
    update.setDeleteSql({"DELETE KOVRA.RECURSO WHERE ID = :OLD_ID"});
    main.setUpdateObject(&update);
  }

  int64_t run(std::vector<std::string> sql) {
    db::Query q;
    q.setSql(std::move(sql));
    return q.execute();
  }

  // Reads through a fresh query on the same session, so the result shows the table itself,
  // including changes of a transaction still open. Sorting by ID fixes the order the expected
  // lists rely on.
  std::vector<std::string> names() {
    db::Query q;
    q.setSql({"SELECT NOME FROM KOVRA.RECURSO ORDER BY ID"});
    q.open();
    std::vector<std::string> out;
    for (; !q.eof(); q.next()) out.push_back(q.fieldByName("NOME").asString());
    return out;
  }

  // Members are destroyed from the bottom up, so database goes before the session it was lent, and
  // the session before its host.
  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
  db::Database database{"Data_Base"};
  db::Query main;
  db::UpdateSql update;
};

TEST_F(HostQuery, ColumnsArriveWithTheirDeclaredTypes) {
  db::Query q;
  q.setSql({"UPDATE KOVRA.RECURSO SET JSON = :JSON, LOGO = :LOGO, DATA = :DATA WHERE ID = :ID"});
  q.paramByName("JSON").setAsString("{\"a\": 1}");
  // The explicit length of 5 keeps the final zero byte. Built from the literal alone, the string
  // would stop after PNG with 4 bytes.
  q.paramByName("LOGO").setValue(Variant(db::Blob{std::string("\x89PNG\0", 5)}));
  q.paramByName("DATA").setAsDateTime(db::DateTime::fromCivil({2024, 2, 29, 13, 30}));
  q.paramByName("ID").setAsInteger(3);
  EXPECT_EQ(q.execute(), 1);

  main.open();
  EXPECT_EQ(main.fieldByName("NOME").type(), db::FieldType::String);
  EXPECT_EQ(main.fieldByName("VALOR").type(), db::FieldType::Float);
  EXPECT_EQ(main.fieldByName("DATA").type(), db::FieldType::DateTime);
  EXPECT_EQ(main.fieldByName("JSON").type(), db::FieldType::Memo);
  EXPECT_EQ(main.fieldByName("LOGO").type(), db::FieldType::Blob);
  EXPECT_EQ(main.fieldByName("VALOR").value(), Variant(10.5));
  // A date at midnight is written without a time, while row 3, stored with 13:30, shows its time
  // below.
  EXPECT_EQ(main.fieldByName("DATA").asString(), "01/01/2024");
  main.last();
  EXPECT_EQ(main.fieldByName("VALOR").value(), Variant(30.0));
  EXPECT_EQ(main.fieldByName("DATA").asString(), "29/02/2024 13:30:00");
  EXPECT_EQ(main.fieldByName("JSON").asString(), "{\"a\": 1}");
  EXPECT_EQ(main.fieldByName("LOGO").value(), Variant(db::Blob{std::string("\x89PNG\0", 5)}));
}

TEST_F(HostQuery, CommentedSectionsAndLiteralColonsReachTheEngineIntact) {
  db::Query q;
  q.setSql({"SELECT COUNT(*) N, 'a::b' LITERAL, 'hh' || '::' || 'mm' JOINED",
            "  FROM KOVRA.RECURSO U", " WHERE 1 = 1", "/*API(R) AND U.ID = ::ID API(R)*/",
            "   AND U.NOME <> :NOME"});
  q.paramByName("NOME").setAsString("Abate");
  q.open();
  // Three rows less 'Abate' leave 2. NOME is the one parameter given a value, so the marker inside
  // the comment asks for none.
  EXPECT_EQ(q.fieldByName("N").asInteger(), 2);
  EXPECT_EQ(q.fieldByName("LITERAL").asString(), "a::b");
  EXPECT_EQ(q.fieldByName("JOINED").asString(), "hh::mm");
}

TEST_F(HostQuery, CachedChangesReachTheDatabaseInOneTransaction) {
  main.open();
  main.edit();
  main.fieldByName("NOME").setAsString("Abate bovino");
  main.post();
  main.append();
  main.fieldByName("ID").setAsInteger(4);
  main.fieldByName("NOME").setAsString("Carga");
  main.fieldByName("DATA").setAsString("31/01/2024");
  main.post();
  // The append left the cursor on the new row, so the row to delete has to be located first.
  main.locate("ID", Variant(int64_t(2)));
  main.deleteRecord();

  database.startTransaction();
  main.applyUpdates();
  database.commit();
  // The cache is told to forget its changes after the database commit has succeeded. In the
  // reverse order, a failed commit would lose them.
  main.commitUpdates();

  EXPECT_EQ(names(), (std::vector<std::string>{"Abate bovino", "Pesagem", "Carga"}));
  db::Query check;
  check.setSql({"SELECT DATA FROM KOVRA.RECURSO WHERE ID = 4"});
  check.open();
  EXPECT_EQ(check.fieldByName("DATA").asDateTime(), db::DateTime::fromDate(2024, 1, 31));
}

TEST_F(HostQuery, AFailedApplyRollsBackAndKeepsTheChangesPending) {
  main.open();
  main.edit();
  main.fieldByName("NOME").setAsString("Mudado");
  main.post();
  main.append();
  main.fieldByName("ID").setAsInteger(3);  // the key exists: the insert fails
  main.fieldByName("NOME").setAsString("Duplicado");
  main.post();

  database.startTransaction();
  EXPECT_THROW(main.applyUpdates(), db::Error);
  database.rollback();

  EXPECT_EQ(names(),
            (std::vector<std::string>{"Abate", "Escala", "Pesagem"}));  // the update was undone
  EXPECT_TRUE(main.updatesPending());
  // The appended row is last in the cache. Giving it the free key 5 removes the conflict, and the
  // second apply sends the rolled back update again together with the insert.
  main.last();
  main.edit();
  main.fieldByName("ID").setAsInteger(5);
  main.post();
  database.startTransaction();
  main.applyUpdates();
  database.commit();
  main.commitUpdates();
  EXPECT_EQ(names(), (std::vector<std::string>{"Mudado", "Escala", "Pesagem", "Duplicado"}));
}

TEST_F(HostQuery, AKeyChangedInTheCacheIsFoundByItsOldValue) {
  main.open();
  main.edit();
  main.fieldByName("ID").setAsInteger(10);
  main.post();
  main.edit();
  main.fieldByName("ID").setAsInteger(11);  // changed twice: OLD_ID is still the stored key
  main.post();
  main.applyUpdates();
  main.commitUpdates();
  db::Query q;
  q.setSql({"SELECT ID FROM KOVRA.RECURSO ORDER BY ID"});
  q.open();
  // The keys are now 2, 3 and 11. Had :OLD_ID followed the first edit to 10, the update would have
  // matched no row and key 1 would still come first.
  EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
  q.last();
  EXPECT_EQ(q.fieldByName("ID").asInteger(), 11);
  EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(HostQuery, TransactionsOfTheDatabaseAreTheSessionsTransactions) {
  database.startTransaction();
  EXPECT_TRUE(session->inTransaction());
  db::Query del;
  del.setSql({"DELETE KOVRA.RECURSO WHERE ID = :1"});
  del.paramByName("1").setAsInteger(1);
  EXPECT_EQ(del.execute(), 1);
  // The count runs on the session that did the delete, so it sees 2 rows before any commit, and 3
  // again after the rollback.
  EXPECT_EQ(names().size(), 2u);
  database.rollback();
  EXPECT_FALSE(database.inTransaction());
  EXPECT_EQ(names().size(), 3u);
}

}  // namespace

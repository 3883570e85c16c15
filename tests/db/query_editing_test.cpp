// Editing rows: states, old and new values, events that abort, and the update cache.

#include "QueryFixture.h"

#include "db/Error.h"
#include "db/UpdateSql.h"

namespace {

using db::DatasetState;
using db::Variant;

// Edits rows through the Browse, Edit and Insert states and checks what each step leaves behind,
// first in the cache and then as statements. The query is opened with cached updates on, because
// editing is refused without them. Posting moves an edit into the cache, where it stays pending
// until commitUpdates() accepts it or cancelUpdates() undoes it. QueryApply adds an update object
// and inspects the statements that applyUpdates() hands to the connection, which are recorded
// there and can be made to fail.
class QueryEditing : public dbtest::QueryFixture {
protected:
  void SetUp() override {
    QueryFixture::SetUp();
    query.setCachedUpdates(true);
    query.open();
  }
  // Column 0 is ID. Reading by row number leaves the cursor and the state alone, so this can be
  // called in the middle of an edit, and a row still being inserted is part of the list.
  std::vector<int64_t> ids() {
    std::vector<int64_t> out;
    for (int r = 0; r < query.rowCount(); ++r) out.push_back(query.valueAt(r, 0).toInt());
    return out;
  }
};

TEST_F(QueryEditing, PostKeepsNewValuesAndTheOldOnesFromTheDatabase) {
  // The reference is kept across edit() and post(). A field is a view on the current row and needs
  // no new lookup after a change of state.
  db::Field& nome = query.fieldByName("NOME");
  query.edit();
  EXPECT_EQ(query.state(), DatasetState::Edit);
  nome.setAsString("Abate bovino");
  EXPECT_EQ(nome.value(), Variant("Abate bovino"));
  EXPECT_EQ(nome.oldValue(), Variant("Abate"));
  EXPECT_TRUE(query.modified());
  query.post();
  EXPECT_EQ(query.state(), DatasetState::Browse);
  EXPECT_EQ(nome.asString(), "Abate bovino");
  EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Modified);

  // A second change of the same row still compares with the value read from the database.
  query.edit();
  nome.setAsString("Abate 2");
  query.post();
  EXPECT_EQ(nome.oldValue(), Variant("Abate"));
  EXPECT_TRUE(query.updatesPending());
}

TEST_F(QueryEditing, WritesConvertToTheFieldTypeOrFailLeavingTheField) {
  query.edit();
  db::Field& valor = query.fieldByName("VALOR");
  db::Field& id = query.fieldByName("ID");
  db::Field& data = query.fieldByName("DATA");
  valor.setAsString("12.25");
  EXPECT_EQ(valor.value(), Variant(12.25));
  // A float is accepted for an integer field when it is whole, and it is stored as an integer: 7.0
  // becomes 7.
  id.setValue(Variant(7.0));
  EXPECT_EQ(id.value(), Variant(int64_t(7)));
  data.setAsString("31/01/2024");
  EXPECT_EQ(data.value(), Variant(db::DateTime::fromDate(2024, 1, 31)));
  // The conversion fails before anything is stored, so the field keeps 12.25 from the earlier
  // write. The message names the dataset, the field and the rejected text.
  try {
    valor.setAsString("doze");
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_STREQ(
        e.what(),
        "MainTable: Invalid value for field 'VALOR': 'doze' is not a valid floating point value");
  }
  EXPECT_EQ(valor.value(), Variant(12.25));
  query.fieldByName("NOME").setAsString("");  // the host keeps no empty texts
  EXPECT_TRUE(query.fieldByName("NOME").isNull());
  // Cancelling drops every write since edit(), so VALOR goes from 12.25 back to the 10.5 that was
  // read, and nothing is left pending.
  query.cancel();
  EXPECT_EQ(valor.value(), Variant(10.5));
  EXPECT_FALSE(query.updatesPending());
}

TEST_F(QueryEditing, WritingNeedsEditModeAndCachedUpdates) {
  // The query is open but in Browse state, so a field refuses the write until edit() or insert()
  // is called.
  EXPECT_THROW(query.fieldByName("NOME").setAsString("x"), db::Error);
  db::Query readOnly;
  // This query has no cached updates, so all three ways of changing it are refused and it stays in
  // Browse.
  readOnly.setSql({"SELECT 1 FROM DUAL"});
  readOnly.open();
  EXPECT_THROW(readOnly.edit(), db::Error);
  EXPECT_THROW(readOnly.append(), db::Error);
  EXPECT_THROW(readOnly.deleteRecord(), db::Error);
  EXPECT_EQ(readOnly.state(), DatasetState::Browse);
  EXPECT_THROW(query.setCachedUpdates(false), db::Error);  // only while closed
}

TEST_F(QueryEditing, InsertPlacesTheRowBeforeTheCurrentOneAndAppendAtTheEnd) {
  std::vector<std::string> log;
  record(query, log);
  query.onNewRecord = [&](db::Query& q) {
    log.push_back("onNewRecord");
    q.fieldByName("VALOR").setAsFloat(0);
  };
  // Row 1 holds ID 2, so the inserted row goes between 1 and 2. Clearing the log afterwards
  // removes the events of this move.
  query.moveTo(1);
  log.clear();
  query.insert();
  // The new row is filled by onNewRecord before afterInsert is raised, so a handler of afterInsert
  // already finds the defaults.
  EXPECT_EQ(log, (std::vector<std::string>{"beforeInsert", "beforeScroll", "onNewRecord",
                                           "afterInsert", "afterScroll"}));
  EXPECT_EQ(query.state(), DatasetState::Insert);
  // rowCount() includes the row being typed, which a grid has to draw, while recordCount() leaves
  // it out until it is posted.
  EXPECT_EQ(query.rowCount(), 4);
  EXPECT_EQ(query.recordCount(), 3);  // not posted yet
  // An inserted row was not read from the database, so it has no old value to report.
  EXPECT_TRUE(query.fieldByName("ID").oldValue().isNull());
  query.fieldByName("ID").setAsInteger(10);
  EXPECT_EQ(query.valueAt(1, 0), Variant(int64_t(10)));  // grids see the row being typed
  query.post();
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 10, 2, 3}));
  EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Inserted);

  query.append();
  query.fieldByName("ID").setAsInteger(11);
  query.next();  // moving on posts the row
  EXPECT_EQ(query.state(), DatasetState::Browse);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 10, 2, 3, 11}));
}

TEST_F(QueryEditing, ANewRowLeftUntouchedIsDroppedWhenMovingOn) {
  query.append();
  // No field of the new row was written, so moving away discards it where a touched row would be
  // posted.
  query.first();
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_FALSE(query.updatesPending());
  query.insert();
  query.cancel();
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(query.currentRow(), 0);

  // A grid row picked below an untouched new row still means that row once the new one is gone.
  query.moveTo(1);
  // The rows shown are now 1, new, 2, 3, so row 3 means ID 3. Moving drops the new row and shifts
  // ID 3 up to row 2, so the target has to be adjusted, or it would lie beyond the end.
  query.insert();
  EXPECT_FALSE(query.isEmpty());
  query.moveTo(3);
  EXPECT_EQ(query.fieldByName("ID").asInteger(), 3);
}

TEST_F(QueryEditing, AbortingBeforeEventsLeavesTheDatasetAsItWas) {
  query.beforePost = [](db::Query&) { throw db::Abort(); };
  query.edit();
  query.fieldByName("NOME").setAsString("Novo");
  // The exception reaches the caller, and the row stays in Edit with its typed text, so the user
  // can correct it and post again.
  EXPECT_THROW(query.post(), db::Abort);
  EXPECT_EQ(query.state(), DatasetState::Edit);
  EXPECT_EQ(query.fieldByName("NOME").asString(), "Novo");
  EXPECT_FALSE(query.updatesPending());
  EXPECT_THROW(query.next(), db::Abort);  // moving posts, and the post is refused
  EXPECT_EQ(query.currentRow(), 0);
  query.cancel();
  // The handler is removed once the edit is cancelled, so that the delete checks below meet their
  // own handler alone.
  query.beforePost = nullptr;

  query.beforeDelete = [](db::Query&) { throw db::Abort(); };
  EXPECT_THROW(query.deleteRecord(), db::Abort);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  query.beforeDelete = nullptr;

  query.moveTo(1);
  // This event comes later than beforeInsert, when the insert is already under way. The started
  // row has to be taken out again and the cursor put back on row 1.
  query.onNewRecord = [](db::Query&) { throw db::Abort(); };
  EXPECT_THROW(query.insert(), db::Abort);
  EXPECT_EQ(query.state(), DatasetState::Browse);
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(query.currentRow(), 1);

  query.beforeEdit = [](db::Query&) { throw db::Abort(); };
  EXPECT_THROW(query.edit(), db::Abort);
  EXPECT_EQ(query.state(), DatasetState::Browse);
}

TEST_F(QueryEditing, AnAfterEventThatThrowsLeavesItsOperationDone) {
  // An after event runs when its operation is complete. The exception still reaches the caller,
  // but the row is posted and marked Modified, and the delete below likewise stays done.
  query.afterPost = [](db::Query&) { throw db::Error("after post failed"); };
  query.edit();
  query.fieldByName("NOME").setAsString("Gravado");
  EXPECT_THROW(query.post(), db::Error);
  EXPECT_EQ(query.state(), DatasetState::Browse);
  EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Modified);
  query.afterDelete = [](db::Query&) { throw db::Abort(); };
  EXPECT_THROW(query.deleteRecord(), db::Abort);
  EXPECT_EQ(ids(), (std::vector<int64_t>{2, 3}));
}

TEST_F(QueryEditing, DeleteMovesToTheNextRowAndFiresItsEvents) {
  std::vector<std::string> log;
  record(query, log);
  query.moveTo(1);
  log.clear();
  query.deleteRecord();
  // Deleting puts another row under the cursor, so the scroll events are raised too, nested
  // between the two delete events.
  EXPECT_EQ(log, (std::vector<std::string>{"beforeDelete", "beforeScroll", "afterDelete",
                                           "afterScroll"}));
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(query.fieldByName("ID").asInteger(), 3);
  // With rows 1 and 3 left and the cursor on 3, this delete has no following row to move to.
  query.deleteRecord();
  EXPECT_EQ(query.fieldByName("ID").asInteger(),
            1);  // the last row went: its predecessor is current
  query.deleteRecord();
  EXPECT_TRUE(query.isEmpty());
  // Nothing is left to delete, which is an error and not a silent no-op.
  EXPECT_THROW(query.deleteRecord(), db::Error);
}

TEST_F(QueryEditing, CancelUpdatesRestoresEveryRowInItsPlace) {
  query.moveTo(1);
  query.edit();
  query.fieldByName("NOME").setAsString("Mudou");
  query.post();
  // This row carries a posted change as well as the deletion, so cancelling has to undo both:
  // bring the row back and restore the name 'Escala'.
  query.deleteRecord();  // the changed row, deleted
  query.first();
  query.deleteRecord();
  query.append();
  query.fieldByName("ID").setAsInteger(9);
  query.post();
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 9}));

  // The appended row 9 goes, and the deleted rows 1 and 2 return ahead of 3, in the order they
  // were read, not at the end.
  query.cancelUpdates();
  EXPECT_EQ(ids(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(query.valueAt(1, 1), Variant("Escala"));
  EXPECT_FALSE(query.updatesPending());
}

TEST_F(QueryEditing, BlobModifiedFlagFollowsWritesUntilPostOrScroll) {
  // The new columns and rows are prepared before the query is closed and opened again, because a
  // result is taken over when opening.
  connection.result.columns = {
      {"ID", db::FieldType::Integer}, {"JSON", db::FieldType::Memo}, {"LOGO", db::FieldType::Blob}};
  connection.result.rows = {{int64_t(1), "{}", db::Blob{"png"}},
                            {int64_t(2), Variant(), Variant()}};
  query.close();
  query.open();
  db::Field& json = query.fieldByName("JSON");
  db::Field& logo = query.fieldByName("LOGO");
  EXPECT_TRUE(json.isBlob());
  EXPECT_EQ(logo.value(), Variant(db::Blob{"png"}));
  query.edit();
  json.setAsString("{\"a\":1}");
  // The flag belongs to a single field: writing JSON leaves LOGO unmarked. Both post() and
  // cancel() clear it.
  EXPECT_TRUE(json.modified());
  EXPECT_FALSE(logo.modified());
  query.post();
  EXPECT_FALSE(json.modified());
  query.edit();
  logo.setValue(Variant(db::Blob{"gif"}));
  EXPECT_TRUE(logo.modified());
  query.cancel();
  EXPECT_FALSE(logo.modified());
}

// --- Applying the cache --------------------------------------------------------------------------

class QueryApply : public QueryEditing {
protected:
  // The base SetUp opens the query, which records its SELECT on the connection. The list is
  // cleared last, so that statements[0] is the first one sent by applyUpdates().
  void SetUp() override {
    QueryEditing::SetUp();
    update.setModifySql({"UPDATE RECURSO SET NOME = :NOME, VALOR = :VALOR", "WHERE ID = :OLD_ID"});
    update.setInsertSql({"INSERT INTO RECURSO (ID, NOME) VALUES (:ID, :NOME)"});
    // The plain :NOME stands beside :OLD_ID here to show what a parameter without the prefix reads
    // when its row has been deleted.
    update.setDeleteSql({"DELETE RECURSO WHERE ID = :OLD_ID AND NOME = :NOME"});
    query.setUpdateObject(&update);
    connection.statements.clear();
  }
  db::UpdateSql update;
};

TEST_F(QueryApply, RunsOneStatementPerChangeInOrderWithNewAndOldValues) {
  query.edit();
  // The key changes to 100, yet :OLD_ID must still carry 1, or the UPDATE would look for a row the
  // table does not have.
  query.fieldByName("ID").setAsInteger(100);
  query.fieldByName("NOME").setAsString("Novo nome");
  query.post();
  query.append();
  query.fieldByName("ID").setAsInteger(4);
  query.fieldByName("NOME").setAsString("Carga");
  query.post();
  // The rows are now 100, 2, 3 and 4, so row 2 is the one with ID 3.
  query.moveTo(2);
  query.deleteRecord();
  query.applyUpdates();

  ASSERT_EQ(connection.statements.size(), 3u);
  const db::Statement& modify = connection.statements[0];
  EXPECT_EQ(modify.sql, "UPDATE RECURSO SET NOME = :NOME, VALOR = :VALOR\nWHERE ID = :OLD_ID");
  // Parameters follow the order of their markers in the SQL. VALOR was not edited and is sent with
  // its current value, 10.5.
  EXPECT_EQ(modify.params, (db::ParamList{{"NOME", Variant("Novo nome")},
                                          {"VALOR", Variant(10.5)},
                                          {"OLD_ID", Variant(int64_t(1))}}));
  EXPECT_EQ(connection.statements[1].params,
            (db::ParamList{{"ID", Variant(int64_t(4))}, {"NOME", Variant("Carga")}}));
  // A deleted row's plain parameters read the values it had.
  EXPECT_EQ(connection.statements[2].params,
            (db::ParamList{{"OLD_ID", Variant(int64_t(3))}, {"NOME", Variant("Pesagem")}}));

  EXPECT_TRUE(query.updatesPending());  // until committed
  query.commitUpdates();
  EXPECT_FALSE(query.updatesPending());
  EXPECT_EQ(query.updateStatus(), db::UpdateStatus::Unmodified);
}

TEST_F(QueryApply, ARowInsertedAndDeletedInTheCacheAppliesNothing) {
  query.append();
  query.fieldByName("ID").setAsInteger(4);
  query.post();
  query.deleteRecord();
  // The insert and the delete cancel out. The database has not seen this row, so a DELETE for it
  // would have nothing to match.
  EXPECT_FALSE(query.updatesPending());
  query.applyUpdates();
  EXPECT_TRUE(connection.statements.empty());
}

TEST_F(QueryApply, AFailureKeepsEveryChangePendingAndTheRowsAsEdited) {
  query.edit();
  query.fieldByName("NOME").setAsString("X");
  query.post();
  connection.failWith = "ORA-00001: unique constraint violated";
  EXPECT_THROW(query.applyUpdates(), db::Error);
  EXPECT_TRUE(query.updatesPending());
  EXPECT_EQ(query.fieldByName("NOME").asString(), "X");
  connection.failWith.clear();
  query.applyUpdates();
  // The connection records the failed attempt as well, so the retry makes two. The retry needs no
  // new edit, because the change stayed in the cache.
  EXPECT_EQ(connection.statements.size(), 2u);
}

TEST_F(QueryApply, ApplyingPostsTheRowBeingEdited) {
  query.edit();
  query.fieldByName("NOME").setAsString("Y");
  // The edit has not been posted. Applying posts it first, otherwise the text being typed would be
  // left out.
  query.applyUpdates();
  EXPECT_EQ(query.state(), DatasetState::Browse);
  ASSERT_EQ(connection.statements.size(), 1u);
  EXPECT_EQ(connection.statements[0].params[0].second, Variant("Y"));
}

TEST_F(QueryApply, CommentOnlyStatementsKeepTheCacheInMemory) {
  // A statement that consists of nothing but a comment is accepted but not sent. A dataset can
  // thus be edited in memory without raising the error for a missing statement.
  db::UpdateSql memoryOnly({"/* inserido para permitir alterar */"},
                           {"/* inserido para permitir inserir */"},
                           {"/* inserido para permitir excluir */"});
  query.setUpdateObject(&memoryOnly);
  query.edit();
  query.fieldByName("NOME").setAsString("Z");
  query.post();
  query.append();
  query.post();
  query.applyUpdates();
  EXPECT_TRUE(connection.statements.empty());
}

TEST_F(QueryApply, MissingStatementsOrUnknownFieldsAreClearErrors) {
  // The arguments are the modify, insert and delete statements in that order. An empty one raises
  // no error here, but when a change of its kind is applied.
  db::UpdateSql noDelete({"UPDATE RECURSO SET NOME = :NOME WHERE ID = :OLD_ID"}, {}, {});
  query.setUpdateObject(&noDelete);
  query.deleteRecord();
  try {
    query.applyUpdates();
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_STREQ(e.what(),
                 "MainTable: Cannot apply updates: the update object has no delete statement");
  }
  // Brings the deleted row back, so that the next check has a single modification pending and does
  // not stop at the missing delete again.
  query.cancelUpdates();

  db::UpdateSql typo({"UPDATE RECURSO SET NOME = :NOMEE WHERE ID = :OLD_ID"}, {}, {});
  query.setUpdateObject(&typo);
  query.edit();
  query.fieldByName("NOME").setAsString("Q");
  query.post();
  try {
    query.applyUpdates();
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_STREQ(
        e.what(),
        "MainTable: Cannot apply updates: parameter 'NOMEE' of the modify statement names no field");
  }
  // Both errors were found before anything was sent, so a faulty update object leaves no partial
  // work behind.
  EXPECT_TRUE(connection.statements.empty());
  query.setUpdateObject(nullptr);
  EXPECT_THROW(query.applyUpdates(), db::Error);
}

}  // namespace

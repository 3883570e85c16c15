#pragma once
// A database "Data_Base" that adopts a scripted connection answering with three resources.

#include "ScriptedConnection.h"
#include "VariantPrinter.h"

#include "db/Database.h"
#include "db/Query.h"

#include <gtest/gtest.h>

namespace dbtest {

class QueryFixture : public ::testing::Test {
protected:
  void SetUp() override {
    using db::FieldType;
    connection.result.columns = {{"ID", FieldType::Integer},
                                 {"NOME", FieldType::String},
                                 {"VALOR", FieldType::Float},
                                 {"DATA", FieldType::DateTime}};
    // Row 2 has a null VALOR and row 3 a null DATA, so null handling is covered for a number and
    // for a date.
    connection.result.rows = {
        {int64_t(1), "Abate", 10.5, db::DateTime::fromDate(2024, 1, 1)},
        {int64_t(2), "Escala", db::Variant(), db::DateTime::fromDate(2024, 1, 2)},
        {int64_t(3), "Pesagem", 30.0, db::Variant()},
    };
    database.adopt(&connection);
    query.setName("MainTable");
    query.setSql({"SELECT ID, NOME, VALOR, DATA FROM RECURSO"});
  }

  // Names of the events, in the order they fired.
  void record(db::Query& q, std::vector<std::string>& log) {
    // The handlers keep a reference to log, so it must outlive the query's use of them.
    auto add = [&log](const char* n) { return [&log, n](db::Query&) { log.push_back(n); }; };
    q.beforeOpen = add("beforeOpen");
    q.afterOpen = add("afterOpen");
    q.beforeClose = add("beforeClose");
    q.afterClose = add("afterClose");
    q.beforeEdit = add("beforeEdit");
    q.afterEdit = add("afterEdit");
    q.beforeInsert = add("beforeInsert");
    q.afterInsert = add("afterInsert");
    q.onNewRecord = add("onNewRecord");
    q.beforePost = add("beforePost");
    q.afterPost = add("afterPost");
    q.beforeCancel = add("beforeCancel");
    q.afterCancel = add("afterCancel");
    q.beforeDelete = add("beforeDelete");
    q.afterDelete = add("afterDelete");
    q.beforeScroll = add("beforeScroll");
    q.afterScroll = add("afterScroll");
  }

  ScriptedConnection connection;
  db::Database database{"Data_Base"};
  db::Query query;
};

}  // namespace dbtest

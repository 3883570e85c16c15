#pragma once
// A db::Connection for tests of the data-access layer itself, with no database behind it: it
// records every statement it is given, answers every query with the rows the test scripted (or
// fails with the scripted error) and only counts transactions. Tests that need real SQL use the
// host-database stand-in instead.

#include "db/Connection.h"

#include <memory>
#include <string>
#include <vector>

namespace dbtest {

class ScriptedConnection : public db::Connection {
public:
  struct Table {
    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Variant>> rows;
  };

  explicit ScriptedConnection(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~ScriptedConnection() override {
    if (destroyed_) *destroyed_ = true;
  }

  Table result;                           // what every query returns
  std::vector<db::Statement> statements;  // every statement received, in order
  std::string failWith;                   // when set, statements throw db::Error with it

  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override;
  int64_t execute(const db::Statement& st) override;
  void startTransaction() override {
    inTransaction_ = true;
    ++transactionsStarted;
  }
  void commit() override {
    inTransaction_ = false;
    ++commits;
  }
  void rollback() override {
    inTransaction_ = false;
    ++rollbacks;
  }
  bool inTransaction() const override { return inTransaction_; }
  std::string userName() const override { return "TESTER"; }

  int transactionsStarted = 0, commits = 0, rollbacks = 0;

private:
  bool* destroyed_;
  bool inTransaction_ = false;
};

}  // namespace dbtest

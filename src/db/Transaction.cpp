#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Database.h"

namespace db {

namespace {

// Starts a transaction unless one is in progress; whether it did.
bool startUnlessInProgress(Connection& connection) {
  if (connection.inTransaction()) return false;
  connection.startTransaction();
  return true;
}

bool startUnlessInProgress(Database& database) {
  if (database.inTransaction()) return false;
  database.startTransaction();
  return true;
}

}  // namespace

Transaction::Transaction(Connection& connection)
    : owner_(startUnlessInProgress(connection)), connection_(connection) {}

Transaction::Transaction(Database& database)
    : owner_(startUnlessInProgress(database)), connection_(database.connection()) {}

Transaction::~Transaction() {
  if (done_) return;
  try {
    rollback();
  } catch (...) {
    // The error that brought us here is the one to report; a failed rollback ends the session's
    // transaction on the server anyway.
  }
}

void Transaction::commit() {
  if (owner_) {
    commitSessionEvenIfJoined();
    return;
  }
  done_ = true;  // the owner decides
}

void Transaction::commitSessionEvenIfJoined() {
  done_ = true;
  if (connection_.inTransaction()) connection_.commit();
}

void Transaction::rollback() {
  done_ = true;
  if (connection_.inTransaction()) connection_.rollback();
}

}  // namespace db

#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Database.h"

namespace db {

namespace {
Connection& startOn(Database& database) {
  if (!database.inTransaction()) database.startTransaction();
  return database.connection();
}
}  // namespace

Transaction::Transaction(Connection& connection) : connection_(connection) {
  if (!connection_.inTransaction()) connection_.startTransaction();
}

Transaction::Transaction(Database& database) : connection_(startOn(database)) {}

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
  done_ = true;
  if (connection_.inTransaction()) connection_.commit();
}

void Transaction::rollback() {
  done_ = true;
  if (connection_.inTransaction()) connection_.rollback();
}

}  // namespace db

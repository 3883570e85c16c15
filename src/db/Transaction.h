#pragma once
// A unit of work that is either committed as a whole or rolled back: the destructor rolls the
// transaction back unless commit() ran, so every way out of a save (an error, an Abort, an early
// return) leaves the data as it was.
//
// When a transaction is already in progress on the session (the caller's), the work joins it and
// commit() commits it, as the host's save routines do.

namespace db {

class Connection;
class Database;

class Transaction {
public:
  // Starts a transaction on the connection unless one is in progress.
  explicit Transaction(Connection& connection);
  // As above, through the database's checks: throws db::Error when it is not connected.
  explicit Transaction(Database& database);
  ~Transaction();  // rolls back unless committed; never throws
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Commits the transaction if it is still in progress (the work may have ended it itself).
  void commit();
  // Rolls back now, before other clean-up that must see the data as it was.
  void rollback();

private:
  Connection& connection_;
  bool done_ = false;
};

}  // namespace db

#pragma once
// A unit of work that is either committed as a whole or rolled back: the destructor rolls the
// transaction back unless commit() ran, so every way out of a save (an error, an Abort, an early
// return) leaves the data as it was.
//
// When a transaction is already in progress on the session (the caller's), the work joins it:
// commit() then leaves it to the one that began it, so a helper never ends its caller's
// transaction half-way. A failure still rolls back the whole session's transaction, since the
// joined work cannot be undone apart from the caller's. The record editor's save is the one
// exception and says so by calling commitSessionEvenIfJoined().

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

  // Commits the transaction this work began, if it is still in progress (the work may have ended
  // it itself). A joined transaction stays open for its owner to commit or roll back.
  void commit();
  // Commits the session's transaction even when this work joined it, as the host's save routines
  // do for the record editor: a save commits whatever the session has in progress.
  void commitSessionEvenIfJoined();
  // Rolls back now, before other clean-up that must see the data as it was.
  void rollback();

private:
  bool owner_;  // set first: on a database, its checks run before its connection is taken
  Connection& connection_;
  bool done_ = false;
};

}  // namespace db

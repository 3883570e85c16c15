#pragma once
// One session of the host database on a PostgreSQL server (with orafce and the host's objects
// installed by PgDatabase): what the host hands the library as its database handle when it runs
// against the server. Statements are written in the slice of Oracle the library speaks and are
// translated token by token (PgTranslator); errors read like Oracle's (PgErrors).
//
// Transactions follow Oracle: outside startTransaction() each statement commits on its own;
// inside one, a failing statement undoes only itself (a savepoint around each statement), and
// the transaction goes on. A row another session holds is waited for up to the lock time-out
// (5 s by default), then fails with ORA-00054.
//
// A server that went away fails the statement with ORA-03113; the next statement reconnects
// (a transaction that was open is lost, which that statement reports with ORA-03114 first).
//
// A query outside a transaction hands its rows over one at a time as they come from the server
// (PgResultSet), so reading a large result holds one row. A statement run while such a result is
// still being read first reads that result's remaining rows into memory.

#include "db/Connection.h"
#include "pgdb/PgSender.h"
#include "pgdb/PgTranslator.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pgdb {

class PgResultSet;

class PgSession : public db::Connection {
public:
  // Connects with a libpq connection string or URI ("postgresql:///ic?host=/tmp/pg/socket"),
  // as `user` and to `database` when they are not empty. Throws db::Error ORA-12541 when it
  // cannot.
  static std::unique_ptr<PgSession> open(const std::string& address, const std::string& user = {},
                                         const std::string& database = {});
  ~PgSession() override;
  PgSession(const PgSession&) = delete;
  PgSession& operator=(const PgSession&) = delete;

  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override;
  int64_t execute(const db::Statement& st) override;
  void startTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override { return inTransaction_; }
  std::string userName() const override { return user_; }

  // Runs a query and returns the first column of its first row; Null when there is no row.
  db::Variant queryValue(const db::Statement& st);
  // Runs a script of Oracle statements (see oraclesql::SqlScript).
  void executeScript(std::string_view script);
  // Runs PostgreSQL statements as they stand (several separated by ";"), no translation.
  void executeNative(std::string_view sql);
  // Reads the server's routines again (after routines were created).
  void refreshRoutines();

private:
  explicit PgSession(pg_conn* conn);
  void ensureConnected();
  // Translates and runs a statement; null for COMMIT and ROLLBACK, which it performs. A query
  // outside a transaction is run with `rows` (the others always whole).
  pg_result* runStatement(const db::Statement& st, std::vector<std::string>* quotedNames,
                          PgSender::Rows rows = PgSender::Rows::Whole);
  // Reads the rest of the result that is still being read from the connection into memory, so
  // that another statement can be sent.
  void freeConnection();
  // The statement's translation, kept by text for statements that carry no values in it.
  PgStatement translate(const db::Statement& st);
  void checkCalls(const PgStatement& st);
  void exec(const char* sql);
  std::string literal(const db::Variant& v) const;

  pg_conn* conn_;
  std::string user_;
  bool inTransaction_ = false;
  RoutineCatalog routines_;
  PgTranslator translator_{routines_};
  PgSender sender_{conn_};
  std::unordered_map<std::string, PgStatement> translations_;
  PgResultSet* reader_ = nullptr;  // the result still reading rows from the connection
};

}  // namespace pgdb

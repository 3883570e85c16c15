#pragma once
// The engine behind a HostSession: its SQLite connection (main file plus the attached schemas),
// the statement cache, the transaction and block savepoints, and the schema facts the rewriter
// needs. Internal to hostdb.

#include "db/Connection.h"
#include "hostdb/HostSession.h"
#include "hostdb/SqlRewriter.h"
#include "hostdb/StatementCache.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

struct ParsedBlock;

// Where a connection's files are: the main database and each schema, as SQLite file names or URIs.
struct SchemaFiles {
  std::string main;
  std::vector<std::pair<std::string, std::string>> schemas;  // name, file
  bool create = false;
  bool uri = false;
};

struct HostSession::Impl {
  Impl(HostSession& self, HostDatabase& database, std::string user);
  ~Impl();

  // Opens the connection; throws db::Error with the SQLite message on failure.
  void open(const SchemaFiles& files);

  std::unique_ptr<db::ResultSet> query(const db::Statement& st);
  int64_t execute(const db::Statement& st);
  int bindAndStep(const PooledStatement& stmt, const db::Statement& st, bool forQuery);
  // Runs SQLite statements as they stand.
  void execNative(const std::string& sql);

  // Blocks and their savepoints.
  void runBlock(const std::string& text, const db::ParamList& params);
  bool insideBlock() const { return !savepoints.empty(); }
  void beginBlock();
  void endBlock(bool ok);
  // Ends the transaction the outermost block opened (commits when `ok`), once no block is left.
  void endBlockTransaction(bool ok);
  void runAfterBlock();
  // COMMIT / ROLLBACK as statements (also inside a block, where the block goes on afterwards).
  void commitWork();
  void rollbackWork();
  // Work that must survive the rollback of the running block (a job's failure count): runs once
  // the outermost block has ended.
  void deferAfterBlock(std::function<void()> action);

  static db::Variant toVariant(const db::CellView& cell, db::FieldType type);

  HostSession& self;
  HostDatabase& database;
  std::string user;
  sqlite3* db = nullptr;
  bool explicitTransaction = false;
  bool blockTransaction = false;  // the outermost block opened the transaction
  std::map<std::string, db::Variant, std::less<>> packageState;
  std::vector<std::string> roles;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // false once the session ends

private:
  std::shared_ptr<StatementPool> prepare(const std::string& sql, StatementKind kind);
  void bind(sqlite3_stmt* stmt, const StatementPool& pool, const db::ParamList& params, bool copy);
  std::vector<db::ColumnInfo> describe(sqlite3_stmt* stmt, const Translation& t, int firstRc);
  void setRole(const std::vector<SqlToken>& tokens);
  db::FieldType columnType(std::string_view upperName);
  void refreshSchemaFacts();
  std::shared_ptr<const ParsedBlock> parsedBlock(const std::string& text);
  bool namesLogText(const std::string& sqliteSql);
  void indexPendingLogText();

  StatementCache cache_;
  std::unordered_map<std::string, std::shared_ptr<const ParsedBlock>> blocks_;
  std::vector<std::string> savepoints;
  int savepointSerial_ = 0;
  std::vector<std::function<void()>> afterBlock_;
  std::unordered_map<std::string, db::FieldType> columnTypes_;  // Unknown where tables disagree
  int64_t schemaStamp_ = -1;
  std::unique_ptr<SqlRewriter> rewriter_;
  std::vector<std::string> schemaNames_;
};

}  // namespace hostdb

#pragma once
// The session's statement cache: for each statement text, its translation to SQLite and a pool of
// prepared sqlite3_stmt handles, reused by text. A handle in use by an open result set is not
// handed out again; a second user of the same text gets a handle of its own.

#include "db/Connection.h"
#include "hostdb/SqlRewriter.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

struct Translation {
  StatementKind kind = StatementKind::Other;
  std::string original;  // the statement as the caller wrote it (for messages)
  std::string sqliteSql;
  std::vector<std::pair<std::string, db::FieldType>> columnTypes;
  std::vector<std::string> quotedNames;
  // Reads the log's text table, which is brought up to date before the statement runs.
  bool readsLogText = false;
};

// The prepared handles of one statement text. Shared by the cache and open result sets, so a
// result set may outlive the cache entry (the handles are finalized with the last owner).
class StatementPool {
public:
  StatementPool(sqlite3* db, Translation translation);
  ~StatementPool();
  StatementPool(const StatementPool&) = delete;
  StatementPool& operator=(const StatementPool&) = delete;

  // An idle handle, or a newly prepared one. Throws db::Error (Oracle-like) when SQLite rejects it.
  sqlite3_stmt* acquire();
  // Resets the handle and keeps it for the next user.
  void release(sqlite3_stmt* stmt);

  const Translation& translation() const { return translation_; }
  // Bind parameter names in upper case without the colon, by SQLite parameter index - 1.
  const std::vector<std::string>& paramNames() const { return paramNames_; }

private:
  sqlite3* db_;
  Translation translation_;
  std::vector<std::string> paramNames_;
  std::vector<sqlite3_stmt*> idle_;
};

// A handle taken from its pool for one run of the statement; goes back to the pool (reset) when
// this object ends or reset() is called, whatever way the run ends.
class PooledStatement {
public:
  PooledStatement() = default;
  // Acquires a handle; throws db::Error as StatementPool::acquire does.
  explicit PooledStatement(std::shared_ptr<StatementPool> pool);
  ~PooledStatement() { reset(); }
  PooledStatement(PooledStatement&& other) noexcept;
  PooledStatement& operator=(PooledStatement&& other) noexcept;

  sqlite3_stmt* get() const { return stmt_; }
  const StatementPool& pool() const { return *pool_; }
  // Gives the handle back to its pool now.
  void reset() noexcept;

private:
  std::shared_ptr<StatementPool> pool_;
  sqlite3_stmt* stmt_ = nullptr;
};

class StatementCache {
public:
  static constexpr std::size_t kCapacity = 512;

  std::shared_ptr<StatementPool> find(const std::string& sql) const;
  void add(const std::string& sql, std::shared_ptr<StatementPool> pool);
  void clear() { pools_.clear(); }
  std::size_t size() const { return pools_.size(); }

private:
  std::unordered_map<std::string, std::shared_ptr<StatementPool>> pools_;
};

}  // namespace hostdb

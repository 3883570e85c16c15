#include "hostdb/StatementCache.h"

#include "db/AsciiText.h"
#include "hostdb/OracleErrors.h"

#include <sqlite3.h>

namespace hostdb {

StatementPool::StatementPool(sqlite3* db, Translation translation)
    : db_(db), translation_(std::move(translation)) {
  // Prepare once now, so a statement SQLite rejects fails before it is cached, and the parameter
  // names are known.
  sqlite3_stmt* stmt = acquire();
  const int count = sqlite3_bind_parameter_count(stmt);
  paramNames_.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    const char* name = sqlite3_bind_parameter_name(stmt, i);
    // Skips the prefix character, so ":id" becomes "ID"; a parameter without a name gets its
    // index, such as "2".
    paramNames_.push_back(db::AsciiText::upper(name ? name + 1 : std::to_string(i)));
  }
  release(stmt);
}

PooledStatement::PooledStatement(std::shared_ptr<StatementPool> pool)
    : pool_(std::move(pool)), stmt_(pool_->acquire()) {}

PooledStatement::PooledStatement(PooledStatement&& other) noexcept
    : pool_(std::move(other.pool_)), stmt_(std::exchange(other.stmt_, nullptr)) {}

PooledStatement& PooledStatement::operator=(PooledStatement&& other) noexcept {
  if (this != &other) {
    reset();
    pool_ = std::move(other.pool_);
    // Nulling the source keeps its destructor from releasing the same handle twice.
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

void PooledStatement::reset() noexcept {
  // Must come before the pool is dropped: this may be the last owner, and the pool's destructor
  // finalizes only idle handles.
  if (stmt_ && pool_) pool_->release(stmt_);
  stmt_ = nullptr;
  pool_.reset();
}

StatementPool::~StatementPool() {
  for (sqlite3_stmt* s : idle_) sqlite3_finalize(s);
}

sqlite3_stmt* StatementPool::acquire() {
  if (!idle_.empty()) {
    sqlite3_stmt* s = idle_.back();
    idle_.pop_back();
    return s;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, translation_.sqliteSql.c_str(),
                                    static_cast<int>(translation_.sqliteSql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw OracleErrors::fromSqlite(db_, rc, translation_.original);
  }
  // One statement per call, as on Oracle; a trailing ";" is tolerated.
  while (tail && *tail && (db::AsciiText::isBlank(*tail) || *tail == ';')) ++tail;
  if (!stmt || (tail && *tail)) {
    sqlite3_finalize(stmt);
    throw db::Error(std::string(stmt ? "ORA-00933: SQL command not properly ended"
                                     : "ORA-00900: invalid SQL statement") +
                    "\nStatement: " + OracleErrors::shorten(translation_.original));
  }
  return stmt;
}

void StatementPool::release(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  // A reset alone keeps the bound values, which the next user would inherit.
  sqlite3_clear_bindings(stmt);
  // With six handles out, the first four returned are kept and the other two finalized.
  if (idle_.size() < 4) idle_.push_back(stmt);
  else sqlite3_finalize(stmt);
}

std::shared_ptr<StatementPool> StatementCache::find(const std::string& sql) const {
  auto it = pools_.find(sql);
  return it == pools_.end() ? nullptr : it->second;
}

void StatementCache::add(const std::string& sql, std::shared_ptr<StatementPool> pool) {
  // A full cache is emptied whole: adding a 513th text leaves just that one.
  if (pools_.size() >= kCapacity) pools_.clear();
  pools_.emplace(sql, std::move(pool));
}

}  // namespace hostdb

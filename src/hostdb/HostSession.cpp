#include "hostdb/HostSession.h"

#include "db/AsciiText.h"
#include "db/Calendar.h"
#include "db/Error.h"
#include "db/LetterCase.h"
#include "hostdb/BlockRunner.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostResultSet.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/OracleErrors.h"
#include "hostdb/SqlFunctions.h"
#include "oraclesql/SqlScript.h"

#include <sqlite3.h>

#include <algorithm>

namespace hostdb {

namespace {

// Doubles each single quote, so the path d'água.db becomes 'd''água.db' and stays one literal in
// the ATTACH command.
std::string quoteLiteral(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Matches parts of the declared type, and the first hit wins: VARCHAR2(30) is a String by CHAR,
// NUMBER(10,2) a Float by NUM. SQLite gives no declaration for an expression column, which leaves
// Unknown for describe() to settle.
db::FieldType typeFromDeclaration(const char* decl) {
  if (!decl) return db::FieldType::Unknown;
  const std::string d = db::AsciiText::upper(decl);
  auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
  if (has("DATE") || has("TIMESTAMP")) return db::FieldType::DateTime;
  if (has("CLOB") || has("LONG") || d == "TEXT") return db::FieldType::Memo;
  if (has("BLOB") || has("RAW")) return db::FieldType::Blob;
  if (has("CHAR")) return db::FieldType::String;
  if (has("NUM") || has("INT") || has("FLOAT") || has("REAL") || has("DEC") || has("DOUBLE"))
    return db::FieldType::Float;
  return db::FieldType::Unknown;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HostSession

HostSession::HostSession(HostDatabase& database, std::string user)
    : impl_(std::make_unique<Impl>(*this, database, std::move(user))) {}

// Defined here, where Impl is a complete type, because unique_ptr needs that to destroy it.
HostSession::~HostSession() = default;

std::unique_ptr<db::ResultSet> HostSession::query(const db::Statement& st) {
  return impl_->query(st);
}
int64_t HostSession::execute(const db::Statement& st) { return impl_->execute(st); }

void HostSession::startTransaction() {
  // A block is refused as well, since it already runs inside a transaction or savepoint and SQLite
  // does not nest BEGIN.
  if (impl_->explicitTransaction || impl_->insideBlock())
    throw db::Error(
        "ORA-01453: SET TRANSACTION must be first statement of transaction (a transaction is already active)");
  // A transaction that will write takes the write lock at once, waiting for it like any writer:
  // a deferred one that read first could not wait for the lock later (SQLite refuses at once).
  impl_->execNative("BEGIN IMMEDIATE");
  // Set only after BEGIN has succeeded; if waiting for the lock fails, the session is left without
  // a transaction.
  impl_->explicitTransaction = true;
}

void HostSession::commit() { impl_->commitWork(); }
void HostSession::rollback() { impl_->rollbackWork(); }
// Tells of a transaction begun by startTransaction(); the one a block opens for itself does not
// count.
bool HostSession::inTransaction() const { return impl_->explicitTransaction; }
std::string HostSession::userName() const { return impl_->user; }

// The key's case does not matter, and a key that was never set reads as Null. Package values are
// plain session memory: commit and rollback leave them alone.
db::Variant HostSession::packageValue(std::string_view key) const {
  auto it = impl_->packageState.find(db::AsciiText::upper(key));
  return it == impl_->packageState.end() ? db::Variant() : it->second;
}

void HostSession::setPackageValue(std::string_view key, db::Variant value) {
  impl_->packageState[db::AsciiText::upper(key)] = std::move(value);
}

const std::vector<std::string>& HostSession::enabledRoles() const { return impl_->roles; }

db::DateTime HostSession::sysdate() const { return impl_->database.now(); }
HostDatabase& HostSession::database() const { return impl_->database; }

db::Variant HostSession::queryValue(const db::Statement& st) {
  std::unique_ptr<db::ResultSet> rs = query(st);
  // No row gives Null, like a Null in the first cell, so a caller cannot tell the two apart here.
  // toVariant() copies text and blobs, so the value survives the result set it came from.
  if (!rs->next() || rs->columns().empty()) return db::Variant();
  return Impl::toVariant(rs->cell(0), rs->columns()[0].type);
}

void HostSession::executeScript(std::string_view script) {
  // The first statement that fails ends the script with its exception. What ran before it stays
  // done unless the caller has put a transaction around the script.
  for (const std::string& statement : oraclesql::SqlScript::split(script)) execute({statement, {}});
}

// ---------------------------------------------------------------------------------------------
// HostSession::Impl

HostSession::Impl::Impl(HostSession& self, HostDatabase& database, std::string user)
    : self(self), database(database), user(std::move(user)) {
  // The rewriter asks for column types through this callback while it works, so it sees what
  // refreshSchemaFacts() loaded last and not a copy from the session's start.
  rewriter_ = std::make_unique<SqlRewriter>(
      database.procedures(), [this](std::string_view name) { return columnType(name); });
}

// The flag goes first, so a result set that outlives the session refuses to step. The cached
// statements and blocks are let go before the connection is closed.
HostSession::Impl::~Impl() {
  *alive = false;
  cache_.clear();
  blocks_.clear();
  if (db) {
    // Work not committed is dropped when the session ends. The result is ignored, as a destructor
    // must not throw; execNative() would.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Result sets still open keep their statements; the connection closes with the last one.
    sqlite3_close_v2(db);
  }
}

void HostSession::Impl::open(const SchemaFiles& files) {
  // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use one
  // session at the same time.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (files.create) flags |= SQLITE_OPEN_CREATE;
  if (files.uri) flags |= SQLITE_OPEN_URI;
  int rc = sqlite3_open_v2(files.main.c_str(), &db, flags, nullptr);
  // SQLite can hand out a connection even when opening fails: the message is read from it first,
  // then it is closed. Setting db to null keeps the destructor from closing it again.
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    throw db::Error("Cannot open the host database '" + files.main + "': " + msg);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, database.lockWaitMilliseconds());
  // Double quotes name columns only; a misspelt quoted name must fail, not become a text.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  // What is wrong with a file is told under the file's own name: the main file is read here
  // first, before attaching the schemas reads it.
  auto fileError = [this](int rc, const std::string& file) {
    // Extended result codes are on, so the reason sits in the low byte: SQLITE_BUSY_SNAPSHOT, 517,
    // gives 5, which is SQLITE_BUSY.
    const int primary = rc & 0xFF;
    const char* what =
        primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? "is damaged or not a database"
        : primary == SQLITE_BUSY || primary == SQLITE_LOCKED  ? "is locked by another program"
                                                              : "cannot be opened";
    return db::Error("the file '" + file + "' " + what + " (" + sqlite3_errmsg(db) + ")");
  };
  if (const int rc =
          sqlite3_exec(db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
      rc != SQLITE_OK)
    throw fileError(rc, files.main);
  schemaNames_ = {"main"};
  // The schema name goes into the SQL unquoted and must be a plain identifier; the file name goes
  // in as a literal. schemaNames_ collects what was attached, for refreshSchemaFacts() to walk
  // through.
  for (const auto& [name, file] : files.schemas) {
    const int attached =
        sqlite3_exec(db, ("ATTACH DATABASE " + quoteLiteral(file) + " AS " + name).c_str(), nullptr,
                     nullptr, nullptr);
    if (attached != SQLITE_OK) throw fileError(attached, file);
    schemaNames_.push_back(name);
  }
  // Both settings belong to the connection and not to the file, so each session makes them. By
  // SQLite's usual defaults LIKE ignores the case of ASCII letters, unlike Oracle's, and foreign
  // keys go unchecked.
  execNative("PRAGMA case_sensitive_like = ON; PRAGMA foreign_keys = ON;");
  SqlFunctions::install(db, &self);
}

void HostSession::Impl::execNative(const std::string& sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The message is copied before sqlite3_free() releases it; the exception is built from the
    // copy.
    const std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw OracleErrors::fromMessage(rc, msg, sql);
  }
}

db::Variant HostSession::Impl::toVariant(const db::CellView& cell, db::FieldType type) {
  switch (cell.kind) {
    case db::CellView::Kind::Null: return db::Variant();
    case db::CellView::Kind::Integer:
      if (type == db::FieldType::DateTime)
        return db::Variant(db::DateTime(static_cast<double>(cell.integer)));
      if (type == db::FieldType::Float) return db::Variant(static_cast<double>(cell.integer));
      return db::Variant(cell.integer);
    case db::CellView::Kind::Float:
      // HostResultSet hands dates out the host's way already.
      if (type == db::FieldType::DateTime) return db::Variant(db::DateTime(cell.real));
      return db::Variant(cell.real);
    case db::CellView::Kind::Text: return db::Variant(std::string(cell.bytes));
    case db::CellView::Kind::Blob: return db::Variant(db::Blob{std::string(cell.bytes)});
  }
  return db::Variant();
}

std::shared_ptr<const ParsedBlock> HostSession::Impl::parsedBlock(const std::string& text) {
  auto it = blocks_.find(text);
  if (it != blocks_.end()) return it->second;
  auto block = BlockRunner::parse(text);
  // The whole cache is dropped when it has grown past 256 texts. A block that is still running is
  // not affected, since its caller holds it by shared_ptr.
  if (blocks_.size() > 256) blocks_.clear();
  blocks_.emplace(text, block);
  return block;
}

void HostSession::Impl::runBlock(const std::string& text, const db::ParamList& params) {
  // The pointer returned by parsedBlock() lives until run() returns, so the block may itself run
  // others that empty the cache.
  BlockRunner::run(self, *parsedBlock(text), params);
}

void HostSession::Impl::beginBlock() {
  // The outermost block runs in a transaction of its own that takes the write lock first, so a
  // block that reads before it writes (INSERIR_LOG, a job's run) waits for the lock.
  if (savepoints.empty() && !explicitTransaction && sqlite3_get_autocommit(db)) {
    execNative("BEGIN IMMEDIATE");
    blockTransaction = true;
  }
  // The serial is not reset, so the savepoints of nested and successive blocks in a session have
  // different names.
  const std::string name = "ic_block_" + std::to_string(++savepointSerial_);
  try {
    execNative("SAVEPOINT " + name);
  } catch (...) {
    // The name is not on the list yet, so for an outermost block this rolls back the transaction
    // just begun; for a nested one the list is not empty and nothing happens.
    endBlockTransaction(false);
    throw;
  }
  savepoints.push_back(name);
}

void HostSession::Impl::endBlockTransaction(bool ok) {
  // Acts only for the outermost block, and only when that block began the transaction itself; one
  // begun by startTransaction() is left to its owner.
  if (!blockTransaction || !savepoints.empty()) return;
  // Cleared before the COMMIT, so that the second call endBlock() makes after a failed commit does
  // nothing.
  blockTransaction = false;
  if (sqlite3_get_autocommit(db)) return;
  if (ok) {
    try {
      execNative("COMMIT");
      return;
    } catch (...) {
      // Nothing of a block whose commit failed may stay.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void HostSession::Impl::endBlock(bool ok) {
  if (savepoints.empty()) return;
  const std::string name = savepoints.back();
  // Taken off the list before anything else, because endBlockTransaction() and runAfterBlock()
  // recognise the outermost block by an empty list.
  savepoints.pop_back();
  if (ok) {
    try {
      execNative("RELEASE " + name);
      endBlockTransaction(true);
    } catch (...) {
      // The results are ignored: when the COMMIT failed, the transaction has been rolled back
      // already and the savepoint went with it.
      sqlite3_exec(db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
      sqlite3_exec(db, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
      endBlockTransaction(false);
      runAfterBlock();
      throw;
    }
  } else {
    // The statement that failed may already have ended the transaction; then there is nothing
    // left to undo.
    sqlite3_exec(db, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
    // ROLLBACK TO undoes the changes but leaves the savepoint standing; RELEASE takes it away.
    sqlite3_exec(db, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    endBlockTransaction(false);
    // If the failed statement ended the transaction the caller began, a new one is begun, so
    // explicitTransaction goes on matching the connection's state and a later commit or rollback
    // has something to end.
    if (explicitTransaction && sqlite3_get_autocommit(db))
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  runAfterBlock();
}

void HostSession::Impl::runAfterBlock() {
  // Waits for the outermost block: with two levels open, the end of the inner one leaves the
  // actions queued.
  if (!savepoints.empty() || afterBlock_.empty()) return;
  // The list is moved out before it is run, because an action may run a block of its own, whose
  // end comes back here and would otherwise meet the same actions again.
  auto actions = std::move(afterBlock_);
  afterBlock_.clear();
  for (auto& action : actions) {
    try {
      action();
    } catch (...) {
      // Bookkeeping after a failed block must not hide the block's own error.
    }
  }
}

void HostSession::Impl::deferAfterBlock(std::function<void()> action) {
  // Outside a block the action runs at once and its exception reaches the caller; a deferred
  // action's exception is swallowed by runAfterBlock().
  if (insideBlock()) afterBlock_.push_back(std::move(action));
  else action();
}

// COMMIT ends every savepoint along with the transaction. Inside blocks they are set up again
// under their old names, outermost first, so that each endBlock() still finds its own.
void HostSession::Impl::commitWork() {
  if (!sqlite3_get_autocommit(db)) execNative("COMMIT");
  if (insideBlock()) {
    // The block goes on after its COMMIT: a later failure undoes only what follows.
    if (explicitTransaction || blockTransaction) execNative("BEGIN IMMEDIATE");
    for (const auto& sp : savepoints) execNative("SAVEPOINT " + sp);
  } else {
    // Reached only when the COMMIT went through; if it throws, the session still counts as being
    // in its transaction and can be rolled back.
    explicitTransaction = false;
  }
}

// Undoes the whole transaction, including what was done before the current block began, and then
// rebuilds transaction and savepoints as commitWork() does.
void HostSession::Impl::rollbackWork() {
  if (!sqlite3_get_autocommit(db)) execNative("ROLLBACK");
  if (insideBlock()) {
    if (explicitTransaction || blockTransaction) execNative("BEGIN IMMEDIATE");
    for (const auto& sp : savepoints) execNative("SAVEPOINT " + sp);
  } else {
    explicitTransaction = false;
  }
}

// Reloads the column types only when a schema has changed. SQLite raises schema_version with each
// change, so one made through another connection is noticed too. The versions are folded in order:
// 5 and 7 give 5 * 31 + 7 = 162, while 7 and 5 give 222.
void HostSession::Impl::refreshSchemaFacts() {
  int64_t stamp = 0;
  for (const auto& schema : schemaNames_) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, ("PRAGMA " + schema + ".schema_version").c_str(), -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      stamp = stamp * 31 + sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  if (stamp == schemaStamp_) return;
  schemaStamp_ = stamp;
  columnTypes_.clear();
  for (const auto& schema : schemaNames_) {
    const std::string sql = "SELECT p.name, p.type FROM " + schema +
                            ".sqlite_master m, pragma_table_info(m.name, '" + schema +
                            "') p WHERE m.type IN ('table', 'view')";
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (!name) continue;
        const db::FieldType t = typeFromDeclaration(type);
        auto [it, inserted] = columnTypes_.emplace(db::AsciiText::upper(name), t);
        // The map knows column names without their tables. If VALOR is a number in one table and a
        // text in another, the name tells nothing and becomes Unknown, and it stays so whatever
        // follows.
        if (!inserted && it->second != t) it->second = db::FieldType::Unknown;
      }
    }
    sqlite3_finalize(s);
  }
}

// The log's text is indexed as entries are written (the schema's 61_kovra_mat_log_text.sql).
// Only a file made while the text was indexed at the first search has the waiting list
// INTEGRACAO_LOG_TEXTO_PENDENTE: there a statement that names the text table first indexes the
// entries written or changed since. Other files need nothing.
bool HostSession::Impl::namesLogText(const std::string& sqliteSql) {
  if (!SqlTokenizer::names(SqlTokenizer::tokenize(sqliteSql), "INTEGRACAO_LOG_TEXTO")) return false;
  sqlite3_stmt* s = nullptr;
  bool exists = false;
  if (sqlite3_prepare_v2(db,
                         "SELECT 1 FROM KOVRA_MAT.sqlite_master "
                         "WHERE name = 'INTEGRACAO_LOG_TEXTO_PENDENTE'",
                         -1, &s, nullptr) == SQLITE_OK)
    exists = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_finalize(s);
  return exists;
}

void HostSession::Impl::indexPendingLogText() {
  execNative(
      "INSERT INTO KOVRA_MAT.INTEGRACAO_LOG_TEXTO_INDICE (rowid, TEXTO) "
      "SELECT l.ID_INTEGRACAO_LOG, "
      "       texto_pesquisa(coalesce(l.JSON_ENVIO, '') || char(10) || "
      "                      coalesce(l.JSON_RETORNO, '') || char(10) || "
      "                      coalesce(l.MENSAGEM_RETORNO, '')) "
      "  FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO_PENDENTE p "
      "  JOIN KOVRA_MAT.INTEGRACAO_LOG l ON l.ID_INTEGRACAO_LOG = p.ID_INTEGRACAO_LOG;"
      "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO_PENDENTE;");
}

// The keys are stored in upper case, so the caller must pass the name that way. Unknown stands
// both for a missing name and for one with conflicting types.
db::FieldType HostSession::Impl::columnType(std::string_view upperName) {
  auto it = columnTypes_.find(std::string(upperName));
  return it == columnTypes_.end() ? db::FieldType::Unknown : it->second;
}

std::shared_ptr<StatementPool> HostSession::Impl::prepare(const std::string& sql,
                                                          StatementKind kind) {
  // Must come before the rewriting, which asks columnType() for the types loaded here.
  refreshSchemaFacts();
  RewrittenSql r = rewriter_->rewrite(sql);
  Translation t;
  t.kind = kind;
  t.original = sql;
  t.sqliteSql = std::move(r.sql);
  t.columnTypes = std::move(r.columnTypes);
  t.quotedNames = std::move(r.quotedNames);
  // Settled once per text and kept with the translation, so repeated runs need not search the SQL
  // again.
  t.readsLogText = namesLogText(t.sqliteSql);
  auto pool = std::make_shared<StatementPool>(db, std::move(t));
  cache_.add(sql, pool);
  return pool;
}

void HostSession::Impl::bind(sqlite3_stmt* stmt, const StatementPool& pool,
                             const db::ParamList& params, bool copy) {
  const auto& names = pool.paramNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& wanted = names[i];
    const db::Variant* value = nullptr;
    for (const auto& [name, v] : params) {
      if (db::AsciiText::equalsIgnoringCase(name, wanted)) {
        value = &v;
        break;
      }
    }
    if (!value) {
      throw db::Error("ORA-01008: not all variables bound (:" + wanted +
                      ")\nStatement: " + OracleErrors::shorten(pool.translation().original));
    }
    const int index = static_cast<int>(i) + 1;
    switch (value->type()) {
      case db::VariantType::Null: sqlite3_bind_null(stmt, index); break;
      case db::VariantType::Bool: sqlite3_bind_int(stmt, index, value->toBool() ? 1 : 0); break;
      case db::VariantType::Integer: sqlite3_bind_int64(stmt, index, value->toInt()); break;
      case db::VariantType::Float: sqlite3_bind_double(stmt, index, value->toDouble()); break;
      case db::VariantType::DateTime:
        // Stored counted on continuously, so date arithmetic works before 30/12/1899 too.
        sqlite3_bind_double(stmt, index, db::Calendar::fromHostDays(value->toDateTime().days()));
        break;
      case db::VariantType::String:
      case db::VariantType::Blob: {
        const std::string& bytes = value->blobBytes();
        // Oracle stores an empty text (and an empty binary) as NULL; bind it the same way.
        if (bytes.empty()) sqlite3_bind_null(stmt, index);
        else if (value->type() == db::VariantType::String)
          sqlite3_bind_text(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                            copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        else
          sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()),
                            copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
      }
    }
  }
}

std::vector<db::ColumnInfo> HostSession::Impl::describe(sqlite3_stmt* stmt, const Translation& t,
                                                        int firstRc) {
  const int n = sqlite3_column_count(stmt);
  std::vector<db::ColumnInfo> columns(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    db::ColumnInfo& c = columns[static_cast<std::size_t>(i)];
    const char* raw = sqlite3_column_name(stmt, i);
    const std::string name = raw ? raw : "";
    const bool quoted =
        std::find(t.quotedNames.begin(), t.quotedNames.end(), name) != t.quotedNames.end();
    c.name = quoted ? name : db::LetterCase::upper(name);
    c.type = typeFromDeclaration(sqlite3_column_decltype(stmt, i));
    if (c.type == db::FieldType::Unknown) {
      for (const auto& [alias, type] : t.columnTypes)
        if (alias == c.name || alias == db::LetterCase::upper(name)) c.type = type;
    }
    if (c.type == db::FieldType::Unknown && firstRc == SQLITE_ROW) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: c.type = db::FieldType::Float; break;
        case SQLITE_BLOB: c.type = db::FieldType::Blob; break;
        default: break;
      }
    }
    if (c.type == db::FieldType::Unknown) c.type = db::FieldType::String;
  }
  return columns;
}

// Works on the tokens with the insignificant ones left out, so that positions can be counted: 0 is
// SET, 1 is ROLE and the list starts at 2. A successful command replaces the enabled roles and
// does not add to them.
void HostSession::Impl::setRole(const std::vector<SqlToken>& tokens) {
  std::vector<const SqlToken*> sig;
  for (const auto& t : tokens)
    if (t.significant()) sig.push_back(&t);
  // SET ROLE NONE | role [IDENTIFIED BY password] [, role [IDENTIFIED BY password] ...]
  if (sig.size() == 3 && sig[2]->isWord("NONE")) {
    roles.clear();
    return;
  }
  auto name = [](const SqlToken* t) {
    return t->kind == SqlToken::Kind::QuotedName ? SqlTokenizer::unquote(t->text) : t->text;
  };
  // Collected aside and taken over at the end, so a failure at the second role leaves the session
  // with the roles it had before.
  std::vector<std::string> enabled;
  std::size_t p = 2;
  if (p >= sig.size()) throw db::Error("ORA-01919: role '' does not exist");
  while (p < sig.size()) {
    if (sig[p]->kind != SqlToken::Kind::Word && sig[p]->kind != SqlToken::Kind::QuotedName)
      throw db::Error("ORA-00933: SQL command not properly ended");
    // An unquoted role name is upper-cased as in Oracle, a quoted one is taken as written.
    const std::string role = sig[p]->kind == SqlToken::Kind::QuotedName
                                 ? name(sig[p])
                                 : db::AsciiText::upper(sig[p]->text);
    ++p;
    std::string password;
    if (p < sig.size() && sig[p]->isWord("IDENTIFIED")) {
      // Needs both BY and a password behind IDENTIFIED. A password of digits only arrives as a
      // Number token, so that kind is accepted too.
      if (p + 2 >= sig.size() || !sig[p + 1]->isWord("BY") ||
          (sig[p + 2]->kind != SqlToken::Kind::Word &&
           sig[p + 2]->kind != SqlToken::Kind::QuotedName &&
           sig[p + 2]->kind != SqlToken::Kind::Number))
        throw db::Error("ORA-00988: missing or invalid password(s)");
      password = name(sig[p + 2]);
      p += 3;
    }
    // The messages name the role only; the password is never echoed or logged.
    if (!database.roleExists(role))
      throw db::Error("ORA-01924: role '" + role + "' not granted or does not exist");
    if (!database.checkRolePassword(role, password))
      throw db::Error("ORA-01979: missing or invalid password for role '" + role + "'");
    enabled.push_back(role);
    if (p < sig.size()) {
      if (!sig[p]->isSymbol(",")) throw db::Error("ORA-00933: SQL command not properly ended");
      ++p;
    }
  }
  roles = std::move(enabled);
}

// Binds the statement's values and takes the first step; a failure reads like Oracle's.
int HostSession::Impl::bindAndStep(const PooledStatement& stmt, const db::Statement& st,
                                   bool forQuery) {
  // A query's statement is stepped on after this call, when the caller's values may be gone, so
  // they are copied. execute() is done with the statement before it returns and can bind without
  // copying.
  bind(stmt.get(), stmt.pool(), st.params, forQuery);
  const int rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw OracleErrors::fromSqlite(db, rc, st.sql);
  return rc;
}

std::unique_ptr<db::ResultSet> HostSession::Impl::query(const db::Statement& st) {
  std::shared_ptr<StatementPool> pool = cache_.find(st.sql);
  if (!pool) {
    const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(st.sql);
    const StatementKind kind = oraclesql::StatementClassifier::classify(tokens);
    if (kind == StatementKind::Block || kind == StatementKind::Call ||
        kind == StatementKind::SetRole || kind == StatementKind::Commit ||
        kind == StatementKind::Rollback) {
      execute(st);
      return std::make_unique<HostResultSet>();
    }
    pool = prepare(st.sql, kind);
  }
  if (pool->translation().readsLogText) indexPendingLogText();
  PooledStatement stmt(pool);
  const int rc = bindAndStep(stmt, st, true);
  std::vector<db::ColumnInfo> columns = describe(stmt.get(), pool->translation(), rc);
  if (pool->translation().kind == StatementKind::Other) {
    cache_.clear();
  }
  return std::make_unique<HostResultSet>(std::move(stmt), rc, std::move(columns), alive);
}

int64_t HostSession::Impl::execute(const db::Statement& st) {
  std::shared_ptr<StatementPool> pool = cache_.find(st.sql);
  if (!pool) {
    if (blocks_.count(st.sql)) {
      runBlock(st.sql, st.params);
      return 0;
    }
    const std::vector<SqlToken> tokens = SqlTokenizer::tokenize(st.sql);
    const StatementKind kind = oraclesql::StatementClassifier::classify(tokens);
    switch (kind) {
      case StatementKind::Block: runBlock(st.sql, st.params); return 0;
      case StatementKind::Call: {
        // "CALL name(args)" runs as the block of that one call.
        for (const auto& t : tokens) {
          if (!t.significant()) continue;
          runBlock("BEGIN " + st.sql.substr(t.offset + 4) + "; END;", st.params);
          break;
        }
        return 0;
      }
      case StatementKind::SetRole: setRole(tokens); return 0;
      case StatementKind::Commit: commitWork(); return 0;
      case StatementKind::Rollback: rollbackWork(); return 0;
      default: break;
    }
    pool = prepare(st.sql, kind);
  }
  const StatementKind kind = pool->translation().kind;
  if (pool->translation().readsLogText) indexPendingLogText();
  int64_t changes = 0;
  {
    PooledStatement stmt(pool);
    bindAndStep(stmt, st, false);
    if (kind == StatementKind::Dml) changes = sqlite3_changes64(db);
  }
  if (kind == StatementKind::Other) {
    // DDL: later statements see the new tables and their column types.
    cache_.clear();
    schemaStamp_ = -1;
  }
  return changes;
}

}  // namespace hostdb

/*
 * Keeps a process-wide list of databases by name and gives queries the session they run on.
 * connection_ is the pointer that calls go through, and its being set is what counts as connected;
 * ownConnection_ is filled only by open() and holds a session that the database itself must free.
 * connection() opens on demand, whereas the transaction calls need a session that is there
 * already. Closing goes from the datasets to the session, so that queries let go while it still
 * exists.
 */
#include "db/Database.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlParser.h"

#include <algorithm>

namespace db {

namespace {

// Every live database of the process, found by name. The library works on the host's
// user-interface thread only.
std::vector<Database*>& registry() {
  // Local to the function, so the list is built on first use, even by a database that is itself a
  // global object.
  static std::vector<Database*> list;
  return list;
}

Database::ConnectionFactory& factory() {
  static Database::ConnectionFactory f;
  return f;
}

}  // namespace

Database::Database(std::string name) : name_(std::move(name)) {
  // Checked before registering: after this throw no destructor runs, so the list must not hold
  // this object yet.
  if (find(name_)) throw Error("A database named '" + name_ + "' exists already");
  registry().push_back(this);
}

Database::~Database() {
  // Silently: the handlers of the datasets may belong to objects already gone.
  for (Query* q : std::vector<Query*>(datasets_)) q->closeFromDatabase(false);
  datasets_.clear();
  // Cleared before the session is freed, so connected() is already false while that happens.
  connection_ = nullptr;
  ownConnection_.reset();
  auto& list = registry();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Database* Database::find(std::string_view name) {
  for (Database* db : registry())
    if (SqlParser::sameName(db->name_, name)) return db;
  return nullptr;
}

Database& Database::byName(std::string_view name) {
  if (Database* db = find(name)) return *db;
  throw Error("Unknown database: '" + std::string(name) + "'");
}

void Database::setConnectionFactory(ConnectionFactory f) { factory() = std::move(f); }

void Database::adopt(Connection* hostConnection) {
  if (!hostConnection) throw Error("Database '" + name_ + "': no connection to adopt");
  if (connected())
    throw Error("Database '" + name_ +
                "' is connected already; close it before adopting a connection");
  connection_ = hostConnection;
  owned_ = false;
}

void Database::open() {
  if (connected()) return;
  if (!factory())
    throw Error("Database '" + name_ +
                "' is not connected and cannot connect by itself (no connection factory)");
  // Held in a local until it proves non-null; if the factory throws, the members are unchanged.
  std::unique_ptr<Connection> own = factory()(*this);
  if (!own) throw Error("Database '" + name_ + "': the connection factory gave no connection");
  ownConnection_ = std::move(own);
  // Set before afterConnect, so that the handler can use connection() without starting another
  // open().
  connection_ = ownConnection_.get();
  owned_ = true;
  try {
    if (afterConnect) afterConnect(*this);
  } catch (...) {
    // A session that could not be prepared is not used.
    connection_ = nullptr;
    ownConnection_.reset();
    owned_ = false;
    throw;
  }
}

void Database::close() {
  closeDatasets();
  connection_ = nullptr;
  ownConnection_.reset();  // an adopted connection stays the host's
  owned_ = false;
}

Connection& Database::connection() {
  if (!connected()) open();
  return *connection_;
}

void Database::setParams(std::vector<std::string> lines) {
  if (connected())
    throw Error("Database '" + name_ +
                "': the parameter list can be changed only while the database is not connected");
  params_ = std::move(lines);
}

void Database::setParamsText(std::string_view text) { setParams(SqlParser::splitLines(text)); }

std::string Database::paramsText() const {
  std::string text;
  for (const std::string& line : params_) text += line + "\r\n";
  return text;
}

std::string Database::paramValue(std::string_view name) const {
  for (const std::string& line : params_) {
    // Cut at the first '=', so the value may hold more of them: "A=b=c" gives "b=c" for A. The
    // first matching line wins, and a line without '=' is skipped.
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SqlParser::sameName(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  return {};
}

void Database::startTransaction() {
  if (!connected()) throw Error("Database '" + name_ + "' is not connected");
  if (connection_->inTransaction())
    throw Error("Database '" + name_ + "': a transaction is already in progress");
  connection_->startTransaction();
}

void Database::commit() {
  // Also covers a database that is not connected, since inTransaction() is false then.
  if (!inTransaction()) throw Error("Database '" + name_ + "': no transaction is in progress");
  connection_->commit();
}

void Database::rollback() {
  if (!inTransaction()) throw Error("Database '" + name_ + "': no transaction is in progress");
  connection_->rollback();
}

bool Database::inTransaction() const { return connected() && connection_->inTransaction(); }

void Database::closeDatasets() {
  // Runs over a copy, since a query that unregisters itself would invalidate iterators into
  // datasets_. The destructor passes false here instead of true.
  for (Query* q : std::vector<Query*>(datasets_)) q->closeFromDatabase(true);
}

void Database::registerDataset(Query* q) {
  // Registering twice keeps one entry, so one pass over the list reaches a query once.
  if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

void Database::unregisterDataset(Query* q) {
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), q), datasets_.end());
}

}  // namespace db

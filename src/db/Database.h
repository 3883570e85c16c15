#pragma once
// A named database: the one place through which queries reach a Connection. Queries name their
// database by text ("Data_Base"), found in a process-wide registry without regard to case.
//
// A Database either adopts a connection that the host opened (it shares the host's session and
// transaction and never closes or frees it), or opens one of its own from its NAME=VALUE
// parameter list through the installed connection factory; only the latter fires afterConnect.

#include "db/Connection.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Query;

class Database {
public:
  // Opens a connection of the database's own from its parameter list.
  using ConnectionFactory = std::function<std::unique_ptr<Connection>(const Database&)>;

  // Registers the database under its name; a second live database of the same name (compared
  // without regard to case) is an error.
  explicit Database(std::string name = "Data_Base");
  ~Database();  // closes its datasets and releases the connection (an adopted one stays open)
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& name() const { return name_; }

  // The registered database of that name, compared without regard to case; nullptr if none.
  static Database* find(std::string_view name);
  // As find(), but throws db::Error naming the missing database.
  static Database& byName(std::string_view name);

  static void setConnectionFactory(ConnectionFactory factory);  // empty: none installed

  // --- Connection -------------------------------------------------------------------------------
  // Shares a connection that the host opened. The database must not be connected already.
  void adopt(Connection* hostConnection);
  // Connects by itself: asks the factory for a connection from the parameter list, then fires
  // afterConnect. If afterConnect throws, the new connection is closed again and the error passes.
  // Does nothing when already connected.
  void open();
  // Closes every dataset bound to the database, then lets go of the connection: an adopted one is
  // only forgotten (the host's stays open), an own one is closed and freed.
  void close();
  void detach() { close(); }

  bool connected() const { return connection_ != nullptr; }
  bool adopted() const { return connected() && !owned_; }
  // The connection; connects by itself first when not connected (as a query's open does).
  Connection& connection();

  // Fired after open() connected by itself; never when a connection is adopted.
  std::function<void(Database&)> afterConnect;

  // --- Parameter list: lines NAME=VALUE --------------------------------------------------------
  const std::vector<std::string>& params() const { return params_; }
  // Replaces the whole list; allowed only while not connected (throws db::Error otherwise).
  void setParams(std::vector<std::string> lines);
  // As setParams, from text whose lines end with CR LF or LF.
  void setParamsText(std::string_view text);
  // The list as text, each line ended by CR LF.
  std::string paramsText() const;
  // The value of NAME (compared without regard to case); "" when missing.
  std::string paramValue(std::string_view name) const;

  // --- Transactions (on the connection; an adopted one is the host's transaction) --------------
  void startTransaction();  // throws if one is in progress already
  void commit();            // throws if none is in progress
  void rollback();          // throws if none is in progress
  bool inTransaction() const;

  // --- Datasets --------------------------------------------------------------------------------
  void closeDatasets();
  int datasetCount() const { return int(datasets_.size()); }

private:
  friend class Query;
  void registerDataset(Query* q);
  void unregisterDataset(Query* q);

  std::string name_;
  std::vector<std::string> params_;
  Connection* connection_ = nullptr;
  std::unique_ptr<Connection> ownConnection_;
  bool owned_ = false;
  std::vector<Query*> datasets_;
};

}  // namespace db

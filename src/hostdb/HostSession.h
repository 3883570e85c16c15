#pragma once
// One session of the host database stand-in: what the host hands the library as its database
// handle, and what a host procedure receives as the calling session. It has its own database
// user (USER), its own transaction and its own package state (the current company ...).
//
// Statements are written in the slice of Oracle the library speaks; the session rewrites them for
// SQLite (see SqlRewriter.h). Outside an explicit transaction each statement commits on its own.
// Statements that a host procedure runs through its session join the caller's transaction and
// the calling block's savepoint, so a failing block undoes them too.

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

class HostDatabase;

class HostSession : public db::Connection {
public:
  ~HostSession() override;
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // db::Connection. Errors are db::Error with Oracle-like messages ("ORA-00942: ...").
  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override;
  int64_t execute(const db::Statement& st) override;
  void startTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;
  std::string userName() const override;

  // Package state kept per session by the host packages, under keys the package chooses
  // ("KOVRA.PKG_KOVRA.EMPRESA"); Null when never set.
  db::Variant packageValue(std::string_view key) const;
  void setPackageValue(std::string_view key, db::Variant value);

  // Roles enabled by SET ROLE in this session (upper case).
  const std::vector<std::string>& enabledRoles() const;

  // The server clock (SYSDATE) of the database this session belongs to.
  db::DateTime sysdate() const;
  HostDatabase& database() const;

  // Runs a query and returns the first column of its first row; Null when there is no row.
  db::Variant queryValue(const db::Statement& st);

  // Runs a script of statements in the Oracle slice, each ended by ";" (an anonymous block
  // "BEGIN ... END;" and a CREATE TRIGGER ... END; stay whole). Stops at the first error, which
  // names the failing statement.
  void executeScript(std::string_view script);

  struct Impl;  // the engine's view of the session (SQLite handle, statement cache ...)
  Impl& impl() { return *impl_; }

private:
  friend class HostDatabase;
  HostSession(HostDatabase& database, std::string user);
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostdb

#pragma once
// The stand-in of the host's Oracle database: a main SQLite file with the schemas KOVRA,
// KOVRA_MAT, KOVRA_FIS, KOVRA_PEC and KOVRA_PCP attached (one file each beside it, or all in
// memory for tests). It hands out sessions, holds the registry of host procedures and functions,
// the job queue, the server clock and the role passwords of SET ROLE.
//
// Files use SQLite's rollback journal (not WAL), so one transaction spans all schemas atomically.
//
//   auto host = hostdb::HostDatabase::inMemory();
//   host->executeNative("CREATE TABLE KOVRA.T (ID NUMBER, NOME VARCHAR2(40))");
//   auto session = host->connect("ANA");          // a db::Connection with USER = 'ANA'
//   session->execute({"insert into kovra.t values (1, 'x')", {}});

#include "db/DateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

class HostSession;
class JobQueue;
class ProcedureRegistry;

class HostDatabase {
public:
  // The schemas, in the order they are attached.
  static const std::vector<std::string>& schemaNames();
  // File names inside a database folder: the main file and "<SCHEMA>.db" for each schema.
  static constexpr const char* kMainFileName = "HOST.db";

  // Opens an existing database folder. Throws db::Error with one clear message when the folder
  // or a file is missing, read-only or not a valid database.
  static std::unique_ptr<HostDatabase> open(const std::string& folder);
  // Creates the database files in a folder (created when missing; existing files are refused)
  // with the stand-in's own objects (DUAL, the job queue) and empty schemas.
  static std::unique_ptr<HostDatabase> create(const std::string& folder);
  // A private database in memory, with the stand-in's own objects and empty schemas.
  static std::unique_ptr<HostDatabase> inMemory();

  ~HostDatabase();
  HostDatabase(const HostDatabase&) = delete;
  HostDatabase& operator=(const HostDatabase&) = delete;

  // A new session of database user `user` (stored and returned by USER in upper case). Sessions
  // must end before the database they belong to.
  std::unique_ptr<HostSession> connect(std::string_view user);

  ProcedureRegistry& procedures();
  JobQueue& jobs();

  // Runs SQLite statements as they stand (no Oracle rewrite), e.g. the DDL of the host's tables.
  // Throws db::Error naming the failing statement.
  void executeNative(std::string_view sql);

  // The server clock. By default the machine's local time; tests fix it.
  db::DateTime now() const;
  void setFixedNow(db::DateTime t);
  void clearFixedNow();

  // How long a statement waits for a lock another session or program holds before it fails with
  // ORA-00054 (5 seconds by default). Applies to sessions connected afterwards.
  int lockWaitMilliseconds() const;
  void setLockWaitMilliseconds(int milliseconds);

  // Role passwords for SET ROLE <role> IDENTIFIED BY <password>. A role without a password set
  // cannot be enabled. The demo host and tests set them; they are never logged.
  void setRolePassword(std::string_view role, std::string password);
  bool checkRolePassword(std::string_view role, std::string_view password) const;
  bool roleExists(std::string_view role) const;

  // The folder of the files; empty for a database in memory.
  const std::string& folder() const;

  struct Impl;
  Impl& impl() { return *impl_; }

private:
  HostDatabase();
  std::unique_ptr<Impl> impl_;
};

}  // namespace hostdb

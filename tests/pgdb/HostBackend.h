#pragma once
// The host database a library test runs on, chosen by the environment so that one test source
// runs on both backends: the SQLite stand-in in memory (the default) or, with
// IC_TEST_BACKEND=server, a fresh database on the PostgreSQL server that IC_PG_URL names (a copy
// of a template holding the host's objects and, when asked, the demo data set). It opens a
// session of the test's user and the session database "Data_Base" sharing it, as the library's
// data module does.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/JobRunSummary.h"
#include "db/Variant.h"

#include <memory>
#include <optional>
#include <string>

namespace hostdb {
class HostDatabase;
}
namespace pgdb {
class PgDatabase;
}

namespace pgdbtest {

class HostBackend {
public:
  // Whether the environment asks for the server (IC_TEST_BACKEND=server).
  static bool serverChosen();
  // Why the chosen backend cannot run (the server asked for without IC_PG_URL), or empty.
  static std::string unavailable();

  struct Options {
    bool demoRows = false;                  // the demo data set, or the empty tables
    std::optional<db::DateTime> demoClock;  // the clock it is written at (else the machine's)
    bool sessionDatabase = true;            // "Data_Base" over the session
    std::optional<bool> useServer;          // the backend; unset: IC_TEST_BACKEND chooses
  };

  // The host's tables and routines (and what `options` asks for) and a session of `user`.
  HostBackend(const std::string& user, const Options& options);
  ~HostBackend();
  HostBackend(const HostBackend&) = delete;
  HostBackend& operator=(const HostBackend&) = delete;

  bool onServer() const { return server_ != nullptr; }
  // The stand-in, for what only it offers (its procedure registry, native SQLite); null on the
  // server.
  hostdb::HostDatabase* standIn() { return standIn_.get(); }
  pgdb::PgDatabase* server() { return server_.get(); }
  // The libpq address of the server's database of this test, for another program to connect
  // as `user` (empty on the stand-in).
  std::string serverAddressAs(const std::string& user) const;

  db::Connection& session() { return *session_; }
  db::Database& database() { return *database_; }  // with Options::sessionDatabase
  // Another session of `user`, as another workstation's.
  std::unique_ptr<db::Connection> connect(const std::string& user);

  void setFixedNow(db::DateTime t);
  // The password of SET ROLE `role` (kept as a digest).
  void setRolePassword(const std::string& role, const std::string& password);
  // Runs the job queue's due jobs once, as the database's own runner does; returns the runs.
  int runDueJobs();
  // The same, saying what it did job by job.
  db::JobRunSummary runJobTick();
  // Runs a statement on the session (DML, a block).
  void exec(const std::string& sql);
  // Runs a statement as the owner of the host's objects (DDL a test breaks things with).
  void execAsOwner(const std::string& sql);
  // Runs a script of Oracle statements on the session.
  void executeScript(const std::string& script);
  db::Variant value(const std::string& sql);

private:
  std::unique_ptr<hostdb::HostDatabase> standIn_;
  std::string serverDatabase_;
  std::unique_ptr<pgdb::PgDatabase> server_;
  std::unique_ptr<db::Connection> session_;
  std::unique_ptr<db::Database> database_;
};

}  // namespace pgdbtest

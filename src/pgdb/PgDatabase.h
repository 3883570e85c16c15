#pragma once
// The host database on a PostgreSQL server: installs the host's objects into a database, hands
// out sessions of the host's users, and drives the server clock and the job queue for the demo
// and the tests.
//
//   pgdb::PgDatabase server("postgresql:///ic?host=/tmp/pg/socket&user=postgres");
//   server.createDemo();                      // the objects and the demo data set
//   auto session = server.connect("DEMO");    // a db::Connection with USER = 'DEMO'
//
// The address names a superuser (or the database's owner with CREATEROLE): installing objects,
// creating the users' roles and fixing the clock need it. Sessions of users run as their own
// roles, created on first use (upper case, as Oracle names users).

#include "db/DateTime.h"
#include "db/JobRunSummary.h"
#include "pgdb/PgSession.h"

#include <memory>
#include <string>
#include <string_view>

namespace pgdb {

class PgDatabase {
public:
  // `database` overrides the database the address names (tests use a database of their own).
  explicit PgDatabase(std::string address, std::string database = {});
  ~PgDatabase();

  const std::string& address() const { return address_; }

  // Whether the host's objects are installed.
  bool installed();
  // Installs orafce, the compatibility pieces, the five schemas with the host's tables, the
  // host's routines, the job queue and the catalogue packages. Refuses a database that has them.
  void create();
  // create() and the demo data set (the same rows as the stand-in's), then runs each job once.
  void createDemo();
  // The demo data set alone, into a database create() installed (at the server clock).
  void writeDemo();
  // Drops everything create() installed (tests start from an empty database).
  void dropAll();

  // A session of database user `user` (upper case).
  std::unique_ptr<PgSession> connect(std::string_view user);
  // The administrator's session (the address's user).
  PgSession& admin();

  // The server clock. By default the machine's time; tests and demos fix it.
  void setFixedNow(db::DateTime t);
  void clearFixedNow();

  // Role passwords for SET ROLE (kept as digests on the server).
  void setRolePassword(std::string_view role, std::string_view password);

  // Runs every due job once (the runner pg_cron calls every minute) and says what it did.
  db::JobRunSummary runDueJobs();
  // Whether pg_cron runs the job queue inside the server; schedules the runner when it can.
  bool scheduleRunner();

private:
  std::string address_;
  std::string database_;
  std::unique_ptr<PgSession> admin_;
};

}  // namespace pgdb

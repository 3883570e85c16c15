#pragma once
// Where the demo host's commands find the host database: the SQLite stand-in in a folder, or a
// PostgreSQL server at an address ("postgresql://..." or "postgres://..."; `--server URL` on the
// command line). Both give sessions of the host's users as db::Connection.

#include "db/Connection.h"
#include "db/JobRunSummary.h"

#include <memory>
#include <string>
#include <string_view>

namespace hostdb {
class HostDatabase;
}
namespace pgdb {
class PgDatabase;
}

namespace host {

class HostBackend {
public:
  static bool isServerAddress(std::string_view location);

  // Opens the database at `location`. The stand-in gets the host's routines registered; both
  // take the role password of SET ROLE from the environment variable IC_ROLE_PASSWORD (never
  // from the command line, where other users of the machine could read it).
  static std::unique_ptr<HostBackend> open(const std::string& location);
  // Creates the host's objects with the demo data: in an empty folder, or in a server database
  // that holds none of them.
  static std::unique_ptr<HostBackend> createDemo(const std::string& location);
  // Opens the database, or creates it with the demo data when it holds none (`created` tells).
  static std::unique_ptr<HostBackend> openOrCreateDemo(const std::string& location, bool& created);

  ~HostBackend();

  std::unique_ptr<db::Connection> connect(const std::string& user);
  // The stand-in behind this backend, or null on a server.
  hostdb::HostDatabase* standIn() const { return standIn_.get(); }
  // Runs the jobs that are due now and says what that did, job by job, on either backend.
  db::JobRunSummary runDueJobs();
  // Whether the server runs the job queue by itself (pg_cron), so no process of ours has to.
  bool jobsRunInServer() const { return jobsInServer_; }

private:
  HostBackend() = default;
  std::unique_ptr<hostdb::HostDatabase> standIn_;
  std::unique_ptr<pgdb::PgDatabase> server_;
  bool jobsInServer_ = false;
};

}  // namespace host

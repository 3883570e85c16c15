#include "HostBackend.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/JobQueue.h"
#include "pgdb/PgDatabase.h"

#include <cstdlib>
#include <filesystem>

namespace host {

bool HostBackend::isServerAddress(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// Defined here because the header only forward-declares the two database classes, and unique_ptr
// needs the complete types to delete them.
HostBackend::~HostBackend() = default;

std::unique_ptr<HostBackend> HostBackend::open(const std::string& location) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<HostBackend> b(new HostBackend);
  const char* password = std::getenv("IC_ROLE_PASSWORD");
  if (isServerAddress(location)) {
    b->server_ = std::make_unique<pgdb::PgDatabase>(location);
    if (!b->server_->installed())
      throw std::runtime_error(
          "the database at the server address holds no host database; create it with "
          "ic-host create-demo --server ADDRESS");
    if (password) b->server_->setRolePassword("KOVRA_USER", password);
    b->jobsInServer_ = b->server_->scheduleRunner();
    return b;
  }
  b->standIn_ = hostdb::HostDatabase::open(location);
  if (password) b->standIn_->setRolePassword("KOVRA_USER", password);
  hostdb::DemoData::registerRoutines(*b->standIn_);
  return b;
}

std::unique_ptr<HostBackend> HostBackend::createDemo(const std::string& location) {
  if (isServerAddress(location)) {
    pgdb::PgDatabase(location).createDemo();
  } else {
    auto database = hostdb::HostDatabase::create(location);
    hostdb::DemoData::create(*database);
  }
  return open(location);
}

std::unique_ptr<HostBackend> HostBackend::openOrCreateDemo(const std::string& location,
                                                           bool& created) {
  if (isServerAddress(location)) created = !pgdb::PgDatabase(location).installed();
  else
    created = !std::filesystem::exists(std::filesystem::path(location) /
                                       hostdb::HostDatabase::kMainFileName);
  return created ? createDemo(location) : open(location);
}

std::unique_ptr<db::Connection> HostBackend::connect(const std::string& user) {
  if (server_) return server_->connect(user);
  return standIn_->connect(user);
}

db::JobRunSummary HostBackend::runDueJobs() {
  if (server_) return server_->runDueJobs();
  return standIn_->jobs().runDueJobs();
}

}  // namespace host

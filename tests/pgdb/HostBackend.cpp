#include "HostBackend.h"

#include "PgServerFixture.h"

#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/JobQueue.h"
#include "pgdb/PgDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace pgdbtest {
namespace {

// A program asked to run on the server without one skips every test, saying why, instead of
// failing each in its fixture.
class ServerRequired : public ::testing::Environment {
public:
  void SetUp() override {
    if (const std::string why = HostBackend::unavailable(); !why.empty()) GTEST_SKIP() << why;
  }
};

// The variable exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const serverRequired =
    ::testing::AddGlobalTestEnvironment(new ServerRequired);

}  // namespace

bool HostBackend::serverChosen() {
  const char* chosen = std::getenv("IC_TEST_BACKEND");
  return chosen && std::string_view(chosen) == "server";
}

std::string HostBackend::unavailable() {
  if (serverChosen() && serverAddress().empty())
    return "IC_TEST_BACKEND=server needs IC_PG_URL, the address of a PostgreSQL server";
  return {};
}

HostBackend::HostBackend(const std::string& user, const Options& options) {
  // An explicit option wins over the environment variable; only an unset one falls back to it.
  if (options.useServer.value_or(serverChosen())) {
    if (serverAddress().empty())
      throw std::runtime_error("no PostgreSQL server to test against: IC_PG_URL is not set");
    serverDatabase_ = freshDatabase(options.demoRows, options.demoClock);
    server_ = std::make_unique<pgdb::PgDatabase>(serverAddress(), serverDatabase_);
    session_ = server_->connect(user);
  } else {
    standIn_ = hostdb::HostDatabase::inMemory();
    // The clock is fixed before the demo rows are created, so it already holds while they are
    // written.
    if (options.demoClock) standIn_->setFixedNow(*options.demoClock);
    if (options.demoRows) {
      hostdb::DemoData::create(*standIn_);
    } else {
      hostdb::DemoData::registerRoutines(*standIn_);
      hostdb::DemoData::createSchema(*standIn_);
    }
    session_ = standIn_->connect(user);
  }
  if (!options.sessionDatabase) return;
  database_ = std::make_unique<db::Database>("Data_Base");
  database_->adopt(session_.get());
}

HostBackend::~HostBackend() {
  // Teardown runs from user to owner: the adopting database, the session, then the backend.
  // PostgreSQL normally refuses to drop a database that still has connections, so the drop comes
  // last.
  database_.reset();  // before the session it adopted
  session_.reset();
  server_.reset();
  standIn_.reset();
  if (!serverDatabase_.empty()) dropDatabase(serverDatabase_);
}

std::unique_ptr<db::Connection> HostBackend::connect(const std::string& user) {
  if (server_) return server_->connect(user);
  return standIn_->connect(user);
}

std::string HostBackend::serverAddressAs(const std::string& user) const {
  if (!server_) return {};
  // Parameters after the path override it and the address's own user.
  const std::string address = serverAddress();
  // An address that already carries parameters is extended with '&'; otherwise '?' starts the
  // list.
  const char joint = address.find('?') == std::string::npos ? '?' : '&';
  return address + joint + "dbname=" + serverDatabase_ + "&user=" + user;
}

void HostBackend::setFixedNow(db::DateTime t) {
  if (server_) server_->setFixedNow(t);
  else standIn_->setFixedNow(t);
}

void HostBackend::setRolePassword(const std::string& role, const std::string& password) {
  if (server_) server_->setRolePassword(role, password);
  else standIn_->setRolePassword(role, password);
}

int HostBackend::runDueJobs() { return runJobTick().runs(); }

db::JobRunSummary HostBackend::runJobTick() {
  if (server_) return server_->runDueJobs();
  return standIn_->jobs().runDueJobs();
}

void HostBackend::exec(const std::string& sql) { session_->execute({sql, {}}); }

void HostBackend::execAsOwner(const std::string& sql) {
  if (server_) server_->admin().execute({sql, {}});
  else session_->execute({sql, {}});
}

void HostBackend::executeScript(const std::string& script) {
  // The downcast relies on session_ having come from server_ whenever server_ is set.
  if (server_) static_cast<pgdb::PgSession&>(*session_).executeScript(script);
  else static_cast<hostdb::HostSession&>(*session_).executeScript(script);
}

db::Variant HostBackend::value(const std::string& sql) {
  return db::queryValue(*session_, {sql, {}});
}

}  // namespace pgdbtest

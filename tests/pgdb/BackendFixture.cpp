#include "BackendFixture.h"

#include "hostdb/DemoProcedures.h"
#include "hostdb/HostDatabase.h"
#include "pgdb/PgDatabase.h"

namespace pgdbtest {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::StandIn ? "StandIn" : "Server";
}

void BackendTest::SetUp() {
  const bool server = GetParam() == Backend::Server;
  // The skip returns from SetUp, so backend_ stays null and TearDown resets an empty pointer.
  if (server && serverAddress().empty())
    GTEST_SKIP() << "IC_PG_URL is not set: no PostgreSQL server to test against";
  backend_ = std::make_unique<HostBackend>(
      "ANA", HostBackend::Options{.sessionDatabase = false, .useServer = server});
  backend_->setFixedNow(serverNow());
}

void BackendTest::TearDown() { backend_.reset(); }

void BackendTest::setNow(db::DateTime t) { backend_->setFixedNow(t); }

void BackendTest::registerResource(const std::string& name, bool failing) {
  if (hostdb::HostDatabase* standIn = backend_->standIn()) {
    hostdb::DemoProcedures::registerResource(
        standIn->procedures(), name,
        failing ? hostdb::ResourceBody(hostdb::DemoProcedures::failingRun)
                : hostdb::DemoProcedures::standardRun);
    return;
  }
  backend_->server()->admin().execute({"CALL ic.demo_register_resource(:name, :failing)",
                                       {{"name", name}, {"failing", db::Variant(failing)}}});
  // The session was opened before this procedure was registered, so its view of the routines has
  // to be renewed.
  static_cast<pgdb::PgSession&>(backend_->session()).refreshRoutines();
}

std::string BackendTest::errorOf(const std::string& sql, db::ParamList params) {
  try {
    backend_->session().execute({sql, std::move(params)});
  } catch (const std::exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error from: " << sql;
  return {};
}

}  // namespace pgdbtest

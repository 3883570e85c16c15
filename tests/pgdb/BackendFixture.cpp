#include "BackendFixture.h"

#include "hostdb/DemoData.h"
#include "hostdb/DemoProcedures.h"
#include "hostdb/HostSession.h"

namespace pgdbtest {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::StandIn ? "StandIn" : "Server";
}

void BackendTest::SetUp() {
  if (GetParam() == Backend::StandIn) {
    standIn_ = hostdb::HostDatabase::inMemory();
    standIn_->setFixedNow(serverNow());
    hostdb::DemoData::registerRoutines(*standIn_);
    hostdb::DemoData::createSchema(*standIn_);
    session_ = standIn_->connect("ANA");
    return;
  }
  if (serverAddress().empty())
    GTEST_SKIP() << "IC_PG_URL is not set: no PostgreSQL server to test against";
  database_ = freshDatabase();
  server_ = std::make_unique<pgdb::PgDatabase>(serverAddress(), database_);
  server_->setFixedNow(serverNow());
  session_ = server_->connect("ANA");
}

void BackendTest::TearDown() {
  session_.reset();
  server_.reset();
  standIn_.reset();
  if (!database_.empty()) dropDatabase(database_);
}

void BackendTest::setNow(db::DateTime t) {
  if (standIn_) standIn_->setFixedNow(t);
  else server_->setFixedNow(t);
}

void BackendTest::registerResource(const std::string& name, bool failing) {
  if (standIn_) {
    hostdb::DemoProcedures::registerResource(
        standIn_->procedures(), name,
        failing ? hostdb::ResourceBody(hostdb::DemoProcedures::failingRun)
                : hostdb::DemoProcedures::standardRun);
    return;
  }
  server_->admin().execute({"CALL ic.demo_register_resource(:name, :failing)",
                            {{"name", name}, {"failing", db::Variant(failing)}}});
  static_cast<pgdb::PgSession&>(*session_).refreshRoutines();
}

std::string BackendTest::errorOf(const std::string& sql, db::ParamList params) {
  try {
    session_->execute({sql, std::move(params)});
  } catch (const std::exception& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error from: " << sql;
  return {};
}

}  // namespace pgdbtest

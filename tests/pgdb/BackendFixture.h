#pragma once
// Fixture of the tests that run the same cases on both host database backends: the SQLite
// stand-in in memory and the PostgreSQL server (skipped without IC_PG_URL). Each gets the host's
// tables and routines, a fixed server clock and a session of user ANA; the cases use only what
// both offer (db::Connection, the clock, the demo resources' procedures).

#include "HostBackend.h"
#include "PgServerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pgdbtest {

enum class Backend { StandIn, Server };

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override;
  void TearDown() override;

  db::Connection& session() { return backend_->session(); }
  HostBackend& backend() { return *backend_; }
  void setNow(db::DateTime t);
  // A resource procedure NAME (with NAME_RESOLVE) that runs the demo's standard run, or fails.
  void registerResource(const std::string& name, bool failing = false);

  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return db::queryValue(session(), {sql, std::move(params)});
  }
  void run(const std::string& sql, db::ParamList params = {}) {
    session().execute({sql, std::move(params)});
  }
  // The error message of a statement that must fail.
  std::string errorOf(const std::string& sql, db::ParamList params = {});

private:
  std::unique_ptr<HostBackend> backend_;
};

}  // namespace pgdbtest

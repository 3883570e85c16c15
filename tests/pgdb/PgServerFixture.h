#pragma once
// Fixture of the server backend's tests: the server named by IC_PG_URL (a superuser; scripts/test
// starts a cluster of its own and sets it). The host's objects are installed once per test
// program into a template database; each test gets a fresh copy of it, at a fixed server clock.
// Without IC_PG_URL the tests are skipped.

#include "db/DateTime.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace pgdbtest {

// The server's address, empty when the tests run without a server.
std::string serverAddress();

// Thursday 14/03/2024 10:30:00, as the stand-in's tests use.
db::DateTime serverNow();

// A fresh database with the host's objects installed (a copy of a template made once per
// program), with the demo data set written at `demoClock` (the machine's time without it) when
// `demoRows`, and its removal.
std::string freshDatabase(bool demoRows = false,
                          std::optional<db::DateTime> demoClock = std::nullopt);
void dropDatabase(const std::string& name);

class PgServerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The first column of the first row as a Variant.
  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return db::queryValue(*session, {sql, std::move(params)});
  }
  // The error message of a statement that must fail.
  std::string failure(const std::string& sql, db::ParamList params = {});
  std::string failure(pgdb::PgSession& s, const std::string& sql, db::ParamList params = {});

  std::string database;
  std::unique_ptr<pgdb::PgDatabase> server;
  std::unique_ptr<pgdb::PgSession> session;  // user ANA
};

}  // namespace pgdbtest

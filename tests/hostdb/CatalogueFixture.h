#pragma once
// Shared fixture of the catalogue tests: the stand-in in memory at a fixed server clock, with
// the host's tables and routines.

#include "db/DateTime.h"
#include "db/Variant.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace cataloguetest {

// Thursday 14/03/2024 10:30:00 on the server.
inline db::DateTime serverNow() { return db::DateTime::fromCivil({2024, 3, 14, 10, 30, 0, 0}); }

inline double minutes(double n) { return n / 1440.0; }

class CatalogueFixture : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->setFixedNow(serverNow());
    hostdb::DemoData::createWithoutRows(*host);
    session = host->connect("ANA");
  }

  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return session->queryValue({sql, std::move(params)});
  }
  void run(const std::string& sql, db::ParamList params = {}) {
    session->execute({sql, std::move(params)});
  }
  // The message of the db::Error a statement raises; fails the test when it raises none.
  std::string errorOf(const std::string& sql, db::ParamList params = {}) {
    try {
      session->execute({sql, std::move(params)});
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from: " << sql;
    return {};
  }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

}  // namespace cataloguetest

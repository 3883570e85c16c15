#pragma once
// The session layer's fixture: the host database stand-in in memory (host tables and routines,
// server clock fixed, role password set), a host session of user ANA as the host's handle, and
// the data module with settings given in code.

#include "db/Connection.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "pgdb/HostBackend.h"
#include "session/DataModuleLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sessiontest {

inline constexpr const char* kRolePassword = "Kovra#2024";

// Wednesday 10/04/2024 08:15:00 on the server.
inline db::DateTime serverNow() { return db::DateTime::fromCivil({2024, 4, 10, 8, 15, 0, 0}); }

class SessionFixture : public ::testing::Test {
protected:
  void SetUp() override {
    backend = std::make_unique<pgdbtest::HostBackend>(
        "ANA", pgdbtest::HostBackend::Options{.sessionDatabase = false});
    backend->setFixedNow(serverNow());
    backend->setRolePassword("KOVRA_USER", kRolePassword);
    hostSession = &backend->session();
    module = std::make_unique<session::TDataModule_Library>(environment());
  }

  void TearDown() override {
    module.reset();
    db::Database::setConnectionFactory({});
    hostSession = nullptr;
    backend.reset();
  }

  session::TDataModule_Library::Environment environment() {
    session::TDataModule_Library::Environment env;
    env.hostDirectory = hostDirectory;
    session::LibrarySettings settings;
    settings.serverName = "KOVRA_TESTE";
    settings.userName = "ANA";
    settings.password = "ana-secret";
    settings.rolePassword = rolePassword;
    env.settings = settings;
    env.reportError = [this](const std::exception& e) { reported.push_back(e.what()); };
    return env;
  }

  // Makes the data module's database share the host session, as DBSync leaves it.
  void adoptHost() { module->Database1.adopt(hostSession); }

  void run(const std::string& sql, db::ParamList params = {}) {
    hostSession->execute({sql, std::move(params)});
  }
  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return db::queryValue(*hostSession, {sql, std::move(params)});
  }

  std::string hostDirectory;  // empty: no translation file is looked for
  std::string rolePassword = kRolePassword;
  std::vector<std::string> reported;               // errors shown while the data module was created
  std::unique_ptr<pgdbtest::HostBackend> backend;  // the stand-in, or the server
  db::Connection* hostSession = nullptr;           // the host's handle: the backend's session
  std::unique_ptr<session::TDataModule_Library> module;
};

}  // namespace sessiontest

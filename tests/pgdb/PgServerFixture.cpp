#include "PgServerFixture.h"

#include <unistd.h>
#include <cstdlib>

namespace pgdbtest {
namespace {

std::unique_ptr<pgdb::PgSession>& adminSession() {
  static std::unique_ptr<pgdb::PgSession> admin;
  if (!admin) admin = pgdb::PgSession::open(serverAddress());
  return admin;
}

std::string templateName(bool demo) {
  return std::string(demo ? "ic_demo_template_" : "ic_template_") + std::to_string(getpid());
}

// Installs the host's objects (and the demo data set) into a template database once per program;
// the templates are dropped at exit.
void ensureTemplate(bool demo) {
  static bool done[2] = {false, false};
  if (done[demo]) return;
  auto& admin = adminSession();
  admin->executeNative("DROP DATABASE IF EXISTS " + templateName(demo));
  admin->executeNative("CREATE DATABASE " + templateName(demo));
  {
    pgdb::PgDatabase install(serverAddress(), templateName(demo));
    if (demo) install.createDemo();
    else install.create();
  }
  static const bool registered = [] {
    std::atexit([] {
      try {
        for (bool demo : {false, true})
          adminSession()->executeNative("DROP DATABASE IF EXISTS " + templateName(demo) +
                                        " WITH (FORCE)");
        adminSession().reset();
      } catch (...) {
      }
    });
    return true;
  }();
  (void)registered;
  done[demo] = true;
}

}  // namespace

std::string serverAddress() {
  const char* url = std::getenv("IC_PG_URL");
  return url ? url : "";
}

db::DateTime serverNow() { return db::DateTime::fromCivil({2024, 3, 14, 10, 30, 0, 0}); }

std::string freshDatabase(bool demoRows) {
  ensureTemplate(demoRows);
  static int counter = 0;
  std::string name = "ic_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  adminSession()->executeNative("CREATE DATABASE " + name + " TEMPLATE " + templateName(demoRows));
  return name;
}

void dropDatabase(const std::string& name) {
  adminSession()->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

void PgServerTest::SetUp() {
  if (serverAddress().empty())
    GTEST_SKIP() << "IC_PG_URL is not set: no PostgreSQL server to test against";
  database = freshDatabase();
  server = std::make_unique<pgdb::PgDatabase>(serverAddress(), database);
  server->setFixedNow(serverNow());
  session = server->connect("ana");
}

void PgServerTest::TearDown() {
  session.reset();
  server.reset();
  if (!database.empty()) dropDatabase(database);
}

std::string PgServerTest::failure(const std::string& sql, db::ParamList params) {
  return failure(*session, sql, std::move(params));
}

std::string PgServerTest::failure(pgdb::PgSession& s, const std::string& sql,
                                  db::ParamList params) {
  try {
    s.execute({sql, std::move(params)});
  } catch (const db::Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no error from: " << sql;
  return {};
}

}  // namespace pgdbtest

/*
 * Gives server tests their own PostgreSQL databases by copying a prepared template. One admin
 * session creates and drops databases; a template is built at its first request, reused for the
 * rest of the process and dropped at exit. SetUp copies one, fixes its clock and connects as ana,
 * and TearDown closes those connections before dropping the copy.
 */
#include "PgServerFixture.h"

#include <unistd.h>
#include <cstdlib>
#include <optional>
#include <vector>

namespace pgdbtest {
namespace {

std::unique_ptr<pgdb::PgSession>& adminSession() {
  static std::unique_ptr<pgdb::PgSession> admin;
  if (!admin) admin = pgdb::PgSession::open(serverAddress());
  return admin;
}

std::vector<std::string>& templates() {
  static std::vector<std::string> names;
  return names;
}

// A template database with the host's objects (and the demo data set written at `demoClock`),
// made once per program; the templates are dropped at exit.
std::string ensureTemplate(bool demo, std::optional<db::DateTime> demoClock) {
  std::string name =
      std::string(demo ? "ic_demo_template_" : "ic_template_") + std::to_string(getpid());
  if (demoClock) name += "_" + std::to_string(int64_t(demoClock->days() * 86400));
  for (const std::string& made : templates())
    if (made == name) return name;
  auto& admin = adminSession();
  admin->executeNative("DROP DATABASE IF EXISTS " + name);
  admin->executeNative("CREATE DATABASE " + name);
  {
    // Scoped so that this connection is closed before anyone copies the template: PostgreSQL
    // refuses CREATE DATABASE ... TEMPLATE while other sessions are connected to the source.
    pgdb::PgDatabase install(serverAddress(), name);
    install.create();
    if (demo) {
      if (demoClock) install.setFixedNow(*demoClock);
      install.writeDemo();
      install.clearFixedNow();
    }
  }
  // Registered once, with the first template. Both function-local statics already exist by now, so
  // they are destroyed after this handler has run and it can still use them.
  if (templates().empty()) {
    std::atexit([] {
      try {
        for (const std::string& made : templates())
          adminSession()->executeNative("DROP DATABASE IF EXISTS " + made + " WITH (FORCE)");
        adminSession().reset();
      } catch (...) {
      }
    });
  }
  templates().push_back(name);
  return name;
}

}  // namespace

std::string serverAddress() {
  const char* url = std::getenv("IC_PG_URL");
  return url ? url : "";
}

db::DateTime serverNow() { return db::DateTime::fromCivil({2024, 3, 14, 10, 30, 0, 0}); }

std::string freshDatabase(bool demoRows, std::optional<db::DateTime> demoClock) {
  const std::string source = ensureTemplate(demoRows, demoClock);
  static int counter = 0;
  std::string name = "ic_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  adminSession()->executeNative("CREATE DATABASE " + name + " TEMPLATE " + source);
  return name;
}

void dropDatabase(const std::string& name) {
  adminSession()->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

// The skip returns with the members still empty, so a derived SetUp must test IsSkipped() before
// using session or server.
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
  // TearDown also runs after a skip, when no database was made.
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
  // Non-fatal: the caller goes on with an empty message.
  ADD_FAILURE() << "no error from: " << sql;
  return {};
}

}  // namespace pgdbtest

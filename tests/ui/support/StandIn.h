#pragma once
// The host database stand-in in memory for window tests: the host's tables and routines, one
// session of a user, and the session database "Data_Base" sharing that session (as the library's
// data module does after DBSync). Header-only: link hostdb.

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include "db/Database.h"

#include <memory>
#include <string>

namespace uitest {

struct StandIn {
  explicit StandIn(const std::string& user = hostdb::DemoData::kAdminUser, bool demoRows = false)
      : host(hostdb::HostDatabase::inMemory()) {
    if (demoRows) {
      hostdb::DemoData::create(*host);
    } else {
      hostdb::DemoData::createWithoutRows(*host);
    }
    session = host->connect(user);
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(session.get());
  }
  ~StandIn() {
    database.reset();  // before the session it adopted
  }

  // Runs a statement on the session (DML, a block), outside any window.
  void exec(const std::string& sql) { session->execute({sql, {}}); }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
  std::unique_ptr<db::Database> database;
};

}  // namespace uitest

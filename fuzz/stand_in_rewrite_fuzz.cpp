// The stand-in's rewrite of the Oracle slice, run in a session of an in-memory host database:
// any statement text is answered with rows or with a db::Error, never with a crash. Each input
// runs as a query and as a statement inside a transaction that is rolled back, so the database
// stays as created.

#include "FuzzCheck.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <memory>

namespace {

hostdb::HostSession& session() {
  static std::unique_ptr<hostdb::HostDatabase> database = [] {
    auto db = hostdb::HostDatabase::inMemory();
    db->executeNative("CREATE TABLE KOVRA_MAT.FUZZ (ID NUMBER, NOME VARCHAR2(40), DATA DATE)");
    db->executeNative("INSERT INTO KOVRA_MAT.FUZZ VALUES (1, 'um', 45000.5), (2, NULL, NULL)");
    return db;
  }();
  static std::unique_ptr<hostdb::HostSession> s = database->connect("FUZZ");
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hostdb::HostSession& s = session();
  const db::Statement statement{std::string(fuzz::text(data, size)), {}};
  try {
    auto rows = s.query(statement);
    const int columns = static_cast<int>(rows->columns().size());
    for (int row = 0; row < 100 && rows->next(); ++row)
      for (int c = 0; c < columns; ++c) rows->cell(c);
  } catch (const db::Error&) {
  }
  s.startTransaction();
  try {
    s.execute(statement);
  } catch (const db::Error&) {
  }
  if (s.inTransaction()) s.rollback();
  return 0;
}

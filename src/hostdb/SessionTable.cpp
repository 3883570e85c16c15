#include "hostdb/SessionTable.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"

#include <unistd.h>

#include <atomic>
#include <chrono>

namespace hostdb {
namespace {

constexpr std::string_view kIdKey = "KOVRA.SESSAO_ATUAL";

// A row of the view is matched by its values: the view shows no key of its own, and equal rows
// are interchangeable.
const char* const kView = R"sql(
CREATE VIEW KOVRA.KOVRA_SESSION AS
  SELECT NAME, C_VALUE, N_VALUE FROM KOVRA_SESSION_LINHA
   WHERE ID_SESSAO = ora_call('KOVRA.SESSAO_ATUAL');
CREATE TRIGGER KOVRA.KOVRA_SESSION_INSERIR INSTEAD OF INSERT ON KOVRA_SESSION
BEGIN
  INSERT INTO KOVRA_SESSION_LINHA (ID_SESSAO, NAME, C_VALUE, N_VALUE)
  VALUES (ora_call('KOVRA.SESSAO_ATUAL'), NEW.NAME, NEW.C_VALUE, NEW.N_VALUE);
END;
CREATE TRIGGER KOVRA.KOVRA_SESSION_ALTERAR INSTEAD OF UPDATE ON KOVRA_SESSION
BEGIN
  UPDATE KOVRA_SESSION_LINHA SET NAME = NEW.NAME, C_VALUE = NEW.C_VALUE, N_VALUE = NEW.N_VALUE
   WHERE rowid = (SELECT rowid FROM KOVRA_SESSION_LINHA
                   WHERE ID_SESSAO = ora_call('KOVRA.SESSAO_ATUAL') AND NAME IS OLD.NAME
                     AND C_VALUE IS OLD.C_VALUE AND N_VALUE IS OLD.N_VALUE LIMIT 1);
END;
CREATE TRIGGER KOVRA.KOVRA_SESSION_EXCLUIR INSTEAD OF DELETE ON KOVRA_SESSION
BEGIN
  DELETE FROM KOVRA_SESSION_LINHA
   WHERE rowid = (SELECT rowid FROM KOVRA_SESSION_LINHA
                   WHERE ID_SESSAO = ora_call('KOVRA.SESSAO_ATUAL') AND NAME IS OLD.NAME
                     AND C_VALUE IS OLD.C_VALUE AND N_VALUE IS OLD.N_VALUE LIMIT 1);
END;
)sql";

}  // namespace

void SessionTable::registerRoutine(ProcedureRegistry& registry) {
  registry.addFunction(
      "KOVRA.SESSAO_ATUAL", {},
      [](HostSession& session, const CallArguments&) { return db::Variant(sessionId(session)); },
      db::FieldType::String);
}

void SessionTable::create(HostDatabase& database) { database.executeNative(kView); }

std::string SessionTable::sessionId(HostSession& session) {
  db::Variant id = session.packageValue(kIdKey);
  if (id.isNull()) {
    // The process, its count of sessions and the time: no other session of any process that is
    // running or has run on the machine has the same.
    static std::atomic<long> serial{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    id = std::to_string(::getpid()) + "." + std::to_string(++serial) + "." +
         std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    session.setPackageValue(kIdKey, id);
  }
  return id.toString();
}

}  // namespace hostdb

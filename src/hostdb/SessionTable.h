#pragma once
// KOVRA.KOVRA_SESSION on the stand-in: the view of KOVRA.KOVRA_SESSION_LINHA (schema/10_kovra.sql)
// that holds the current session's rows only, as a temporary table would. SQLite has no per
// session rows of its own across processes, so each row carries its session's id
// (KOVRA.SESSAO_ATUAL) and the view's triggers write, change and delete the session's own rows.
// The id is kept by the session and never changes, whatever is rolled back.

#include <string>

namespace hostdb {

class HostDatabase;
class HostSession;
class ProcedureRegistry;

class SessionTable {
public:
  // KOVRA.SESSAO_ATUAL, the function the view and its triggers call.
  static void registerRoutine(ProcedureRegistry& registry);
  // The view and its triggers, after the host's tables.
  static void create(HostDatabase& database);
  // The session's id, unique among the sessions of every process on the machine.
  static std::string sessionId(HostSession& session);
};

}  // namespace hostdb

#include "RoutineDouble.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "forms/StatementClauses.h"
#include "hostdb/CallArguments.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"
#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

namespace consoletest {
namespace {

std::string literal(const std::string& text) { return forms::quoteLiteral(text); }

// The server's schema and routine name of "SCHEMA.PACKAGE.ROUTINE": kovra_mat, pkg$routine.
std::pair<std::string, std::string> serverName(const std::string& routine) {
  const std::string lower = db::AsciiText::lower(routine);
  const std::size_t first = lower.find('.');
  const std::size_t second = lower.find('.', first + 1);
  if (second == std::string::npos) return {lower.substr(0, first), lower.substr(first + 1)};
  return {lower.substr(0, first),
          lower.substr(first + 1, second - first - 1) + "$" + lower.substr(second + 1)};
}

constexpr const char* kCallTable = "public.ic_test_chamada";

}  // namespace

RoutineDouble::RoutineDouble(pgdbtest::HostBackend& backend, std::string routine,
                             const RoutineDouble* sharing)
    : backend_(backend),
      routine_(std::move(routine)),
      standInLog_(sharing ? sharing->standInLog_ : std::make_shared<std::vector<Call>>()) {}

void RoutineDouble::replaceOnServer(const std::string& body) {
  const auto [schema, name] = serverName(routine_);
  pgdb::PgSession& owner = backend_.server()->admin();
  owner.executeNative(std::string("CREATE TABLE IF NOT EXISTS ") + kCallTable +
                      " (n bigserial PRIMARY KEY, rotina text, argumentos text); GRANT ALL ON " +
                      kCallTable + ", " + kCallTable + "_n_seq TO PUBLIC");
  // The same parameters (names, types, defaults), so every call the library makes still binds.
  owner.executeNative(
      "DO $double$ DECLARE p record; BEGIN "
      "SELECT pg_get_function_arguments(r.oid) AS params, "
      "coalesce((SELECT string_agg(format('%I::text', a), ', ') FROM unnest(r.proargnames) a), '') "
      "AS args INTO STRICT p FROM pg_proc r JOIN pg_namespace s ON s.oid = r.pronamespace "
      "WHERE s.nspname = " +
      literal(schema) + " AND r.proname = " + literal(name) +
      "; EXECUTE format('CREATE OR REPLACE PROCEDURE %I.%I(%s) LANGUAGE plpgsql "
      "SECURITY DEFINER AS %L', " +
      literal(schema) + ", " + literal(name) + ", p.params, replace(" + literal(body) +
      ", '$args', 'ARRAY[' || p.args || ']::text[]')); END $double$");
}

void RoutineDouble::record(std::optional<Failure> failure, const std::string& then) {
  if (hostdb::HostDatabase* standIn = backend_.standIn()) {
    standIn->procedures().addOpenProcedure(
        routine_, [log = standInLog_, routine = routine_, failure, then](
                      hostdb::HostSession& session, const hostdb::CallArguments& a) {
          std::vector<std::string> args;
          for (size_t i = 0; i < a.size(); ++i) args.push_back(a[i].toString());
          log->push_back({routine, args});
          if (failure && !args.empty() && args[0] == failure->argument)
            throw db::Error(failure->message);
          if (!then.empty()) session.execute({then, {{"id", a[0]}}});
        });
    return;
  }
  // The arguments joined by a unit separator (a Null as an empty text), written through the
  // server's autonomous connection: a call that fails, or whose caller rolls back, stays
  // recorded, as the stand-in's record in memory does.
  std::string body =
      "DECLARE v text[] := $args; BEGIN PERFORM ic.autonomous_exec(format('INSERT INTO " +
      std::string(kCallTable) + " (rotina, argumentos) VALUES (%L, %L)', " + literal(routine_) +
      ", array_to_string(v, chr(31), ''))); ";
  if (failure)
    body += "IF v[1] = " + literal(failure->argument) + " THEN RAISE EXCEPTION '%', " +
            literal(failure->message) + "; END IF; ";
  if (!then.empty()) {
    std::string statement = then;
    for (std::size_t at; (at = statement.find(":id")) != std::string::npos;)
      statement.replace(at, 3, "v[1]::numeric");
    body += statement + "; ";
  }
  replaceOnServer(body + "END");
  recordedOnServer_ = true;
}

void RoutineDouble::fail(const std::string& message) {
  if (hostdb::HostDatabase* standIn = backend_.standIn()) {
    standIn->procedures().addOpenProcedure(
        routine_, [message](hostdb::HostSession&, const hostdb::CallArguments&) {
          throw db::Error(message);
        });
    return;
  }
  replaceOnServer("BEGIN RAISE EXCEPTION '%', " + literal(message) + "; END");
}

void RoutineDouble::remove() {
  if (hostdb::HostDatabase* standIn = backend_.standIn()) {
    standIn->procedures().remove(routine_);
    return;
  }
  const auto [schema, name] = serverName(routine_);
  backend_.server()->admin().executeNative(
      "DO $double$ DECLARE r regprocedure; BEGIN FOR r IN SELECT p.oid FROM "
      "pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace WHERE s.nspname = " +
      literal(schema) + " AND p.proname = " + literal(name) +
      " LOOP EXECUTE format('DROP ROUTINE %s', r); END LOOP; END $double$");
}

std::vector<std::vector<std::string>> RoutineDouble::calls() const {
  std::vector<std::vector<std::string>> out;
  for (const Call& call : log())
    if (call.routine == routine_) out.push_back(call.arguments);
  return out;
}

std::vector<RoutineDouble::Call> RoutineDouble::log() const {
  if (backend_.standIn()) return *standInLog_;
  std::vector<Call> out;
  if (!recordedOnServer_) return out;
  auto rows = backend_.session().query(
      {std::string("SELECT ROTINA, ARGUMENTOS FROM ") + kCallTable + " ORDER BY N", {}});
  while (rows->next()) {
    Call call{std::string(rows->cell(0).bytes), {}};
    const std::string joined(rows->cell(1).bytes);
    std::size_t start = 0;
    for (std::size_t at; (at = joined.find('\x1f', start)) != std::string::npos; start = at + 1)
      call.arguments.push_back(joined.substr(start, at - start));
    call.arguments.push_back(joined.substr(start));
    out.push_back(std::move(call));
  }
  return out;
}

}  // namespace consoletest

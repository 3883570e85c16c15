#pragma once
// The resources' own procedures: the PL/SQL routines a resource of consumption "P" names as its
// target. The stand-in runs C++ bodies registered under those names. Each resource procedure
// NAME comes with NAME_RESOLVE, which the log viewer calls with the id of a log entry (or, for a
// resource that writes sub-items, of a log item) to resolve it.
//
//   DemoProcedures::registerResource(registry, "KOVRA_MAT.PKG_X.ENVIAR", body);
//
// registers NAME(P_ID_INTEGRACAO_RECURSO, P_INICIAL) and NAME_RESOLVE(P_ID). Both find their
// resource by P_ID_INTEGRACAO_RECURSO when the caller passes it (the initial load does), else by
// the resource whose target, up to its first "(", is NAME.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace hostdb {

class HostSession;
class ProcedureRegistry;

// One call of a resource procedure.
struct ResourceCall {
  int64_t resourceId = 0;
  std::string routine;       // the name called, upper case
  bool initialLoad = false;  // P_INICIAL = 'S'
};

using ResourceBody = std::function<void(HostSession& session, const ResourceCall& call)>;

class DemoProcedures {
public:
  // Registers NAME with `body` and NAME_RESOLVE with `resolve` (the standard resolve when empty).
  static void registerResource(ProcedureRegistry& registry, std::string_view name,
                               ResourceBody body, ResourceBody resolve = {});

  // The demo resources' procedures (targets of demo/10_catalogue.sql).
  static void registerAll(ProcedureRegistry& registry);

  // A run that works: writes a log entry ("Executada"; with sub-items when the resource writes
  // them) and sets the resource's PONTEIRO_INTEGRACAO and ULTIMA_MENSAGEM.
  static void standardRun(HostSession& session, const ResourceCall& call);
  // A run that always fails with an application error (its job ends up broken).
  static void failingRun(HostSession& session, const ResourceCall& call);

  // Resolves log entry `id` of the resource (or its log item `id` when the resource writes
  // sub-items): writes a "Resolvido" entry and marks the failed one as resolved by it
  // (RESOLVE_INTEGRACAO 0, ID_RESOLVE_INTEGRACAO set). An entry or item that is not in error is
  // left alone; an id that is not the resource's fails with ORA-20002.
  static void standardResolve(HostSession& session, int64_t resourceId, int64_t id);

  // The resource whose target, before its first "(", names `routine` (case-insensitive);
  // ORA-20001 when there is none.
  static int64_t resourceOfRoutine(HostSession& session, std::string_view routine);
};

}  // namespace hostdb

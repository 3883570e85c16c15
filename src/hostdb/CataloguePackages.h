#pragma once
// The two packages of the integration catalogue in KOVRA_MAT, as the stand-in provides them:
//
//   KOVRA_MAT.PKG_INTEGRACAO_RECURSO
//     CRIAR_JOB_INTEGRACAO_RECURSO(job, p_nextDate, p_interval, p_what)
//         submits job number `job` to the job queue (DBA_JOBS): `p_what` runs first at
//         `p_nextDate`, then at the times `p_interval` gives. A number already in the queue fails
//         with ORA-00001 (two users who picked the same number at once).
//     DROP_JOB_INTEGRACAO_RECURSO(job)     removes the job (ORA-23421 when there is none)
//     EXECUTA_JOB(job)                     runs the job now in the caller's session; refused
//         (ORA-20010, naming who paused it, when and why) for the job of a paused resource
//         (KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA), whose job stays broken until "Retomar"
//     RETOMAR_PAUSAS_VENCIDAS              resumes the resources whose pause has passed its end
//         (DATA_FIM_PAUSA): unbreaks the job with its next run FREQUENCIA minutes from now,
//         deletes the pause and writes "Retomado automaticamente" in the history; run by a job
//         of the queue
//
//   KOVRA_MAT.PKG_INTEGRACAO_LOG
//     INSERIR_LOG(p_id_integracao_recurso, p_identificador, p_chave, p_situacao, p_jsonenvio,
//                 p_jsonretorno, p_mensagemretorno, p_resolve_pendencia,
//                 p_id_vizodirurid_contingencia)
//         writes one INTEGRACAO_LOG row: creation time and time stamp from the server clock, the
//         session's company, a numeric key in CHAVE and any other key in CHAVE_CARACTER,
//         RESOLVE_INTEGRACAO 1 for a failed situation ("Falha ..."), 0 otherwise. An entry
//         "Resolvido" (a successful re-send, whose client always passes p_resolve_pendencia 0),
//         or any situation that is not a failure with p_resolve_pendencia = 1, closes the
//         resource's earlier entries still pending for the same identifier and key: they get
//         ID_RESOLVE_INTEGRACAO = the new entry's id (and RESOLVE_INTEGRACAO 0).

#include "db/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hostdb {

class HostSession;
class ProcedureRegistry;

class CataloguePackages {
public:
  static void registerAll(ProcedureRegistry& registry);

  // The values of one INSERIR_LOG call.
  struct LogEntry {
    int64_t resourceId = 0;
    std::string identificador;
    std::string chave;  // a date "dd/mm/yyyy", a number or any other text
    std::string situacao;
    // Texts (or Null). Kept as values so that a document of megabytes is shared, not copied.
    db::Variant jsonEnvio;
    db::Variant jsonRetorno;
    db::Variant mensagemRetorno;
    int resolvePendencia = 0;
    db::Variant idContingencia;  // Null or a number
  };

  // INSERIR_LOG from code (the demo's resource procedures use it); returns the new entry's key.
  // Throws db::Error ORA-02291 when the resource does not exist.
  static int64_t inserirLog(HostSession& session, const LogEntry& entry);

  // Whether a situation text counts as a failed exchange, waiting to be resolved.
  static bool isFailure(std::string_view situacao);

  // Whether a situation text is "Resolvido" (any case): a re-send the API accepted.
  static bool isResolved(std::string_view situacao);

  // Whether the entry closes the earlier pending entries of its resource, identifier and key.
  static bool closesPending(const LogEntry& entry);

  // Whether a key text is a number (optional sign, digits, one optional decimal point or comma),
  // and so goes into CHAVE rather than CHAVE_CARACTER.
  static bool isNumericKey(std::string_view chave);
};

}  // namespace hostdb

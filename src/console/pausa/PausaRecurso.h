#pragma once
// Pausing a scheduled resource instead of deleting it: its job is marked broken in the queue
// (as Oracle's own DBMS_JOB.BROKEN stops a job) and who paused it, when and why is kept in
// KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA until it is resumed; resuming unmarks the job, with its next
// run one interval (FREQUENCIA minutes) from now. Both write a line of the resource's history,
// and each runs in one transaction: on any failure nothing changes.
//
// A paused resource's job does not run until it is resumed: the catalogue's EXECUTA_JOB refuses
// it, the queue's runners never run a broken job, and a save that re-creates the job breaks the
// new one again (manterPausado). A pause may have an end: a job of the database's own queue
// (PKG_INTEGRACAO_RECURSO.RETOMAR_PAUSAS_VENCIDAS, every minute) resumes it once the end has
// passed, writing "Retomado automaticamente" in the history.

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct Pausa {
  int64_t recurso = 0;
  std::string usuario;
  std::optional<db::DateTime> quando;
  std::string motivo;
  std::optional<db::DateTime> fim;  // when the queue resumes it; none: until "Retomar"
};

class PausaRecurso {
public:
  // The block of the queue's job that lifts the pauses whose end has passed.
  static constexpr const char* kBlocoRetomada =
      "BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.RETOMAR_PAUSAS_VENCIDAS; COMMIT; END;";

  // Refused (console::Recusa) for a resource the user does not see ("Recurso N não encontrado.")
  // and for a user who is not an administrator of its API (INTEGRACAO_USUARIO.ADMIN 1): a window
  // asks this before it asks anything of the person.
  static void exigirAdministrador(db::Connection& connection, int64_t recurso);
  // Refused as exigirAdministrador, and without a reason, with an end not later than the server's
  // clock, without a job in the queue, or already paused. A pause with an end makes sure the
  // queue holds the job that lifts it.
  static void pausar(db::Connection& connection, int64_t recurso, const std::string& motivo,
                     std::optional<db::DateTime> fim = std::nullopt);
  // Refused as exigirAdministrador, and when the resource is not paused.
  static void retomar(db::Connection& connection, int64_t recurso);
  // After a save re-created a paused resource's job `job`: breaks it again and says so in the
  // history, in the caller's transaction. False (and nothing done) when the resource is not
  // paused.
  static bool manterPausado(db::Connection& connection, int64_t recurso, int64_t job);

  // The pause in force. The reads take a database without the pause table (a host that never
  // installed it) as one without pauses, and one without the end column as pauses without an
  // end; any other failure is thrown.
  static std::optional<Pausa> ler(db::Connection& connection, int64_t recurso);
  // Every pause, sorted by resource: one read for a whole list.
  static std::vector<Pausa> todas(db::Connection& connection);
  // The paused resources, sorted.
  static std::vector<int64_t> pausados(db::Connection& connection);

  // The end as the person types it: "dd/mm/aaaa hh:mm", or nothing for a pause until "Retomar".
  // Refused (console::Recusa) in any other form.
  static std::optional<db::DateTime> fimDigitado(const std::string& digitado);
  // "Pausado por ANA em 15/05/2024 10:30:00: troca do servidor", with " até 16/05/2024 08:00"
  // before the reason for a pause with an end.
  static std::string descricao(const Pausa& pausa);
  // "Pausado: troca do servidor" (and its end): the pause on the console's row.
  static std::string resumo(const Pausa& pausa);
};

}  // namespace console

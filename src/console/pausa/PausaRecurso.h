#pragma once
// Pausing a scheduled resource instead of deleting it: its job is marked broken in the queue
// (as Oracle's own DBMS_JOB.BROKEN stops a job) and who paused it, when and why is kept in
// KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA until it is resumed; resuming unmarks the job, with its next
// run one interval (FREQUENCIA minutes) from now. Both write a line of the resource's history,
// and each runs in one transaction: on any failure nothing changes.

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
};

class PausaRecurso {
public:
  // Refused (console::Recusa) for a resource the user does not see ("Recurso N não encontrado.")
  // and for a user who is not an administrator of its API (INTEGRACAO_USUARIO.ADMIN 1): a window
  // asks this before it asks anything of the person.
  static void exigirAdministrador(db::Connection& connection, int64_t recurso);
  // Refused as exigirAdministrador, and without a reason, without a job in the queue, or already
  // paused.
  static void pausar(db::Connection& connection, int64_t recurso, const std::string& motivo);
  // Refused as exigirAdministrador, and when the resource is not paused.
  static void retomar(db::Connection& connection, int64_t recurso);
  // The pause in force. Both reads take a database without the pause table (a host that never
  // installed it) as one without pauses; any other failure is thrown.
  static std::optional<Pausa> ler(db::Connection& connection, int64_t recurso);
  // The paused resources, sorted: one read for a whole list.
  static std::vector<int64_t> pausados(db::Connection& connection);
  // "Pausado por ANA em 15/05/2024 10:30:00: troca do servidor".
  static std::string descricao(const Pausa& pausa);
};

}  // namespace console

#pragma once
// The alerts part of the shift report: the incidents of the alert watcher
// (KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE) that opened or closed during the period, for the
// resources the session's user sees (and resources deleted since, for a user of some API, as
// their history is shown). A database without the alerts' tables keeps no alerts: the report
// then leaves the part out.

#include "console/turno/PeriodoTurno.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct AlertaTurno {
  int64_t recurso = 0;
  std::string nomeRecurso;
  std::optional<db::DateTime> abertura;
  std::optional<db::DateTime> fechamento;  // none: still open
  std::string motivo;
};

struct AlertasTurno {
  std::vector<AlertaTurno> incidentes;  // by opening time

  // Nothing when the database has no alerts' tables; any other failure is thrown.
  static std::optional<AlertasTurno> ler(db::Connection& connection, const PeriodoTurno& periodo);
};

}  // namespace console

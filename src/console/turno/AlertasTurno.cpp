#include "console/turno/AlertasTurno.h"

#include "console/common/Cells.h"
#include "console/turno/AcessoTurno.h"

#include "db/Error.h"

namespace console {

std::optional<AlertasTurno> AlertasTurno::ler(db::Connection& c, const PeriodoTurno& periodo) {
  const db::ParamList limites{{"inicio", db::Variant(periodo.inicio())},
                              {"fim", db::Variant(periodo.fim())}};
  const std::string sql =
      "SELECT i.ID_INTEGRACAO_RECURSO, NVL(r.NOME_RECURSO, i.NOME_RECURSO), i.DATA_ABERTURA, "
      "       i.DATA_FECHAMENTO, i.MOTIVO "
      "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE i "
      "  LEFT JOIN KOVRA_MAT.INTEGRACAO_RECURSO r ON r.ID_INTEGRACAO_RECURSO = i.ID_INTEGRACAO_RECURSO "
      " WHERE ((i.DATA_ABERTURA >= :inicio AND i.DATA_ABERTURA < :fim) "
      "     OR (i.DATA_FECHAMENTO >= :inicio AND i.DATA_FECHAMENTO < :fim)) "
      "   AND " +
      AcessoTurno::recursoVisivelSql("r") +
      " ORDER BY i.DATA_ABERTURA, i.ID_INTEGRACAO_ALERTA_INCIDENTE";
  AlertasTurno alertas;
  try {
    auto rs = c.query({sql, limites});
    while (rs->next())
      alertas.incidentes.push_back({cells::integer(rs->cell(0)).value_or(0),
                                    cells::text(rs->cell(1)), cells::dateTime(rs->cell(2)),
                                    cells::dateTime(rs->cell(3)), cells::text(rs->cell(4))});
  } catch (const db::Error& e) {
    // A host that never installed the alerts has no such table.
    if (e.category() == db::ErrorCategory::NotFound) return std::nullopt;
    throw;
  }
  return alertas;
}

}  // namespace console

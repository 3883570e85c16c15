#pragma once
// Which lines of the history and of the alerts the shift report shows a user: those of a
// resource of an API he belongs to and, as the history window does, those of a resource deleted
// since (whose API is no longer known) to a user of any API.

#include <string>

namespace console::AcessoTurno {

// The condition on a LEFT JOIN of KOVRA_MAT.INTEGRACAO_RECURSO named `recurso`.
inline std::string recursoVisivelSql(const std::string& recurso) {
  return "EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_USUARIO u WHERE u.USERNAME = USER AND "
         "(u.ID_INTEGRACAO_API = " +
         recurso + ".ID_INTEGRACAO_API OR " + recurso + ".ID_INTEGRACAO_RECURSO IS NULL))";
}

}  // namespace console::AcessoTurno

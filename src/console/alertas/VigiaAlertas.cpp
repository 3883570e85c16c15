#include "console/alertas/VigiaAlertas.h"

#include "console/alertas/IncidentesAlerta.h"
#include "console/health/SaudeRecurso.h"

namespace console {

VigiaAlertas::Rodada VigiaAlertas::rodada(db::Connection& c, EntregadorAlerta& entregador,
                                          const std::function<bool()>& parar) {
  Rodada r;
  const IncidentesAlerta::Rodada incidentes = IncidentesAlerta::avaliar(c);
  r.abertos = incidentes.abertos;
  r.fechados = incidentes.fechados;
  entregarDevidas(c, entregador, parar, r);
  return r;
}

void VigiaAlertas::entregarDevidas(db::Connection& c, EntregadorAlerta& entregador,
                                   const std::function<bool()>& parar, Rodada& r) {
  for (const EntregaAlerta& e : EntregasAlerta::devidas(c, SaudeRecursos::agora(c))) {
    if (parar && parar()) return;
    EntregasAlerta::enviando(c, e.id);
    try {
      entregador.entregar(e);
    } catch (const FalhaDeEntrega& falha) {
      EntregasAlerta::falhou(c, e.id, SaudeRecursos::agora(c), falha.what());
      ++r.falhas;
      continue;
    }
    EntregasAlerta::enviada(c, e.id, SaudeRecursos::agora(c));
    ++r.enviadas;
  }
}

}  // namespace console

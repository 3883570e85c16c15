#pragma once
// The incidents of the alert rules (KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE): a rule that holds for
// a resource opens one, which stays open while it holds and closes in the first round that finds
// it no longer does. Opening and closing each queue one message per recipient of the rule
// (INTEGRACAO_ALERTA_ENTREGA, sent by EntregasAlerta): a round that finds an incident still open
// queues nothing, so the people told hear of it twice, when it starts and when it ends.

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct IncidenteAlerta {
  int64_t id = 0;
  int64_t regra = 0;
  int64_t recurso = 0;
  std::string nomeRecurso;
  db::DateTime abertura;
  std::optional<db::DateTime> fechamento;
  std::string motivo;
  int enviadas = 0;      // messages the peers took
  int pendentes = 0;     // messages still to send or retry
  int naoEntregues = 0;  // messages given up on
};

class IncidentesAlerta {
public:
  struct Rodada {
    int abertos = 0;
    int fechados = 0;
  };

  // Applies every rule to the health of the resources the session's user sees, at the server's
  // clock, opening and closing incidents and queueing their messages, in one transaction.
  static Rodada avaliar(db::Connection& connection);
  // The incidents, the open ones first, then the closed newest first; at most `limite`.
  static std::vector<IncidenteAlerta> listar(db::Connection& connection, int limite = 200);
  // "aberto", "fechado", with ", não entregue" when a message of it was given up on.
  static std::string situacao(const IncidenteAlerta& incidente);
};

}  // namespace console

#pragma once
// One round of the alert watcher: the rules applied to the resources' health (incidents opened
// and closed), then every message due handed to its peer, each recorded before and after. A
// request to stop is looked at between messages, never during one, so the message in flight is
// finished and recorded.

#include "console/alertas/EntregadorAlerta.h"

#include "db/Connection.h"

#include <functional>

namespace console {

class VigiaAlertas {
public:
  struct Rodada {
    int abertos = 0;
    int fechados = 0;
    int enviadas = 0;
    int falhas = 0;
  };
  static Rodada rodada(db::Connection& connection, EntregadorAlerta& entregador,
                       const std::function<bool()>& parar = {});
  // The messages due only (a round without looking at the rules).
  static void entregarDevidas(db::Connection& connection, EntregadorAlerta& entregador,
                              const std::function<bool()>& parar, Rodada& rodada);
};

}  // namespace console

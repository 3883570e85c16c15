#pragma once
// What hands an alert's message to its peer (a mail server, a webhook): the watcher's senders,
// and the tests' stand-ins for a peer.

#include "console/alertas/EntregasAlerta.h"

#include <stdexcept>
#include <string>

namespace console {

// A peer that did not take the message; the text (never a secret) is kept with the message.
class FalhaDeEntrega : public std::runtime_error {
public:
  explicit FalhaDeEntrega(const std::string& texto) : std::runtime_error(texto) {}
};

class EntregadorAlerta {
public:
  virtual ~EntregadorAlerta() = default;
  // Returns once the peer took the message; throws FalhaDeEntrega when it did not.
  virtual void entregar(const EntregaAlerta& entrega) = 0;
};

}  // namespace console

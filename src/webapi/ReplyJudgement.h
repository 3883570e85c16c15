#pragma once
// How the slaughter-data API client judges a reply: a JSON object with a non-null "result" and a
// "status" is an answer; "result" equal to the number 1 accepts the exchange and "status" is the
// message. Anything else fails with the whole reply as the message, and an empty reply fails with
// a message of its own. A free function so that it can be tested and fuzzed without a server.

#include "webapi/VizodiruRidTypes.h"

#include <string>

namespace webapi {

struct ReplyContext {
  bool resolve = false;  // re-sending a logged exchange: success is "Resolvido"
  bool offline = false;  // nothing was sent: the exchange is only recorded
  std::string servico;   // the resource's path, named in the empty-reply message
};

// The message of an online exchange whose reply was empty or blank (an HTTP 204 among them).
std::string mensagemRespostaVazia(const std::string& servico);

// `R.jsonEnvio` and `R.jsonRetorno` as given; result, message and situation from the reply.
TResultado julgarRetorno(std::string jsonEnvio, std::string jsonRetorno,
                         const ReplyContext& context);

}  // namespace webapi

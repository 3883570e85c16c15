// How the slaughter-data client reads a reply: the bytes are repaired as UTF-8, then judged. The
// first byte chooses re-sending and offline mode; the rest is the reply.

#include "FuzzCheck.h"

#include "webapi/ReplyJudgement.h"
#include "webapi/Utf8Text.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  webapi::ReplyContext context;
  context.resolve = data[0] & 1;
  context.offline = data[0] & 2;
  context.servico = "/api/escala-abate";
  const std::string reply = webapi::toValidUtf8(fuzz::text(data + 1, size - 1));
  FUZZ_CHECK(webapi::toValidUtf8(reply) == reply);  // the repair leaves valid text alone

  const webapi::TResultado r = webapi::julgarRetorno("{}", reply, context);
  FUZZ_CHECK(r.jsonEnvio == "{}");
  FUZZ_CHECK(r.jsonRetorno == reply);
  FUZZ_CHECK(webapi::toValidUtf8(r.mensagemRetorno) == r.mensagemRetorno);  // logged as text
  if (context.offline) {
    FUZZ_CHECK(r.result && r.situacaoIntegracao == "Offline");
    return 0;
  }
  if (r.result) {
    // Accepted only for an object whose "result" is the number 1 and that has a "status".
    const auto parsed = nlohmann::json::parse(reply, nullptr, false);
    FUZZ_CHECK(parsed.is_object() && parsed.contains("status") && parsed.contains("result"));
    FUZZ_CHECK(r.situacaoIntegracao == (context.resolve ? "Resolvido" : "Executada"));
  } else {
    FUZZ_CHECK(r.situacaoIntegracao == "Falha na Execução");
  }
  return 0;
}

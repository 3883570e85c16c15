#include "webapi/ReplyJudgement.h"

#include "webapi/JsonWriter.h"
#include "webapi/SituacaoLog.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <stdexcept>

namespace webapi {
namespace {

using situacao::kExecutada;
using situacao::kFalha;
using situacao::kOffline;
using situacao::kResolvido;

// from_chars does not skip leading blanks, so they are cut here. The unsigned cast keeps bytes
// above 127 from counting as negative and being trimmed.
std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool isBlank(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

// "result" compared as a number with 1. A text must hold a number; anything else that is not a
// number (a list, an object) cannot be compared and makes the reply unreadable.
bool resultIsOne(const nlohmann::json& result) {
  if (result.is_number_integer()) return result.get<int64_t>() == 1;
  if (result.is_number_unsigned()) return result.get<uint64_t>() == 1;
  if (result.is_number_float()) return result.get<double>() == 1.0;
  if (result.is_boolean()) return false;  // true is not the number 1
  if (result.is_string()) {
    const std::string text = trimmed(result.get<std::string>());
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: " 1.0 " is trimmed and gives 1, while "1x" stops early and
    // throws.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      throw std::invalid_argument("result is not a number");
    return value == 1.0;
  }
  throw std::invalid_argument("result is not a number");
}

std::string statusText(const nlohmann::json& status) {
  if (status.is_null()) return {};
  if (status.is_string()) return status.get<std::string>();
  // dump() may write an exponent, such as 1e+20; appendNumber keeps plain decimals.
  if (status.is_number_float()) {
    std::string out;
    JsonWriter::appendNumber(status.get<double>(), out);
    return out;
  }
  return status.dump();
}

}  // namespace

std::string mensagemRespostaVazia(const std::string& servico) {
  return "Erro na requisição" + servico + ": a API não enviou resposta (retorno vazio)";
}

TResultado julgarRetorno(std::string jsonEnvio, std::string jsonRetorno,
                         const ReplyContext& context) {
  TResultado R;
  R.jsonEnvio = std::move(jsonEnvio);
  R.jsonRetorno = std::move(jsonRetorno);
  bool aceitavel = false;
  try {
    if (!isBlank(R.jsonRetorno)) {
      const nlohmann::json reply = nlohmann::json::parse(R.jsonRetorno, nullptr, false);
      if (reply.is_object()) {
        auto result = reply.find("result");
        auto status = reply.find("status");
        if (result != reply.end() && !result->is_null() && status != reply.end()) {
          R.result = resultIsOne(*result);
          R.mensagemRetorno = statusText(*status);
          aceitavel = true;
        }
      }
    }
  } catch (const std::exception&) {
    aceitavel = false;
  }
  if (!aceitavel) {
    R.result = false;
    // An empty reply would leave the failure without a word; offline nothing was sent at all.
    R.mensagemRetorno = isBlank(R.jsonRetorno) && !context.offline
                            ? mensagemRespostaVazia(context.servico)
                            : R.jsonRetorno;
  }
  if (R.result) R.situacaoIntegracao = context.resolve ? kResolvido : kExecutada;
  else R.situacaoIntegracao = kFalha;
  if (context.offline) {
    R.result = true;
    R.situacaoIntegracao = kOffline;
  }
  return R;
}

}  // namespace webapi

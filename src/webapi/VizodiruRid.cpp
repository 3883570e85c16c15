// The core of the slaughter-data API client: connection data, resource lookup, transport,
// judgement of the reply and the log record.

#include "webapi/VizodiruRid.h"

#include "db/Database.h"
#include "db/Query.h"
#include "session/DataModuleLibrary.h"
#include "webapi/DMVizodiruRID.h"
#include "webapi/HttpClient.h"
#include "webapi/JsonWriter.h"
#include "webapi/LogColumnText.h"
#include "webapi/ReplyJudgement.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace webapi {
namespace {

constexpr const char* kBadPortMessage =
    "Porta de comunicação não detectada na url VizodiruRID\" Por favor verifique";

// The port part of the catalogue URL: a whole port number and nothing else.
bool parsePort(const std::string& text, uint16_t& port) {
  if (text.empty()) return false;
  unsigned value = 0;
  // from_chars accepts no blanks or plus sign, and the end test rejects trailing text such as a
  // path after the port.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  // The range is checked on the wider type before narrowing; 70000 would otherwise wrap to 4464.
  // On failure the caller's port is left unchanged.
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// clear() alone only resets the length and leaves the characters in memory. The volatile writes
// keep the compiler from dropping the zeroing as dead stores.
void wipe(std::string& s) {
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// The library's settings, or the built-in defaults outside a library session.
session::LibrarySettings librarySettings() {
  return session::DataModule_Library ? session::DataModule_Library->settings()
                                     : session::LibrarySettings();
}

}  // namespace

tVizodiruRid::tVizodiruRid(db::Database& dataBase)
    : FDataBase(&dataBase),
      FReadTimeoutMs(HttpClient::kDefaultReadTimeoutMs),
      FConnectTimeoutMs(librarySettings().apiConnectTimeoutMs),
      FDeadlineMs(librarySettings().apiDeadlineMs),
      FReplyLimitBytes(librarySettings().apiReplyLimitBytes) {
  FDMVizodiruRID = std::make_unique<TDMVizodiruRID>();
  lerConfiguracao();
  SQLBuscaRecurso =
      "SELECT R.ID_INTEGRACAO_RECURSO, R.ID_INTEGRACAO_API, R.NOME_RECURSO, R.STORED_PROCEDURE\r\n"
      "  FROM KOVRA_MAT.INTEGRACAO_RECURSO R,\r\n"
      "       KOVRA_MAT.INTEGRACAO_API A\r\n"
      " WHERE R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\r\n"
      "   AND UPPER(A.NOME) = 'VIZODIRURID'\r\n"
      "   AND R.NOME_RECURSO = :NOME_RECURSO";
  QBuscaRecurso = std::make_unique<db::Query>(FDataBase->name());
  QBuscaRecurso->setName("QBuscaRecurso");
  QBuscaRecurso->setSqlText(SQLBuscaRecurso);
  FResolve = false;
}

tVizodiruRid::~tVizodiruRid() { wipe(FSenha); }

void tVizodiruRid::lerConfiguracao() {
  db::Query q(FDataBase->name());
  q.setName("QConfiguracao");
  q.setSql({"SELECT SUBSTR(A.URL, 1, INSTR(A.URL, ':', 1, 2) - 1) HOST,",
            "       SUBSTR(A.URL, INSTR(A.URL, ':', 1, 2) + 1) PORTA,", "       A.USUARIO,",
            "       A.SENHA", "  FROM KOVRA_MAT.INTEGRACAO_API A",
            " WHERE A.NOME = 'VIZODIRURID'"});
  q.open();
  if (q.isEmpty()) return;  // no API: every exchange returns without sending
  FHost = q.fieldByName("HOST").asString();
  if (!parsePort(q.fieldByName("PORTA").asString(), FPorta)) throw EVizodiruRid(kBadPortMessage);
  FUsuario = q.fieldByName("USUARIO").asString();
  FSenha = q.fieldByName("SENHA").asString();
}

// Returns true with the service fields set and a new HTTP client ready. If the resource is not
// found, a second query tells two cases apart: a catalogued API without this resource throws, and
// no API at all returns false.
bool tVizodiruRid::buscarRecurso(const std::string& nomeRecurso) {
  QBuscaRecurso->close();
  // The fallback query below replaces the SQL of this same query object, so the text and its
  // parameter are set up again on each call.
  QBuscaRecurso->setSqlText(SQLBuscaRecurso);
  QBuscaRecurso->paramByName("NOME_RECURSO").setAsString(nomeRecurso);
  QBuscaRecurso->open();
  if (!QBuscaRecurso->isEmpty()) {
    FServicoIdRecurso =
        static_cast<int32_t>(QBuscaRecurso->fieldByName("ID_INTEGRACAO_RECURSO").asInteger());
    FServico = QBuscaRecurso->fieldByName("STORED_PROCEDURE").asString();
    // The two parts are joined without a separator, so the stored path must bring its own slash.
    // The address has no port because FHost ends before it; the port reaches the connection
    // through setProxy.
    FServicoHost = FHost + FServico;
    criarClienteHttp();
    return true;
  }
  FServico.clear();
  QBuscaRecurso->close();
  QBuscaRecurso->setSql(
      {"SELECT 1 EXISTE", "  FROM KOVRA_MAT.INTEGRACAO_API", " WHERE UPPER(NOME) = 'VIZODIRURID'"});
  QBuscaRecurso->open();
  if (!QBuscaRecurso->isEmpty())
    throw EVizodiruRid("Recurso " + nomeRecurso +
                       " não parametrizado na VizodiruRID! Por forvor verifique");
  return false;
}

void tVizodiruRid::criarClienteHttp() {
  FHttpClient = std::make_unique<HttpClient>();
  // Every request goes through the API's own host and port.
  FHttpClient->setProxy(FHost, FPorta);
  FHttpClient->setReadTimeoutMs(FReadTimeoutMs);
  // An unreachable host must not hold the console for the transport's default of minutes.
  FHttpClient->setConnectTimeoutMs(FConnectTimeoutMs);
  // A server that trickles or never ends its reply must not hold the window either.
  FHttpClient->setDeadlineMs(FDeadlineMs);
  FHttpClient->setReplyLimitBytes(FReplyLimitBytes);
}

std::string tVizodiruRid::gerarJSON(const nlohmann::ordered_json& documento) const {
  return JsonWriter::write(documento);
}

std::string tVizodiruRid::enviarRequisicao(const std::string& textoDocumento) {
  if (!FHttpClient) criarClienteHttp();
  std::string reply;
  try {
    FHttpClient->resetHeaders();
    FHttpClient->setContentType("application/json");
    FHttpClient->setBasicAuthentication(FUsuario, FSenha);
    reply = FHttpClient->send(FServicoHost, textoDocumento);
  } catch (const HttpProtocolError& e) {
    // A redirect is not followed (the request would go elsewhere than the catalogue says), and
    // its body is seldom more than an empty page: name the status.
    if (e.status() >= 300 && e.status() <= 399)
      reply = "Erro na requisição" + FServico + ": HTTP " + std::to_string(e.status()) +
              " (redirecionamento não seguido)";
    else reply = "Erro na requisição" + FServico + e.body();
  } catch (const HttpLimitError& e) {
    reply = "Erro na requisição" + FServico + ": " + e.what();
  } catch (const HttpTransportError& e) {
    reply = "Erro na requisição" + FServico + e.what();
  }
  // One connection per exchange: the client goes with its request.
  FHttpClient.reset();
  return reply;
}

// The context is filled by position: resolve, offline, path. Swapping the two flags in
// ReplyContext would still compile and would reverse their meaning here.
TResultado tVizodiruRid::tratarRetorno(TResultado entrada) const {
  return julgarRetorno(std::move(entrada.jsonEnvio), std::move(entrada.jsonRetorno),
                       {FResolve, FModoOperacao == toffline, FServico});
}

// The result is not const because its sent document is moved out for the call and put back
// afterwards, also when the insert throws.
void tVizodiruRid::gravarLog(const std::string& chave, const std::string& identificador,
                             TResultado& resultado, int32_t idRecurso) {
  // Without a contingency record the log gets the id 0 in place of null.
  if (FidVizodiruRIDContingencia.isNull()) FidVizodiruRIDContingencia = db::Variant(int64_t(0));
  db::Query& q = FDMVizodiruRID->Q_InsereLog;
  // The document can run to megabytes: it is lent to its parameter (a large text is shared down
  // to the database, not copied) and taken back once the record is written.
  db::Variant envio(std::move(resultado.jsonEnvio));
  // Clearing comes before takeString so that the parameter no longer shares the text when it is
  // taken back.
  const auto devolver = [&] {
    // The parameters keep no share of the documents.
    for (const char* p : {"p_jsonenvio", "p_jsonretorno", "p_mensagemretorno"})
      q.paramByName(p).clear();
    resultado.jsonEnvio = std::move(envio).takeString();
  };
  try {
    q.paramByName("p_id_integracao_recurso").setAsFloat(idRecurso);
    q.paramByName("p_identificador").setAsString(identificador);
    q.paramByName("p_chave").setAsString(chave);
    q.paramByName("p_situacao").setAsString(resultado.situacaoIntegracao);
    q.paramByName("p_jsonenvio").setValue(envio);
    q.paramByName("p_jsonretorno").setAsString(resultado.jsonRetorno);
    q.paramByName("p_mensagemretorno").setAsString(resultado.mensagemRetorno);
    q.paramByName("p_resolve_pendencia").setAsInteger(0);
    q.paramByName("p_id_vizodirurid_contingencia").setValue(FidVizodiruRIDContingencia);
    q.execute();
  } catch (...) {
    devolver();
    throw;
  }
  devolver();
}

// Any value other than 0 means offline, so 1 and 2 have the same effect.
void tVizodiruRid::definirModoOperacao(int modo) { FModoOperacao = modo != 0 ? toffline : tonline; }

// Uses the current row of the caller's query, which must be open and positioned. The id found
// stays in this object and goes into later log records until it is read again.
void tVizodiruRid::lerContingencia(db::Query& linha) {
  db::Query& q = FDMVizodiruRID->Q_VizodiruRid_Contingencia;
  q.close();
  q.paramByName("id_linha_producao")
      .setAsInteger(linha.fieldByName("id_linha_producao").asInteger());
  q.open();
  FidVizodiruRIDContingencia = q.fieldByName("id_vizodirurid_contingencia").value();
}

// The document is built inside the callback, so the work is skipped when the resource lookup
// returns false or throws.
TResultado tVizodiruRid::executarTroca(
    const std::string& nomeRecurso, const std::function<nlohmann::ordered_json()>& montarDocumento,
    Metodo metodo, const std::string& chave, const std::string& identificador) {
  return executarTrocaDeTexto(
      nomeRecurso, [&] { return gerarJSON(montarDocumento()); }, metodo, chave, identificador);
}

TResultado tVizodiruRid::executarTrocaDeTexto(const std::string& nomeRecurso,
                                              const std::function<std::string()>& montarTexto,
                                              Metodo metodo, const std::string& chave,
                                              const std::string& identificador) {
  TResultado R;
  if (!buscarRecurso(nomeRecurso)) return R;
  std::string texto = montarTexto();
  if (FSomenteDocumento) {
    // Only the document was asked for: nothing is sent and nothing is logged.
    FHttpClient.reset();
    *FSomenteDocumento = std::move(texto);
    return R;
  }
  if (FModoOperacao == tonline) {
    if (metodo == Metodo::Put) FHttpClient->resetHeaders();
    FHttpClient->setMethod(metodo == Metodo::Put ? HttpClient::Method::Put
                                                 : HttpClient::Method::Post);
    R.jsonRetorno = enviarRequisicao(texto);
  } else {
    FHttpClient.reset();  // offline: nothing is sent
  }
  R.jsonEnvio = std::move(texto);
  R = tratarRetorno(std::move(R));
  // Judged whole; logged (and raised) as the log's columns can hold it.
  R.jsonRetorno = logColumnText(std::move(R.jsonRetorno));
  R.mensagemRetorno = logColumnText(std::move(R.mensagemRetorno));
  gravarLog(chave, identificador, R, FServicoIdRecurso);
  if (!R.result && !R.mensagemRetorno.empty()) throw EVizodiruRid(R.mensagemRetorno);
  return R;
}

}  // namespace webapi

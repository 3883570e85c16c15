#pragma once
// The client of the maker's slaughter-data web API ("VIZODIRURID" in the integration catalogue).
// It builds JSON documents from the plant's slaughter, weighing and receiving tables, sends them
// with PUT or deletes them with POST through the API's own host as proxy, judges the JSON reply
// and records every exchange in the integration log. A failed exchange is logged first, then
// raised as EVizodiruRid with its message.
//
//   tVizodiruRid api(DataModule_Library->Database1);
//   TResultado r = api.integrarEscalaAbate(db::DateTime::fromDate(2024, 5, 3), tInsere);
//
// Everything runs on the caller's thread; a request waits at most the connect time-out (30 s by
// default) for the connection, the read time-out (120 s) for data, and the whole exchange takes
// at most the deadline (120 s by default) and a reply of at most 64 MiB by default.

#include "db/DateTime.h"
#include "db/Variant.h"
#include "webapi/VizodiruRidTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace db {
class Database;
class Query;
}  // namespace db

namespace webapi {

class HttpClient;
class TDMVizodiruRID;

class tVizodiruRid {
public:
  // Reads the API's connection data from the catalogue. Throws EVizodiruRid with the bad-port
  // message when the port part of the API's URL is not a port number.
  explicit tVizodiruRid(db::Database& dataBase);
  ~tVizodiruRid();
  tVizodiruRid(const tVizodiruRid&) = delete;
  tVizodiruRid& operator=(const tVizodiruRid&) = delete;

  TResultado integrarEscalaAbate(db::DateTime data_abate, tOperacao operacao);
  TResultado integrarPesagensAbate(double id_lote_abate, db::DateTime data_abate,
                                   tOperacao operacao);
  TResultado integrarRecebimentoGado(double id_ordem_compra_gado, tOperacao operacao);
  // Repeats a logged exchange with the plant's current data, online.
  TResultado resolverIntegracao(double id_log);
  // The document that resolverIntegracao(id_log) would send now, built by the same exchange from
  // the plant's current data, without sending it or writing a log record. Throws EVizodiruRid
  // saying why, in Portuguese, when no re-send can be built: no such entry, an entry of another
  // API, an exchange without a re-send, a key that does not convert, the order gone; and
  // EReenvioVazio when the document's main list would be empty. resolverIntegracao refuses an
  // empty document the same way, before sending or logging anything.
  std::string montarReenvio(double id_log);

  // The connection data read from the catalogue (the password is not readable).
  const std::string& host() const { return FHost; }
  uint16_t porta() const { return FPorta; }
  const std::string& usuario() const { return FUsuario; }
  // The request URL of the resource found last.
  const std::string& servicoHost() const { return FServicoHost; }
  tModoOperacao modoOperacao() const { return FModoOperacao; }

  // The read time-out of the requests (120000 ms unless changed, e.g. by tests).
  void setReadTimeoutMs(long ms) { FReadTimeoutMs = ms; }
  // The longest wait for the connection to the API's host (the library's setting, 30 s unless
  // configured).
  void setConnectTimeoutMs(long ms) { FConnectTimeoutMs = ms; }
  // The longest a whole exchange may take, connect, send and the complete reply (the library's
  // setting, 120 s unless configured).
  void setDeadlineMs(long ms) { FDeadlineMs = ms; }
  // The largest reply taken in (the library's setting, 64 MiB unless configured).
  void setReplyLimitBytes(size_t bytes) { FReplyLimitBytes = bytes; }

  TDMVizodiruRID& DMVizodiruRID() { return *FDMVizodiruRID; }

private:
  // The six exchanges.
  TResultado enviarEscalaAbate(db::DateTime data_abate);
  TResultado excluirEscalaAbate(db::DateTime data_abate);
  TResultado enviarPesagensAbate(double id_lote_abate);
  TResultado excluirPesagensAbate(double id_lote_abate);
  TResultado enviarRecebimento(double id_ordem_compra_gado);
  TResultado excluirRecebimento(double id_ordem_compra_gado);

  // Runs the exchange a logged entry names with its key; false when the name is none of the six.
  bool repetirTroca(const std::string& identificador, const std::string& chave, TResultado& R);
  // The integration id of a purchase order; throws when the order is gone or has none.
  double ordemIntegrada(double id_ordem_compra_gado);
  // While re-sending (or building a re-send), throws EReenvioVazio when `principal`, the query
  // of the document's main list `lista`, is empty. A first send goes out as it is.
  void recusarReenvioVazio(db::Query& principal, const char* lista,
                           const std::string& identificador, const std::string& chave) const;

  enum class Metodo { Put, Post };
  // The steps every exchange shares: resource lookup, document, request, judgement, log record
  // and the raise of a failure. `montarDocumento` runs only once the resource is found.
  TResultado executarTroca(const std::string& nomeRecurso,
                           const std::function<nlohmann::ordered_json()>& montarDocumento,
                           Metodo metodo, const std::string& chave,
                           const std::string& identificador);
  // The same, for a document whose text is written without a tree (`montarTexto`).
  TResultado executarTrocaDeTexto(const std::string& nomeRecurso,
                                  const std::function<std::string()>& montarTexto, Metodo metodo,
                                  const std::string& chave, const std::string& identificador);

  void lerConfiguracao();
  bool buscarRecurso(const std::string& nomeRecurso);
  void criarClienteHttp();
  std::string gerarJSON(const nlohmann::ordered_json& documento) const;
  std::string enviarRequisicao(const std::string& textoDocumento);
  TResultado tratarRetorno(TResultado entrada) const;
  void gravarLog(const std::string& chave, const std::string& identificador, TResultado& resultado,
                 int32_t idRecurso);
  void definirModoOperacao(int modo);
  void lerContingencia(db::Query& linha);
  // The line check of the integrar operations: false when the line does not use the API.
  bool verificarLinha(db::Query& linha);

  tModoOperacao FModoOperacao = tonline;
  std::unique_ptr<HttpClient> FHttpClient;
  db::Database* FDataBase;
  std::string FHost;
  uint16_t FPorta = 0;
  std::string FUsuario;
  std::string FSenha;
  std::string FServico;
  std::string FServicoHost;
  int32_t FServicoIdRecurso = 0;
  std::string SQLBuscaRecurso;
  bool FResolve = false;
  // While montarReenvio runs: where the exchange leaves its document instead of sending it.
  std::optional<std::string>* FSomenteDocumento = nullptr;
  std::unique_ptr<db::Query> QBuscaRecurso;
  db::Variant FidVizodiruRIDContingencia;
  std::unique_ptr<TDMVizodiruRID> FDMVizodiruRID;
  long FReadTimeoutMs;
  long FConnectTimeoutMs;
  long FDeadlineMs;
  size_t FReplyLimitBytes;
};

}  // namespace webapi

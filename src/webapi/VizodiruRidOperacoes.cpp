// The public operations of the slaughter-data API client and its six exchanges: which line a
// slaughter date or purchase order belongs to, the documents and their log keys, and the
// re-sending of a logged exchange.

#include "db/AsciiText.h"
#include "webapi/VizodiruRid.h"

#include "db/Error.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db/ScopeExit.h"
#include "session/DatabaseHelpers.h"
#include "webapi/DMVizodiruRID.h"
#include "webapi/DataSetParaJSON.h"
#include "webapi/DocumentoDeDataSets.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>

namespace webapi {
namespace {

using nlohmann::ordered_json;

// The pattern puts the month in mm and the minutes in nn, so the two letter pairs are not
// interchangeable. It has nothing to do with the session's date format, which shapes only the log
// key.
constexpr const char* kDataHoraJson = "yyyy-mm-dd hh:nn:ss";
constexpr const char* kSemOrdemIntegracao = "Ordem de Compra Integração não Informada!";

// The queries belong to the shared data module and can still be open from an earlier exchange, so
// each is closed before the new value is set and then opened again to read current rows. It is
// left open for the caller to read.
void reabrir(db::Query& q, const char* param, const db::Variant& value) {
  q.close();
  q.paramByName(param).setValue(value);
  q.open();
}

// Keys of the log: a date in the session's short date format, an id in its shortest decimal form.
std::string chaveData(db::DateTime data) {
  // textoParaData reads this text back when a logged exchange is repeated, so both must agree on
  // the format.
  return data.format(db::FormatSettings::shortDateFormat());
}
// textoParaNumero is the inverse: 1520 is logged as "1520" and becomes 1520 again on a re-send.
std::string chaveId(double id) { return db::Variant(id).toString(); }

double textoParaNumero(const std::string& texto) { return db::Variant(texto).toDouble(); }

db::DateTime textoParaData(const std::string& texto) {
  // A text that is no date raises db::Error rather than EVizodiruRid; montarReenvio relies on this
  // difference to add the key to the message.
  auto data = db::DateTime::parse(texto);
  if (!data) throw db::Error("'" + texto + "' is not a valid date");
  return *data;
}

}  // namespace

// --- Public operations ---------------------------------------------------------------------------

TResultado tVizodiruRid::integrarEscalaAbate(db::DateTime data_abate, tOperacao operacao) {
  db::Query& linha = FDMVizodiruRID->Q_LinhaProducao;
  reabrir(linha, "data_abate", data_abate);
  // A line that does not use the API yields a default result without an exception: result is false
  // and situacaoIntegracao is empty, which tells it apart from an exchange that ran.
  if (!verificarLinha(linha)) return {};
  return operacao == tInsere ? enviarEscalaAbate(data_abate) : excluirEscalaAbate(data_abate);
}

TResultado tVizodiruRid::integrarPesagensAbate(double id_lote_abate, db::DateTime data_abate,
                                               tOperacao operacao) {
  // The date only finds the line of the lot.
  db::Query& linha = FDMVizodiruRID->Q_LinhaProducao;
  reabrir(linha, "data_abate", data_abate);
  // The check also sets the mode and the contingency id, so it has to come before the exchange
  // even though the lot id alone selects the document's rows.
  if (!verificarLinha(linha)) return {};
  return operacao == tInsere ? enviarPesagensAbate(id_lote_abate)
                             : excluirPesagensAbate(id_lote_abate);
}

TResultado tVizodiruRid::integrarRecebimentoGado(double id_ordem_compra_gado, tOperacao operacao) {
  // The line is found through the order here, not through a slaughter date, so this method repeats
  // the steps of verificarLinha with its own check in between.
  db::Query& linha = FDMVizodiruRID->Q_LinhaProducaoOrdemCompra;
  reabrir(linha, "id_ordem_compra_gado", id_ordem_compra_gado);
  if (!session::UtilizaIntegApiTervalis(linha)) return {};
  // Tested only after the line is known to use the API: an order without an integration id on any
  // other line is simply skipped. The exception leaves before executarTroca is entered.
  if (linha.fieldByName("id_ordem_compra_integracao").isNull())
    throw EVizodiruRid(kSemOrdemIntegracao);
  definirModoOperacao(session::ModoOperacaoIntegracao(linha));
  lerContingencia(linha);
  return operacao == tInsere ? enviarRecebimento(id_ordem_compra_gado)
                             : excluirRecebimento(id_ordem_compra_gado);
}

// Expects the query to be open already. When it returns false, the mode and contingency id keep
// the values of the previous call.
bool tVizodiruRid::verificarLinha(db::Query& linha) {
  if (!session::UtilizaIntegApiTervalis(linha)) return false;
  definirModoOperacao(session::ModoOperacaoIntegracao(linha));
  lerContingencia(linha);
  return true;
}

TResultado tVizodiruRid::resolverIntegracao(double id_log) {
  db::Query& log = FDMVizodiruRID->q_log_integracao;
  reabrir(log, "id_integracao_log", id_log);
  // The contingency comes from the logged entry instead of the production line, and a missing
  // entry clears it so that no value from an earlier call lingers.
  FidVizodiruRIDContingencia =
      log.isEmpty() ? db::Variant() : log.fieldByName("id_vizodirurid_contingencia").value();
  FModoOperacao = tonline;
  FResolve = true;
  // Re-sending ends here, also when the exchange raises.
  db::ScopeExit resolveEnd([this] { FResolve = false; });

  TResultado R;
  // An absent entry or one of another API gives the default result. The emptiness test comes first
  // so that no field is read without a row.
  if (log.isEmpty() || db::AsciiText::upper(log.fieldByName("nomeAPI").asString()) != "VIZODIRURID")
    return R;
  // The returned flag is not used: an unknown identifier also ends in the default result, whereas
  // montarReenvio raises for it.
  repetirTroca(log.fieldByName("identificador").asString(), log.fieldByName("chave").asString(), R);
  return R;
}

std::string tVizodiruRid::montarReenvio(double id_log) {
  db::Query& log = FDMVizodiruRID->q_log_integracao;
  reabrir(log, "id_integracao_log", id_log);
  if (log.isEmpty()) throw EVizodiruRid("O registro de log " + chaveId(id_log) + " não existe.");
  const std::string api = log.fieldByName("nomeAPI").asString();
  if (db::AsciiText::upper(api) != "VIZODIRURID")
    throw EVizodiruRid(
        "Somente as integrações da API VizodiruRID têm reenvio; este registro é da API " + api +
        ".");
  const std::string identificador = log.fieldByName("identificador").asString();
  const std::string chave = log.fieldByName("chave").asString();

  std::optional<std::string> documento;
  FSomenteDocumento = &documento;
  db::ScopeExit fim([this] { FSomenteDocumento = nullptr; });
  TResultado R;
  bool conhecida = false;
  try {
    conhecida = repetirTroca(identificador, chave, R);
  } catch (const db::Error& e) {
    // A key that no longer converts, for one.
    throw EVizodiruRid("O documento do reenvio não pôde ser montado com a chave \"" + chave +
                       "\": " + e.what());
  }
  if (!conhecida) throw EVizodiruRid("A integração \"" + identificador + "\" não tem reenvio.");
  if (!documento)
    throw EVizodiruRid("A API VizodiruRID não está cadastrada: não há reenvio a montar.");
  return std::move(*documento);
}

bool tVizodiruRid::repetirTroca(const std::string& identificador, const std::string& chave,
                                TResultado& R) {
  // These texts must match, character for character, the identifiers that the six exchanges pass
  // to be logged. Changing one there means keeping the old text here too, or entries already
  // logged can no longer be repeated.
  if (identificador == "enviarRecebimento (Ordem Compra Gado)") {
    // An order that is gone (or lost its integration id) would go as an empty receiving.
    const double ordem = textoParaNumero(chave);
    // Called only for its exception; the returned id is dropped because the sending document is
    // selected by the plant's own id.
    ordemIntegrada(ordem);
    R = enviarRecebimento(ordem);
  } else if (identificador == "excluirRecebimento (Ordem Compra Gado)")
    R = excluirRecebimento(textoParaNumero(chave));
  else if (identificador == "enviarEscalaAbate (Data Abate)")
    R = enviarEscalaAbate(textoParaData(chave));
  else if (identificador == "excluirEscalaAbate (Data Abate)")
    R = excluirEscalaAbate(textoParaData(chave));
  else if (identificador == "enviarPesagensAbate (id_lote_abate)")
    R = enviarPesagensAbate(textoParaNumero(chave));
  else if (identificador == "excluirPesagensAbate (id_lote_abate)")
    R = excluirPesagensAbate(textoParaNumero(chave));
  else return false;
  return true;
}

double tVizodiruRid::ordemIntegrada(double id_ordem_compra_gado) {
  db::Query& ordem = FDMVizodiruRID->Q_OrdemCompraGado;
  // Reads the order afresh, so a repeat sees its present integration id and not the one valid when
  // the exchange was logged.
  reabrir(ordem, "id_ordem_compra_gado", id_ordem_compra_gado);
  if (ordem.isEmpty() || ordem.fieldByName("id_ordem_compra_integracao").isNull())
    throw EVizodiruRid(kSemOrdemIntegracao);
  return ordem.fieldByName("id_ordem_compra_integracao").asFloat();
}

void tVizodiruRid::recusarReenvioVazio(db::Query& principal, const char* lista,
                                       const std::string& identificador,
                                       const std::string& chave) const {
  if ((!FResolve && !FSomenteDocumento) || !principal.isEmpty()) return;
  // The API would take an empty document as the exchange done and the entry would be logged
  // "Resolvido" although nothing of the plant's data went out.
  throw EReenvioVazio("O reenvio de \"" + identificador + "\" (chave " + chave +
                      ") não pode ser feito: a lista \"" + lista +
                      "\" do documento sairia vazia, pois os dados da planta não existem mais. "
                      "Nada foi enviado nem gravado no log.");
}

// --- The six exchanges ---------------------------------------------------------------------------

TResultado tVizodiruRid::enviarEscalaAbate(db::DateTime data_abate) {
  return executarTroca(
      "EscalaAbate",
      [&] {
        TDMVizodiruRID& dm = *FDMVizodiruRID;
        reabrir(dm.q_lote_abate, "data_abate", data_abate);
        recusarReenvioVazio(dm.q_lote_abate, "lote_abate", "enviarEscalaAbate (Data Abate)",
                            chaveData(data_abate));
        reabrir(dm.q_lote_abate_curral, "data_abate", data_abate);
        ordered_json doc = ordered_json::object();
        doc["lote_abate"] = dataSetParaJSON(dm.q_lote_abate);
        doc["lote_abate_curral"] = dataSetParaJSON(dm.q_lote_abate_curral);
        return doc;
      },
      Metodo::Put, chaveData(data_abate), "enviarEscalaAbate (Data Abate)");
}

TResultado tVizodiruRid::excluirEscalaAbate(db::DateTime data_abate) {
  return executarTroca(
      "EscalaAbate",
      [&] {
        ordered_json doc = ordered_json::object();
        // The document and the log key carry the same date in different forms: midnight on 3 May
        // 2024 is sent as "2024-05-03 00:00:00", while the key follows the session's short format.
        doc["data_abate"] = data_abate.format(kDataHoraJson);
        return doc;
      },
      Metodo::Post, chaveData(data_abate), "excluirEscalaAbate (Data Abate)");
}

TResultado tVizodiruRid::enviarPesagensAbate(double id_lote_abate) {
  // A lot holds tens of thousands of weighings: the text is written straight from the rows.
  return executarTrocaDeTexto(
      "PesagemAbate",
      [&] {
        TDMVizodiruRID& dm = *FDMVizodiruRID;
        reabrir(dm.q_lote_abate_cnpj, "id_lote_abate", id_lote_abate);
        reabrir(dm.q_carcaca_pesagem, "id_lote_abate", id_lote_abate);
        recusarReenvioVazio(dm.q_carcaca_pesagem, "carcaca_pesagem",
                            "enviarPesagensAbate (id_lote_abate)", chaveId(id_lote_abate));
        reabrir(dm.q_carcaca_pesagem_lote, "id_lote_abate", id_lote_abate);
        return documentoDeDataSets({{"cnpj", &dm.q_lote_abate_cnpj},
                                    {"lote_abate", &dm.q_carcaca_pesagem_lote},
                                    {"carcaca_pesagem", &dm.q_carcaca_pesagem}});
      },
      Metodo::Put, chaveId(id_lote_abate), "enviarPesagensAbate (id_lote_abate)");
}

TResultado tVizodiruRid::excluirPesagensAbate(double id_lote_abate) {
  return executarTroca(
      "PesagemAbate",
      [&] {
        ordered_json doc = ordered_json::object();
        // The id is a double, so it enters the document as a floating-point number; the log key is
        // made separately by chaveId.
        doc["id_lote_abate"] = id_lote_abate;
        return doc;
      },
      Metodo::Post, chaveId(id_lote_abate), "excluirPesagensAbate (id_lote_abate)");
}

TResultado tVizodiruRid::enviarRecebimento(double id_ordem_compra_gado) {
  return executarTroca(
      "Recebimento",
      [&] {
        TDMVizodiruRID& dm = *FDMVizodiruRID;
        db::Query* queries[] = {&dm.Q_recebimento_cnpj,
                                &dm.q_recebimento_gado,
                                &dm.q_recebimento_gado_item,
                                &dm.q_recebimento_curral,
                                &dm.q_recebimento_balancao,
                                &dm.q_recebimento_nota_produtor,
                                &dm.q_recebimento_nota_produtor_item};
        const char* members[] = {"cnpj",
                                 "recebimento",
                                 "recebimento_item",
                                 "recebimento_curral",
                                 "recebimento_pesagens",
                                 "recebimento_npr",
                                 "recebimento_npr_item"};
        for (db::Query* q : queries) reabrir(*q, "id_ordem_compra_gado", id_ordem_compra_gado);
        recusarReenvioVazio(dm.q_recebimento_gado, "recebimento",
                            "enviarRecebimento (Ordem Compra Gado)", chaveId(id_ordem_compra_gado));
        ordered_json doc = ordered_json::object();
        for (size_t i = 0; i < std::size(queries); ++i)
          doc[members[i]] = dataSetParaJSON(*queries[i]);
        return doc;
      },
      Metodo::Put, chaveId(id_ordem_compra_gado), "enviarRecebimento (Ordem Compra Gado)");
}

TResultado tVizodiruRid::excluirRecebimento(double id_ordem_compra_gado) {
  return executarTroca(
      "Recebimento",
      [&] {
        // The API knows the order by its integration id, not by the plant's own id. Without one
        // (the order is gone, or lost its id since the exchange was logged) a delete of order 0
        // would be sent and could be accepted: refuse it as integrarRecebimentoGado does.
        ordered_json doc = ordered_json::object();
        // With plant id 812 and integration id 5500, the document says 5500 but the log key stays
        // "812", which lets a re-send look the order up again.
        doc["id_ordem_compra_gado"] = ordemIntegrada(id_ordem_compra_gado);
        return doc;
      },
      Metodo::Post, chaveId(id_ordem_compra_gado), "excluirRecebimento (Ordem Compra Gado)");
}

}  // namespace webapi

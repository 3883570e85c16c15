/*
 * Generates the demo's integration log from fixed rules, with dates counted back from a given
 * clock and contents computed from the day number, so no random values are involved. slaughterApi
 * and procedureRuns fill Entry values and pass them to one LogWriter, which inserts them through
 * the caller's session and returns each new key. Those keys link an entry to its sub-items and a
 * failure to the entry that resolved it, so a row has to be added before anything can point to it.
 * The loops run from the oldest day to the newest, so that keys rise with time inside each loop.
 * Committing is left to the caller.
 */
#include "hostdb/DemoLogEntries.h"

#include "db/QueryValue.h"

#include <cstdint>
#include <string>
#include <utility>

namespace hostdb {
namespace {

// Demo resources (keys of demo/10_catalogue.sql).
enum Resource : int64_t {
  // The enum is unscoped over int64_t, so its names pass directly as the resource argument of
  // entry(). Keys 8 and 12 are absent, and no log entries are written for them here.
  EscalaAbate = 1,
  PesagemAbate = 2,
  Recebimento = 3,
  Pedidos = 4,
  Produtos = 5,
  Clientes = 6,
  Estoque = 7,
  RegistroBoleto = 9,
  ConsultaBoletos = 10,
  ProgramacaoCarga = 11,
  StatusEntregas = 13,
};

// These texts are compared as well as stored: add() derives RESOLVE_INTEGRACAO from an exact match
// with kFalha, and setPointers in DemoData.cpp selects 'Executada' and 'Resolvido' literally. A
// change here has to be made there too.
const std::string kExecutada = "Executada";
const std::string kFalha = "Falha na Execução";
const std::string kResolvido = "Resolvido";
const std::string kOffline = "Offline";
const std::string kReplyOk = "{\"result\": 1, \"status\": \"ok\"}";

// The defaults describe a successful exchange of company 1, so the generators below set just what
// differs. Text fields left empty reach the log as NULL.
struct Entry {
  int64_t resource = 0;
  db::DateTime when;
  std::string identificador;
  db::Variant chave;  // a number goes to CHAVE, a text to CHAVE_CARACTER
  std::string situacao = kExecutada;
  std::string jsonEnvio;
  std::string jsonRetorno = kReplyOk;
  std::string mensagem;
  int64_t empresa = 1;
  std::string informacoes;
  db::Variant contingencia;
};

Entry entry(int64_t resource, db::DateTime when, std::string identificador, db::Variant chave,
            std::string situacao = kExecutada) {
  Entry e;
  e.resource = resource;
  e.when = when;
  e.identificador = std::move(identificador);
  e.chave = std::move(chave);
  e.situacao = std::move(situacao);
  return e;
}

// Keeps "nothing recorded" as NULL in the log; the Offline entry, for instance, clears its reply
// and relies on this.
db::Variant textOrNull(const std::string& s) { return s.empty() ? db::Variant() : db::Variant(s); }

class LogWriter {
public:
  // The time of day is dropped from now, so at() counts from midnight of the current day.
  LogWriter(db::Connection& session, db::DateTime now) : session_(session), today_(now.date()) {}

  // `daysAgo` days before today, at hh:mm.
  db::DateTime at(int daysAgo, int hour, int minute) const {
    // DateTime counts in days, so hours and minutes are added as fractions: at(2, 16, 45) is today
    // - 2 + 0.666667 + 0.03125, which is 16:45 two days ago.
    return db::DateTime(today_.days() - daysAgo + hour / 24.0 + minute / 1440.0);
  }
  std::string date(int daysAgo) const { return at(daysAgo, 0, 0).format("dd/mm/yyyy"); }
  std::string isoDate(int daysAgo) const { return at(daysAgo, 0, 0).format("yyyy-mm-dd"); }

  // Inserts one entry and returns its key, which callers need for item(), itemResolved() and
  // resolvedBy().
  int64_t add(const Entry& e) {
    // The type of the value decides the column, not its characters: the lot int64_t(4005) goes to
    // CHAVE, while the product key "5102", held as a string, goes to CHAVE_CARACTER. The other
    // column gets NULL.
    bool numeric =
        e.chave.type() == db::VariantType::Integer || e.chave.type() == db::VariantType::Float;
    bool failed = e.situacao == kFalha;
    // The name :quando occurs twice but is bound once, so TIMESTAMP_LOG and DATA_CRIACAO_LOG are
    // equal.
    session_.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
         "DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, SITUACAO, "
         "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, INFORMACOES, "
         "ID_VIZODIRURID_CONTINGENCIA) VALUES (:recurso, :quando, :quando, :empresa, :ident, "
         ":chave, :chave_caracter, :situacao, :envio, :retorno, :mensagem, :resolve, :info, "
         ":contingencia)",
         {{"recurso", e.resource},
          {"quando", e.when},
          {"empresa", e.empresa},
          {"ident", e.identificador},
          {"chave", numeric ? e.chave : db::Variant()},
          {"chave_caracter", numeric ? db::Variant() : e.chave},
          {"situacao", e.situacao},
          {"envio", textOrNull(e.jsonEnvio)},
          {"retorno", textOrNull(e.jsonRetorno)},
          {"mensagem", textOrNull(e.mensagem)},
          {"resolve", int64_t(failed ? 1 : 0)},
          {"info", textOrNull(e.informacoes)},
          {"contingencia", e.contingencia}}});
    // The insert leaves the key to the table, so the new one is read back as the highest. This
    // relies on rising keys and on no other session writing to the log in between.
    return db::queryValue(session_,
                          {"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}})
        .toInt();
  }

  // Adds a sub-item under an entry that is already written. The failed flag alone sets the
  // situation, the reply and RESOLVE_INTEGRACAO, which keeps the three consistent.
  void item(int64_t log, const std::string& chave, bool failed, const std::string& mensagem) {
    session_.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG_ITEM (ID_INTEGRACAO_LOG, CHAVE, "
         "SITUACAO, ARQUIVO_ENVIO, ARQUIVO_RETORNO, MENSAGEM_RETORNO, "
         "RESOLVE_INTEGRACAO) VALUES (:log, :chave, :situacao, :envio, :retorno, "
         ":mensagem, :resolve)",
         {{"log", log},
          {"chave", chave},
          {"situacao", failed ? kFalha : kExecutada},
          {"envio", "{\"codigo\": \"" + chave + "\"}"},
          {"retorno", failed ? "{\"result\": 0}" : "{\"result\": 1}"},
          {"mensagem", mensagem},
          {"resolve", int64_t(failed ? 1 : 0)}}});
  }

  // A failed entry that a later entry resolved.
  void resolvedBy(int64_t failed, int64_t resolving) {
    // SITUACAO is left as it was, so the entry still reads as a failure; the cleared flag and the
    // link are what mark it as settled.
    session_.execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET RESOLVE_INTEGRACAO = 0, "
         "ID_RESOLVE_INTEGRACAO = :novo WHERE ID_INTEGRACAO_LOG = :id",
         {{"novo", resolving}, {"id", failed}}});
  }

  // Unlike resolvedBy, this changes SITUACAO as well and stores no link. The item is found by
  // entry and key, so a key should occur once per entry.
  void itemResolved(int64_t log, const std::string& chave) {
    session_.execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG_ITEM SET RESOLVE_INTEGRACAO = 0, "
         "SITUACAO = :situacao WHERE ID_INTEGRACAO_LOG = :log AND CHAVE = :chave",
         {{"situacao", kResolvido}, {"log", log}, {"chave", chave}}});
  }

private:
  // Held by reference: the session has to outlive the writer.
  db::Connection& session_;
  db::DateTime today_;
};

// The API client always records the line's open contingency, 0 when there is none.
Entry slaughterEntry(int64_t resource, db::DateTime when, std::string identificador,
                     db::Variant chave, std::string situacao = kExecutada) {
  Entry e = entry(resource, when, std::move(identificador), std::move(chave), std::move(situacao));
  // Stored as the number 0 rather than NULL, which is what entry() leaves for the other APIs.
  e.contingencia = int64_t(0);
  return e;
}

std::string weighingDocument(int64_t lot) {
  return "{\n  \"id_lote_abate\": " + std::to_string(lot) + ",\n  \"pesagens\": []\n}";
}

// Today's slaughter schedule as the API client sent it before the plant corrected pen 14 of lot
// 102 (10 head, none dead; now 9 and 1 dead): what the log viewer's "Comparar Reenvio" shows.
std::string refusedScheduleDocument(const std::string& day) {
  std::string doc = R"({
  "lote_abate": [
    {
      "id_ordem_compra_integracao": 98001,
      "id_lote_abate": 4001,
      "data": "DAY 00:00:00",
      "sequencia": 1,
      "numero_lote": 101,
      "id_ordem_compra_gado": 1001,
      "integral": "S",
      "situacao_lote": "F",
      "rastreado": "S",
      "habilitado_ue": "S",
      "qtde_graxa_boi": 12.5,
      "qtde_graxa_vaca": 0,
      "data_fechamento": "DAY 11:00:00",
      "usuario_fechamento": "PEDRO.ABATE"
    },
    {
      "id_ordem_compra_integracao": 98001,
      "id_lote_abate": 4002,
      "data": "DAY 00:00:00",
      "sequencia": 2,
      "numero_lote": 102,
      "id_ordem_compra_gado": 1001,
      "integral": "S",
      "situacao_lote": "A",
      "rastreado": "N",
      "habilitado_ue": "N",
      "qtde_graxa_boi": 0,
      "qtde_graxa_vaca": 7.25
    }
  ],
  "lote_abate_curral": [
    {
      "id_lote_abate_curral": 6001,
      "id_lote_abate": 4001,
      "id_item_recebimento_gado": 3001,
      "numero_curral": 12,
      "quantidade": 20,
      "quantidade_morto": 0,
      "quantidade_rejeitado": 0,
      "quantidade_emergencia": 0,
      "situacao": "F"
    },
    {
      "id_lote_abate_curral": 6002,
      "id_lote_abate": 4002,
      "id_item_recebimento_gado": 3002,
      "numero_curral": 14,
      "quantidade": 10,
      "quantidade_morto": 0,
      "quantidade_rejeitado": 0,
      "quantidade_emergencia": 0,
      "situacao": "A"
    }
  ]
})";
  // Each search restarts at the text just inserted, so day must not contain "DAY" or the loop
  // would never end. The date from isoDate() is made of digits and hyphens; "DAY 11:00:00" becomes
  // "yyyy-mm-dd 11:00:00".
  for (size_t at = doc.find("DAY"); at != std::string::npos; at = doc.find("DAY", at))
    doc.replace(at, 3, day);
  return doc;
}

std::string receivingDocument(int64_t order) {
  return "{\n  \"id_ordem_compra_gado\": " + std::to_string(order) + "\n}";
}

// The slaughter-data API: one schedule a day, weighings every other day, receivings every third.
void slaughterApi(LogWriter& log, db::DateTime now) {
  // k is the number of days ago, from 20 down to 1. Today is written separately after the loop
  // because its times hang on the clock, not on midnight.
  for (int k = DemoLogEntries::kDays - 1; k >= 1; --k) {
    Entry e = slaughterEntry(EscalaAbate, log.at(k, 5, 30), "enviarEscalaAbate (Data Abate)",
                             log.date(k));
    e.jsonEnvio = "{\n  \"data_abate\": \"" + log.isoDate(k) + "\",\n  \"lotes\": []\n}";
    e.mensagem = "ok";
    // Days 9 and 3 fail, but the block below resolves just day 9, so the failure of day 3 remains
    // open.
    if (k == 9 || k == 3) {
      e.situacao = kFalha;
      e.jsonRetorno = "{\"result\": 0, \"status\": \"Escala de abate sem currais informados\"}";
      e.mensagem = "Escala de abate sem currais informados";
    }
    int64_t id = log.add(e);
    if (k == 9) {
      // The copy keeps the identifier, key and document of the failed entry, as a re-send 40
      // minutes later would. add(r) is evaluated first, so its key exists when resolvedBy stores
      // the link.
      Entry r = e;
      r.when = log.at(k, 6, 10);
      r.situacao = kResolvido;
      r.jsonRetorno = kReplyOk;
      r.mensagem = "ok";
      log.resolvedBy(id, log.add(r));
    }
    // A deletion 90 minutes after that day's schedule, under the same date key but another
    // identifier.
    if (k == 12) {
      Entry del = slaughterEntry(EscalaAbate, log.at(k, 7, 0), "excluirEscalaAbate (Data Abate)",
                                 log.date(k));
      del.jsonEnvio = "{\n  \"data_abate\": \"" + log.isoDate(k) + "\"\n}";
      del.mensagem = "ok";
      log.add(del);
    }
  }
  // Today: a schedule sent 50 minutes ago and a re-send 20 minutes ago that the API refused,
  // still in error (the log viewer's "Hoje" lists both).
  Entry sent = slaughterEntry(EscalaAbate, db::DateTime(now.days() - 50.0 / 1440),
                              "enviarEscalaAbate (Data Abate)", log.date(0));
  sent.jsonEnvio = "{\n  \"data_abate\": \"" + log.isoDate(0) + "\",\n  \"lotes\": []\n}";
  sent.mensagem = "ok";
  log.add(sent);
  // Same identifier and key as the accepted schedule, with a full document in place of the empty
  // lot list. No resolvedBy follows, so RESOLVE_INTEGRACAO stays 1.
  Entry refused = sent;
  refused.when = db::DateTime(now.days() - 20.0 / 1440);
  refused.situacao = kFalha;
  refused.jsonEnvio = refusedScheduleDocument(log.isoDate(0));
  refused.jsonRetorno =
      "{\"result\": 0, \"status\": \"Curral 14 com 10 cabecas; o lote 102 recebeu 9\"}";
  refused.mensagem = "Curral 14 com 10 cabecas; o lote 102 recebeu 9";
  log.add(refused);

  // Weighings every other day. Lot 4005 (slaughtered yesterday on line 3 of the plant's demo
  // data) was refused by the API and is still in error.
  for (int k = DemoLogEntries::kDays - 1; k >= 2; k -= 2) {
    // The lot number grows as the days get nearer: k = 20 gives 9000 + (21 - 20) = 9001 and k = 2
    // gives 9019. kDays - 1 is even, so the loop does reach day 8, tested below.
    int64_t lot = 9000 + (DemoLogEntries::kDays - k);
    Entry e =
        slaughterEntry(PesagemAbate, log.at(k, 16, 45), "enviarPesagensAbate (id_lote_abate)", lot);
    e.jsonEnvio = weighingDocument(lot);
    e.mensagem = "ok";
    // Line 3's contingency of last week (id 1): the exchange carries its id.
    if (k == 8) e.contingencia = int64_t(1);
    log.add(e);
  }
  Entry refusedWeighing = slaughterEntry(PesagemAbate, log.at(1, 16, 45),
                                         "enviarPesagensAbate (id_lote_abate)", int64_t(4005));
  refusedWeighing.situacao = kFalha;
  refusedWeighing.jsonEnvio = weighingDocument(4005);
  // The reply is plain error text instead of JSON, so readers of JSON_RETORNO cannot count on a
  // document.
  refusedWeighing.jsonRetorno = "Erro na requisição/api/pesagem-abate: 500 Internal Server Error";
  refusedWeighing.mensagem = refusedWeighing.jsonRetorno;
  log.add(refusedWeighing);
  // Lot 9007 is the one the loop above weighed on day 14 (9000 + 21 - 14), and 17:05 is 20 minutes
  // after that weighing. A change to kDays or to the lot formula would break this match.
  Entry delWeighing = slaughterEntry(PesagemAbate, log.at(14, 17, 5),
                                     "excluirPesagensAbate (id_lote_abate)", int64_t(9007));
  delWeighing.jsonEnvio = "{\n  \"id_lote_abate\": 9007\n}";
  delWeighing.mensagem = "ok";
  log.add(delWeighing);

  // Receivings every third day; one refused and resolved the same morning.
  for (int k = DemoLogEntries::kDays - 2; k >= 1; k -= 3) {
    // k takes 19, 16, 13, 10, 7, 4 and 1. Day 10 gives order 7000 + (21 - 10) = 7011; yesterday
    // uses 1004 instead, to match the plant's demo data.
    int64_t order = k == 1 ? 1004 : 7000 + (DemoLogEntries::kDays - k);
    Entry e = slaughterEntry(Recebimento, log.at(k, 10, 15),
                             "enviarRecebimento (Ordem Compra Gado)", order);
    e.jsonEnvio = receivingDocument(order);
    e.mensagem = "ok";
    if (k == 10) {
      e.situacao = kFalha;
      e.jsonRetorno = "{\"result\": 0, \"status\": \"Nota do produtor não encontrada\"}";
      e.mensagem = "Nota do produtor não encontrada";
    }
    int64_t id = log.add(e);
    // The second attempt is stamped 11:00, 45 minutes after the refusal, and takes over its order
    // number and document.
    if (k == 10) {
      Entry r = e;
      r.when = log.at(k, 11, 0);
      r.situacao = kResolvido;
      r.jsonRetorno = kReplyOk;
      r.mensagem = "ok";
      log.resolvedBy(id, log.add(r));
    }
  }
  // Order 1003 is slaughtered on line 2, which works offline: today's receiving was only
  // recorded, nothing was sent.
  Entry offline = slaughterEntry(Recebimento, db::DateTime(now.days() - 3.0 / 24),
                                 "enviarRecebimento (Ordem Compra Gado)", int64_t(1003), kOffline);
  offline.jsonEnvio = receivingDocument(1003);
  // An Entry starts with a successful reply, so it has to be cleared here; add() then stores NULL.
  // The situation is not kFalha, so the entry does not count as waiting to be resolved.
  offline.jsonRetorno.clear();
  log.add(offline);
}

// Runs of the database procedures of the other APIs.
void procedureRuns(LogWriter& log) {
  // Two runs a day for 14 days, written oldest first, because setPointers in DemoData.cpp takes
  // the highest key as the latest entry.
  for (int k = 14; k >= 1; --k) {
    for (int hour : {8, 14}) {
      Entry e = entry(Pedidos, log.at(k, hour, 0), "ENVIAR_PEDIDOS (Data)", log.date(k));
      e.empresa = (k % 3 == 0) ? 2 : 1;  // TERVALIS-API integrates both companies
      // The count stays between 3 and 13 and is repeated in the message below, so both expressions
      // must change together. Day 14 at 8:00 gives 3 + 112 % 11 = 5.
      e.jsonEnvio = "{\n  \"rotina\": \"ENVIAR_PEDIDOS\",\n  \"registros\": " +
                    std::to_string(3 + (k * hour) % 11) + "\n}";
      e.mensagem = std::to_string(3 + (k * hour) % 11) + " registros integrados.";
      // Two runs fail: day 5 at 8:00, resolved below, and day 2 at 14:00, which stays in error.
      bool fails = (k == 5 && hour == 8) || (k == 2 && hour == 14);
      if (fails) {
        e.situacao = kFalha;
        e.jsonRetorno = "{\"result\": 0, \"status\": \"Pedido sem condição de pagamento\"}";
        e.mensagem = "Pedido sem condição de pagamento";
      }
      int64_t id = log.add(e);
      if (k == 5 && hour == 8) {
        // Added before the 14:00 run of the same day, so key order still follows time order.
        Entry r = e;
        r.when = log.at(k, 8, 15);
        r.situacao = kResolvido;
        r.jsonRetorno = kReplyOk;
        r.mensagem = "Integração reprocessada pelo Resolve.";
        log.resolvedBy(id, log.add(r));
      }
    }
  }

  for (int k = 14; k >= 2; k -= 2) {
    Entry e = entry(Produtos, log.at(k, 9, 0), "ENVIAR_PRODUTOS (Data)", log.date(k));
    e.jsonEnvio = "{\n  \"rotina\": \"ENVIAR_PRODUTOS\",\n  \"registros\": 3\n}";
    e.mensagem = "3 registros integrados.";
    // On these days one of the three items fails, and the entry as a whole is then recorded as
    // failed.
    bool itemFails = (k == 6 || k == 10);
    if (itemFails) {
      e.situacao = kFalha;
      e.jsonRetorno = "{\"result\": 0}";
      e.mensagem = "1 de 3 registros com erro.";
    }
    // The entry goes in first because its items carry its key.
    int64_t id = log.add(e);
    // The middle item is the failing one. Day 6 has the items 5061 to 5063 and fails on 5062; day
    // 10 fails on 5102. The factor 10 keeps the keys of different days apart.
    std::string failedKey = std::to_string(5000 + k * 10 + 2);
    for (int i = 1; i <= 3; ++i) {
      std::string chave = std::to_string(5000 + k * 10 + i);
      bool failed = itemFails && chave == failedKey;
      log.item(id, chave, failed, failed ? "Produto sem NCM cadastrado" : "Success");
    }
    // Just day 10 is repaired; the entry of day 6 and its item 5062 stay in error.
    if (k == 10) {
      // The failed item was sent again 30 minutes later and went through.
      Entry r = entry(Produtos, log.at(k, 9, 30), e.identificador, failedKey, kResolvido);
      r.jsonEnvio = "{\"codigo\": \"" + failedKey + "\"}";
      r.mensagem = "Integração reprocessada pelo Resolve.";
      // The re-send gets an entry and an item of its own. Afterwards both levels of the original
      // are settled: the item through itemResolved, the entry through resolvedBy.
      int64_t resolving = log.add(r);
      log.item(resolving, failedKey, false, "Success");
      log.itemResolved(id, failedKey);
      log.resolvedBy(id, resolving);
    }
  }

  // The first load, on the oldest day, has its own identifier; the daily loop below therefore
  // starts one day later.
  Entry initial = entry(Clientes, log.at(DemoLogEntries::kDays - 1, 7, 0),
                        "ENVIAR_CLIENTES (Carga Inicial)", log.date(DemoLogEntries::kDays - 1));
  initial.jsonEnvio = "{\n  \"rotina\": \"ENVIAR_CLIENTES\",\n  \"registros\": 246\n}";
  initial.mensagem = "246 registros integrados.";
  log.add(initial);
  for (int k = DemoLogEntries::kDays - 2; k >= 1; --k) {
    Entry e = entry(Clientes, log.at(k, 7, 30), "ENVIAR_CLIENTES (Data)", log.date(k));
    // Days 16, 12, 8 and 4 belong to company 2. The count k % 5 runs from 0 to 4, so days 15, 10
    // and 5 show runs that found nothing to send.
    e.empresa = (k % 4 == 0) ? 2 : 1;
    e.jsonEnvio =
        "{\n  \"rotina\": \"ENVIAR_CLIENTES\",\n  \"registros\": " + std::to_string(k % 5) + "\n}";
    e.mensagem = std::to_string(k % 5) + " registros integrados.";
    log.add(e);
  }

  for (int k : {7, 4, 1}) {
    Entry e = entry(Estoque, log.at(k, 11, 0), "ENVIAR_ESTOQUE (Data)", log.date(k));
    e.jsonEnvio = "{\n  \"rotina\": \"ENVIAR_ESTOQUE\",\n  \"registros\": 58\n}";
    e.mensagem = "58 registros integrados.";
    log.add(e);
  }

  for (int k = 10; k >= 1; --k) {
    // The number falls as the days get nearer, from 17000460 on day 10 to 17000451 yesterday.
    // Being an integer, it is stored in CHAVE.
    int64_t nossoNumero = 17000450 + k;
    Entry e =
        entry(RegistroBoleto, log.at(k, 13, 20), "registrarBoleto (Nosso Número)", nossoNumero);
    e.jsonEnvio = "{\n  \"nosso_numero\": " + std::to_string(nossoNumero) + "\n}";
    e.mensagem = "Boleto registrado.";
    e.informacoes = "Banco 001 - Carteira 17";
    // Number 17000454 is refused and never resolved, so this resource also keeps an open error.
    if (k == 4) {
      e.situacao = kFalha;
      e.jsonRetorno = "{\"result\": 0, \"status\": \"CEP do pagador inválido\"}";
      e.mensagem = "CEP do pagador inválido";
    }
    log.add(e);
  }

  for (int k = 3; k >= 1; --k) {
    for (int hour : {9, 12, 15}) {
      Entry e = entry(ConsultaBoletos, log.at(k, hour, 0), "CONSULTAR_BOLETOS (Data)", log.date(k));
      e.jsonEnvio = "{\n  \"rotina\": \"CONSULTAR_BOLETOS\"\n}";
      // The hours are multiples of 3, so the division is exact: 9, 12 and 15 give 3, 4 and 5.
      e.mensagem = std::to_string(hour / 3) + " boletos liquidados.";
      log.add(e);
    }
  }

  for (int k : {5, 2}) {
    // A text key built from the day, "PRG-yyyymmdd-01", which add() puts in CHAVE_CARACTER.
    std::string programacao = "PRG-" + log.at(k, 0, 0).format("yyyymmdd") + "-01";
    Entry e =
        entry(ProgramacaoCarga, log.at(k, 15, 40), "programacaoCarga (Programação)", programacao);
    e.jsonEnvio = "<programacao><nrProgramacao>" + programacao + "</nrProgramacao></programacao>";
    // This exchange is in XML, so the default JSON reply is replaced although the column is named
    // JSON_RETORNO.
    e.jsonRetorno = "<Status>true</Status>";
    e.mensagem = "Programação recebida.";
    log.add(e);
  }

  for (int k = 6; k >= 1; --k) {
    Entry e = entry(StatusEntregas, log.at(k, 18, 0), "ATUALIZAR_ENTREGAS (Data)", log.date(k));
    e.jsonEnvio = "{\n  \"rotina\": \"ATUALIZAR_ENTREGAS\"\n}";
    // Falls from 8 on day 6 to 3 yesterday.
    e.mensagem = std::to_string(2 + k) + " entregas atualizadas.";
    log.add(e);
  }
}

}  // namespace

// slaughterApi gets the clock as well as the writer because some of today's entries are placed
// minutes or hours before it, while the writer keeps just the date. One writer serves both calls,
// so all dates share the same midnight.
void DemoLogEntries::write(db::Connection& session, db::DateTime now) {
  LogWriter log(session, now);
  slaughterApi(log, now);
  procedureRuns(log);
}

}  // namespace hostdb

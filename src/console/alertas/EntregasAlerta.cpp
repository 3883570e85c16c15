#include "console/alertas/EntregasAlerta.h"

#include "console/common/Cells.h"

#include "db/Transaction.h"

#include <random>

namespace console {
namespace {

// 128 random bits: unique across the databases and watchers of a plant without a central count.
std::string novaChave() {
  std::random_device gerador;
  static const char* kHex = "0123456789abcdef";
  std::string chave;
  for (int i = 0; i < 4; ++i) {
    uint32_t v = gerador();
    for (int j = 0; j < 8; ++j, v >>= 4) chave += kHex[v & 0xF];
  }
  return chave;
}

void executarJa(db::Connection& c, const db::Statement& st) {
  db::Transaction transacao(c);
  c.execute(st);
  transacao.commit();
}

db::DateTime mais(db::DateTime t, double minutos) {
  return db::DateTime(t.days() + minutos / 1440.0);
}

}  // namespace

void EntregasAlerta::enfileirar(db::Connection& c, int64_t incidente, Evento evento,
                                const std::vector<DestinoAlerta>& destinos, db::DateTime agora) {
  for (const DestinoAlerta& d : destinos)
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA (ID_INTEGRACAO_ALERTA_INCIDENTE, EVENTO, "
         "CANAL, ENDERECO, CHAVE, ESTADO, TENTATIVAS, DATA_CRIACAO, PROXIMA_TENTATIVA) "
         "VALUES (:incidente, :evento, :canal, :endereco, :chave, 'PENDENTE', 0, :agora, :agora)",
         {{"incidente", db::Variant(incidente)},
          {"evento",
           db::Variant(std::string(evento == Evento::Abertura ? "ABERTURA" : "FECHAMENTO"))},
          {"canal", db::Variant(std::string(RegrasAlerta::nomeCanal(d.canal)))},
          {"endereco", db::Variant(d.endereco)},
          {"chave", db::Variant(novaChave())},
          {"agora", db::Variant(agora)}}});
}

std::vector<EntregaAlerta> EntregasAlerta::devidas(db::Connection& c, db::DateTime agora) {
  std::vector<EntregaAlerta> lista;
  auto rs = c.query(
      {"SELECT e.ID_INTEGRACAO_ALERTA_ENTREGA, e.ID_INTEGRACAO_ALERTA_INCIDENTE, e.EVENTO, e.CANAL, "
       "       e.ENDERECO, e.CHAVE, e.TENTATIVAS, i.ID_INTEGRACAO_ALERTA_REGRA, r.TIPO, "
       "       i.ID_INTEGRACAO_RECURSO, i.NOME_RECURSO, i.MOTIVO, i.DATA_ABERTURA, i.DATA_FECHAMENTO "
       "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA e "
       "  JOIN KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE i "
       "    ON i.ID_INTEGRACAO_ALERTA_INCIDENTE = e.ID_INTEGRACAO_ALERTA_INCIDENTE "
       "  LEFT JOIN KOVRA_MAT.INTEGRACAO_ALERTA_REGRA r "
       "    ON r.ID_INTEGRACAO_ALERTA_REGRA = i.ID_INTEGRACAO_ALERTA_REGRA "
       " WHERE e.ESTADO = 'ENVIANDO' "
       "    OR (e.ESTADO = 'PENDENTE' AND e.PROXIMA_TENTATIVA <= :agora) "
       " ORDER BY e.ID_INTEGRACAO_ALERTA_ENTREGA",
       {{"agora", db::Variant(agora)}}});
  while (rs->next()) {
    EntregaAlerta e;
    e.id = cells::integer(rs->cell(0)).value_or(0);
    e.incidente = cells::integer(rs->cell(1)).value_or(0);
    e.evento = cells::text(rs->cell(2));
    e.destino.canal = cells::text(rs->cell(3)) == "WEBHOOK" ? DestinoAlerta::Canal::Webhook
                                                            : DestinoAlerta::Canal::Email;
    e.destino.endereco = cells::text(rs->cell(4));
    e.chave = cells::text(rs->cell(5));
    e.tentativas = int(cells::integer(rs->cell(6)).value_or(0));
    e.regra = cells::integer(rs->cell(7)).value_or(0);
    e.tipoRegra = cells::text(rs->cell(8));
    e.recurso = cells::integer(rs->cell(9)).value_or(0);
    e.nomeRecurso = cells::text(rs->cell(10));
    e.motivo = cells::text(rs->cell(11));
    e.abertura = cells::dateTime(rs->cell(12)).value_or(db::DateTime(0.0));
    e.fechamento = cells::dateTime(rs->cell(13));
    lista.push_back(std::move(e));
  }
  return lista;
}

void EntregasAlerta::enviando(db::Connection& c, int64_t entrega) {
  executarJa(c, {"UPDATE KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA SET ESTADO = 'ENVIANDO', "
                 "TENTATIVAS = TENTATIVAS + 1 WHERE ID_INTEGRACAO_ALERTA_ENTREGA = :id",
                 {{"id", db::Variant(entrega)}}});
}

void EntregasAlerta::enviada(db::Connection& c, int64_t entrega, db::DateTime agora) {
  executarJa(
      c, {"UPDATE KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA SET ESTADO = 'ENVIADA', DATA_ENVIO = :agora, "
          "ERRO = NULL WHERE ID_INTEGRACAO_ALERTA_ENTREGA = :id",
          {{"agora", db::Variant(agora)}, {"id", db::Variant(entrega)}}});
}

void EntregasAlerta::falhou(db::Connection& c, int64_t entrega, db::DateTime agora,
                            const std::string& erro) {
  const db::DateTime limite = mais(agora, -kHorasTentando * 60.0);
  executarJa(
      c,
      {"UPDATE KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA "
       "   SET ESTADO = CASE WHEN DATA_CRIACAO <= :limite THEN 'NAO_ENTREGUE' ELSE 'PENDENTE' END, "
       "       PROXIMA_TENTATIVA = :proxima, ERRO = :erro "
       " WHERE ID_INTEGRACAO_ALERTA_ENTREGA = :id",
       {{"limite", db::Variant(limite)},
        {"proxima", db::Variant(mais(agora, kMinutosEntreTentativas))},
        {"erro", db::Variant(erro.substr(0, 4000))},
        {"id", db::Variant(entrega)}}});
}

std::vector<EntregasAlerta::Registro> EntregasAlerta::registros(db::Connection& c) {
  std::vector<Registro> lista;
  auto rs =
      c.query({"SELECT ID_INTEGRACAO_ALERTA_INCIDENTE, EVENTO, CANAL, ENDERECO, CHAVE, ESTADO, "
               "       TENTATIVAS, DATA_ENVIO, ERRO FROM KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA "
               " ORDER BY ID_INTEGRACAO_ALERTA_INCIDENTE, ID_INTEGRACAO_ALERTA_ENTREGA",
               {}});
  while (rs->next())
    lista.push_back({cells::integer(rs->cell(0)).value_or(0), cells::text(rs->cell(1)),
                     cells::text(rs->cell(2)), cells::text(rs->cell(3)), cells::text(rs->cell(4)),
                     cells::text(rs->cell(5)), int(cells::integer(rs->cell(6)).value_or(0)),
                     cells::dateTime(rs->cell(7)), cells::text(rs->cell(8))});
  return lista;
}

}  // namespace console

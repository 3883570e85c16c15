#include "console/alertas/IncidentesAlerta.h"

#include "console/alertas/EntregasAlerta.h"
#include "console/alertas/RegraAlerta.h"
#include "console/common/Cells.h"
#include "console/health/SaudeRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Transaction.h"

#include <map>
#include <utility>

namespace console {
namespace {

using Chave = std::pair<int64_t, int64_t>;  // rule, resource

std::map<Chave, int64_t> abertos(db::Connection& c) {
  std::map<Chave, int64_t> lista;
  auto rs = c.query(
      {"SELECT ID_INTEGRACAO_ALERTA_INCIDENTE, ID_INTEGRACAO_ALERTA_REGRA, ID_INTEGRACAO_RECURSO "
       "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE WHERE DATA_FECHAMENTO IS NULL",
       {}});
  while (rs->next())
    lista[{cells::integer(rs->cell(1)).value_or(0), cells::integer(rs->cell(2)).value_or(0)}] =
        cells::integer(rs->cell(0)).value_or(0);
  return lista;
}

std::map<int64_t, int64_t> apiDosRecursos(db::Connection& c) {
  std::map<int64_t, int64_t> apis;
  auto rs = c.query(
      {"SELECT ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API FROM KOVRA_MAT.INTEGRACAO_RECURSO", {}});
  while (rs->next())
    apis[cells::integer(rs->cell(0)).value_or(0)] = cells::integer(rs->cell(1)).value_or(0);
  return apis;
}

int64_t abrir(db::Connection& c, const RegraAlerta& regra, const SaudeRecurso& s,
              const std::string& motivo, db::DateTime agora) {
  int64_t id = 1;
  {
    auto rs =
        c.query({"SELECT COALESCE(MAX(ID_INTEGRACAO_ALERTA_INCIDENTE), 0) + 1 "
                 "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE",
                 {}});
    if (rs->next()) id = cells::integer(rs->cell(0)).value_or(1);
  }
  c.execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE (ID_INTEGRACAO_ALERTA_INCIDENTE, "
       "ID_INTEGRACAO_ALERTA_REGRA, ID_INTEGRACAO_RECURSO, NOME_RECURSO, DATA_ABERTURA, MOTIVO) "
       "VALUES (:id, :regra, :recurso, :nome, :agora, :motivo)",
       {{"id", db::Variant(id)},
        {"regra", db::Variant(regra.id)},
        {"recurso", db::Variant(s.recurso)},
        {"nome", db::Variant(s.nomeRecurso)},
        {"agora", db::Variant(agora)},
        {"motivo", db::Variant(motivo)}}});
  EntregasAlerta::enfileirar(c, id, EntregasAlerta::Evento::Abertura, regra.destinos, agora);
  return id;
}

void fechar(db::Connection& c, int64_t incidente, const std::vector<DestinoAlerta>& destinos,
            db::DateTime agora) {
  c.execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE SET DATA_FECHAMENTO = :agora "
       " WHERE ID_INTEGRACAO_ALERTA_INCIDENTE = :id",
       {{"agora", db::Variant(agora)}, {"id", db::Variant(incidente)}}});
  EntregasAlerta::enfileirar(c, incidente, EntregasAlerta::Evento::Fechamento, destinos, agora);
}

}  // namespace

IncidentesAlerta::Rodada IncidentesAlerta::avaliar(db::Connection& c) {
  Rodada rodada;
  const std::vector<RegraAlerta> regras = RegrasAlerta::ler(c);
  const std::vector<SaudeRecurso> saude = SaudeRecursos::ler(c);
  const db::DateTime agora = SaudeRecursos::agora(c);
  const std::map<int64_t, int64_t> apis = apiDosRecursos(c);
  std::map<int64_t, Pausa> pausas;
  for (Pausa& p : PausaRecurso::todas(c)) pausas.emplace(p.recurso, std::move(p));

  db::Transaction transacao(c);
  std::map<Chave, int64_t> restantes = abertos(c);
  for (const RegraAlerta& regra : regras) {
    for (const SaudeRecurso& s : saude) {
      const auto api = apis.find(s.recurso);
      if (api == apis.end() || api->second != regra.api) continue;
      if (regra.recurso && *regra.recurso != s.recurso) continue;
      const auto pausa = pausas.find(s.recurso);
      const auto motivo = RegrasAlerta::motivo(
          regra, s, pausa == pausas.end() ? std::nullopt : std::optional<Pausa>(pausa->second),
          agora);
      const auto aberto = restantes.find({regra.id, s.recurso});
      if (aberto != restantes.end()) {
        if (!motivo) {
          fechar(c, aberto->second, regra.destinos, agora);
          ++rodada.fechados;
        }
        restantes.erase(aberto);
      } else if (motivo) {
        abrir(c, regra, s, *motivo, agora);
        ++rodada.abertos;
      }
    }
  }
  // What is left open belongs to a rule deleted or narrowed, or to a resource gone or no longer
  // seen: closed without a message, as nobody is named to be told any more.
  for (const auto& [chave, incidente] : restantes) {
    fechar(c, incidente, {}, agora);
    ++rodada.fechados;
  }
  transacao.commit();
  return rodada;
}

std::vector<IncidenteAlerta> IncidentesAlerta::listar(db::Connection& c, int limite) {
  std::vector<IncidenteAlerta> lista;
  auto rs = c.query(
      {"SELECT i.ID_INTEGRACAO_ALERTA_INCIDENTE, i.ID_INTEGRACAO_ALERTA_REGRA, i.ID_INTEGRACAO_RECURSO, "
       "       i.NOME_RECURSO, i.DATA_ABERTURA, i.DATA_FECHAMENTO, i.MOTIVO, "
       "       (SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA e "
       "         WHERE e.ID_INTEGRACAO_ALERTA_INCIDENTE = i.ID_INTEGRACAO_ALERTA_INCIDENTE "
       "           AND e.ESTADO = 'ENVIADA') ENVIADAS, "
       "       (SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA e "
       "         WHERE e.ID_INTEGRACAO_ALERTA_INCIDENTE = i.ID_INTEGRACAO_ALERTA_INCIDENTE "
       "           AND e.ESTADO IN ('PENDENTE', 'ENVIANDO')) PENDENTES, "
       "       (SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA e "
       "         WHERE e.ID_INTEGRACAO_ALERTA_INCIDENTE = i.ID_INTEGRACAO_ALERTA_INCIDENTE "
       "           AND e.ESTADO = 'NAO_ENTREGUE') NAO_ENTREGUES "
       "  FROM KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE i "
       " ORDER BY CASE WHEN i.DATA_FECHAMENTO IS NULL THEN 0 ELSE 1 END, "
       "          i.DATA_ABERTURA DESC, i.ID_INTEGRACAO_ALERTA_INCIDENTE DESC",
       {}});
  while (rs->next() && int(lista.size()) < limite) {
    IncidenteAlerta i;
    i.id = cells::integer(rs->cell(0)).value_or(0);
    i.regra = cells::integer(rs->cell(1)).value_or(0);
    i.recurso = cells::integer(rs->cell(2)).value_or(0);
    i.nomeRecurso = cells::text(rs->cell(3));
    i.abertura = cells::dateTime(rs->cell(4)).value_or(db::DateTime(0.0));
    i.fechamento = cells::dateTime(rs->cell(5));
    i.motivo = cells::text(rs->cell(6));
    i.enviadas = int(cells::integer(rs->cell(7)).value_or(0));
    i.pendentes = int(cells::integer(rs->cell(8)).value_or(0));
    i.naoEntregues = int(cells::integer(rs->cell(9)).value_or(0));
    lista.push_back(std::move(i));
  }
  return lista;
}

std::string IncidentesAlerta::situacao(const IncidenteAlerta& i) {
  std::string t = i.fechamento ? "fechado" : "aberto";
  if (i.naoEntregues > 0) t += ", não entregue";
  return t;
}

}  // namespace console

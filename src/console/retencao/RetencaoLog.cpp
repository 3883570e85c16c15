#include "console/retencao/RetencaoLog.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/common/Recusa.h"

namespace console {
namespace {

// The entries past their API's days that may go: not a failure waiting to be resolved, no item
// still in error.
const std::string kVencidas =
    "SELECT l.ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG l, KOVRA_MAT.INTEGRACAO_RECURSO r, "
    "KOVRA_MAT.INTEGRACAO_API_RETENCAO t "
    "WHERE r.ID_INTEGRACAO_RECURSO = l.ID_INTEGRACAO_RECURSO AND t.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
    "AND l.DATA_CRIACAO_LOG < SYSDATE - t.DIAS_RETENCAO "
    "AND NOT (" +
    logRules::pendingSql("l") + ") " +
    "AND NOT EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM e "
    "WHERE e.ID_INTEGRACAO_LOG = l.ID_INTEGRACAO_LOG AND " +
    logRules::itemInErrorSql("e") + ")";

std::string removerItens() {
  return "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM WHERE ID_INTEGRACAO_LOG IN (" + kVencidas + ")";
}
std::string removerEntradas() {
  return "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG IN (" + kVencidas + ")";
}

}  // namespace

std::vector<RetencaoApi> RetencaoLog::ler(db::Connection& c) {
  std::vector<RetencaoApi> lista;
  auto rs = c.query(
      {"SELECT a.ID_INTEGRACAO_API, a.NOME, t.DIAS_RETENCAO FROM KOVRA_MAT.INTEGRACAO_API a "
       "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = a.ID_INTEGRACAO_API "
       "   AND u.USERNAME = USER AND u.ADMIN = 1 "
       "  LEFT JOIN KOVRA_MAT.INTEGRACAO_API_RETENCAO t ON t.ID_INTEGRACAO_API = a.ID_INTEGRACAO_API "
       " ORDER BY a.ID_INTEGRACAO_API",
       {}});
  while (rs->next()) {
    RetencaoApi r{cells::integer(rs->cell(0)).value_or(0), cells::text(rs->cell(1)), std::nullopt};
    if (auto d = cells::integer(rs->cell(2))) r.dias = int(*d);
    lista.push_back(std::move(r));
  }
  return lista;
}

void RetencaoLog::definir(db::Connection& c, int64_t api, std::optional<int> dias) {
  if (dias && *dias < 1) throw Recusa("A retenção deve ser de ao menos 1 dia.");
  bool administra = false;
  for (const RetencaoApi& r : ler(c)) administra = administra || r.api == api;
  if (!administra) throw Recusa("Operação permitida somente a usuários administradores dessa API.");
  c.execute({"DELETE FROM KOVRA_MAT.INTEGRACAO_API_RETENCAO WHERE ID_INTEGRACAO_API = :api",
             {{"api", db::Variant(api)}}});
  if (dias)
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_API_RETENCAO (ID_INTEGRACAO_API, DIAS_RETENCAO) VALUES (:api, :dias)",
         {{"api", db::Variant(api)}, {"dias", db::Variant(int64_t(*dias))}}});
}

std::string RetencaoLog::bloco() {
  return "BEGIN " + removerItens() + "; " + removerEntradas() + "; COMMIT; END;";
}

int64_t RetencaoLog::limpar(db::Connection& c) {
  c.execute({removerItens(), {}});
  return c.execute({removerEntradas(), {}});
}

int64_t RetencaoLog::agendar(db::Connection& c) {
  {
    auto rs = c.query({"SELECT JOB FROM DBA_JOBS WHERE WHAT LIKE '%INTEGRACAO_API_RETENCAO%'", {}});
    if (rs->next()) return cells::integer(rs->cell(0)).value_or(0);
  }
  int64_t job = 1;
  {
    auto rs = c.query({"SELECT MAX(JOB) FROM DBA_JOBS", {}});
    if (rs->next()) job = cells::integer(rs->cell(0)).value_or(0) + 1;
  }
  c.execute(
      {"BEGIN DBMS_JOB.ISUBMIT(:job, :what, TRUNC(SYSDATE) + 1 + 2/24, 'TRUNC(SYSDATE) + 1 + 2/24'); END;",
       {{"job", db::Variant(job)}, {"what", db::Variant(bloco())}}});
  return job;
}

}  // namespace console

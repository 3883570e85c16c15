#include "console/retencao/RetencaoLog.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/common/Recusa.h"

#include "db/Transaction.h"

namespace console {
namespace {

// The APIs the session's user administers, as a condition on an API id column.
std::string administradas(const std::string& coluna) {
  return coluna +
         " IN (SELECT u.ID_INTEGRACAO_API FROM KOVRA_MAT.INTEGRACAO_USUARIO u "
         "WHERE u.USERNAME = USER AND u.ADMIN = 1)";
}

// What makes entry `a` removable by itself, with its API's setting `t` in scope: past the API's
// days, sent (not "Offline"), not a failure waiting to be resolved, no item still in error.
std::string removivelSozinha(const std::string& a) {
  return a + ".DATA_CRIACAO_LOG < SYSDATE - t.DIAS_RETENCAO AND (" + a + ".SITUACAO IS NULL OR " +
         a + ".SITUACAO <> '" + logRules::kOffline + "') AND NOT (" + logRules::pendingSql(a) +
         ") AND NOT " + logRules::hasItemInErrorSql(a);
}

// An entry `l` that goes: removable by itself, and every entry it resolved (of its own resource,
// so under the same setting) goes too. An entry that closes others is never a failure, so it is
// never resolved itself: one step of references is the whole chain.
std::string removivel() {
  return removivelSozinha("l") +
         " AND NOT EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG k WHERE "
         "k.ID_RESOLVE_INTEGRACAO = l.ID_INTEGRACAO_LOG AND NOT (" +
         removivelSozinha("k") + "))";
}

// The ids of the entries that go, of the APIs `filtro` (a condition on t) admits.
std::string vencidas(const std::string& filtro) {
  return "SELECT l.ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG l, "
         "KOVRA_MAT.INTEGRACAO_RECURSO r, KOVRA_MAT.INTEGRACAO_API_RETENCAO t "
         "WHERE r.ID_INTEGRACAO_RECURSO = l.ID_INTEGRACAO_RECURSO "
         "AND t.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API AND " +
         filtro + " AND " + removivel();
}

// How many entries of the setting t's API go.
std::string contagem() {
  return "(SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG l, KOVRA_MAT.INTEGRACAO_RECURSO r "
         "WHERE r.ID_INTEGRACAO_RECURSO = l.ID_INTEGRACAO_RECURSO "
         "AND r.ID_INTEGRACAO_API = t.ID_INTEGRACAO_API AND " +
         removivel() + ")";
}

// The statements of one run, in order: the history lines (counted before anything goes), the
// items, the entries.
std::vector<std::string> execucao(const std::string& filtro, const std::string& origem) {
  return {
      "INSERT INTO KOVRA_MAT.INTEGRACAO_API_RETENCAO_HISTORICO (ID_INTEGRACAO_API, DATA_EXECUCAO, "
      "USUARIO, DIAS_RETENCAO, REMOVIDAS, ORIGEM) SELECT t.ID_INTEGRACAO_API, SYSDATE, USER, "
      "t.DIAS_RETENCAO, " +
          contagem() + ", '" + origem + "' FROM KOVRA_MAT.INTEGRACAO_API_RETENCAO t WHERE " +
          filtro,
      "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM WHERE ID_INTEGRACAO_LOG IN (" + vencidas(filtro) +
          ")",
      "DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG IN (" + vencidas(filtro) + ")"};
}

void exigirAdministrador(db::Connection& c) {
  auto rs =
      c.query({"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_USUARIO "
               "WHERE USERNAME = USER AND ADMIN = 1",
               {}});
  if (!rs->next()) throw Recusa(kSomenteAdministradoresDaApi);
}

}  // namespace

// The inner join limits the list to APIs where the session's user is an administrator; the left
// join keeps those without a setting, whose dias stays empty.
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
  if (dias && (*dias < kDiasMinimo || *dias > kDiasMaximo)) throw Recusa(kForaDoIntervalo);
  bool administra = false;
  for (const RetencaoApi& r : ler(c)) administra = administra || r.api == api;
  if (!administra) throw Recusa(kSomenteAdministradoresDaApi);
  c.execute({"DELETE FROM KOVRA_MAT.INTEGRACAO_API_RETENCAO WHERE ID_INTEGRACAO_API = :api",
             {{"api", db::Variant(api)}}});
  if (dias)
    c.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_API_RETENCAO (ID_INTEGRACAO_API, DIAS_RETENCAO) VALUES (:api, :dias)",
         {{"api", db::Variant(api)}, {"dias", db::Variant(int64_t(*dias))}}});
}

std::vector<RemocaoApi> RetencaoLog::previa(db::Connection& c) {
  exigirAdministrador(c);
  std::vector<RemocaoApi> lista;
  auto rs = c.query({"SELECT t.ID_INTEGRACAO_API, a.NOME, t.DIAS_RETENCAO, " + contagem() +
                         " FROM KOVRA_MAT.INTEGRACAO_API_RETENCAO t, KOVRA_MAT.INTEGRACAO_API a "
                         "WHERE a.ID_INTEGRACAO_API = t.ID_INTEGRACAO_API AND " +
                         administradas("t.ID_INTEGRACAO_API") + " ORDER BY t.ID_INTEGRACAO_API",
                     {}});
  while (rs->next())
    lista.push_back({cells::integer(rs->cell(0)).value_or(0), cells::text(rs->cell(1)),
                     int(cells::integer(rs->cell(2)).value_or(0)),
                     cells::integer(rs->cell(3)).value_or(0)});
  return lista;
}

std::string RetencaoLog::bloco() {
  std::string b = "BEGIN ";
  for (const std::string& s : execucao("t.DIAS_RETENCAO > 0", "JOB")) b += s + "; ";
  return b + "COMMIT; END;";
}

int64_t RetencaoLog::limpar(db::Connection& c) {
  exigirAdministrador(c);
  const std::vector<std::string> passos = execucao(administradas("t.ID_INTEGRACAO_API"), "MANUAL");
  db::Transaction transacao(c);
  c.execute({passos[0], {}});
  c.execute({passos[1], {}});
  const int64_t removidas = c.execute({passos[2], {}});
  transacao.commit();
  return removidas;
}

int64_t RetencaoLog::agendar(db::Connection& c) {
  exigirAdministrador(c);
  const std::string what = bloco();
  std::optional<int64_t> existente;
  {
    auto rs =
        c.query({"SELECT JOB, WHAT FROM DBA_JOBS WHERE WHAT LIKE '%INTEGRACAO_API_RETENCAO%'", {}});
    if (rs->next()) {
      existente = cells::integer(rs->cell(0)).value_or(0);
      if (cells::text(rs->cell(1)) == what) return *existente;
    }
  }
  int64_t job = 1;
  if (existente) {
    // A job of an earlier version runs an older removal: it is replaced under its number.
    job = *existente;
    c.execute({"BEGIN DBMS_JOB.REMOVE(:job); END;", {{"job", db::Variant(job)}}});
  } else {
    auto rs = c.query({"SELECT MAX(JOB) FROM DBA_JOBS", {}});
    if (rs->next()) job = cells::integer(rs->cell(0)).value_or(0) + 1;
  }
  c.execute(
      {"BEGIN DBMS_JOB.ISUBMIT(:job, :what, TRUNC(SYSDATE) + 1 + 2/24, 'TRUNC(SYSDATE) + 1 + 2/24'); END;",
       {{"job", db::Variant(job)}, {"what", db::Variant(what)}}});
  return job;
}

std::vector<ExecucaoRetencao> RetencaoLog::historico(db::Connection& c) {
  std::vector<ExecucaoRetencao> lista;
  auto rs =
      c.query({"SELECT ID_INTEGRACAO_API, DATA_EXECUCAO, USUARIO, DIAS_RETENCAO, REMOVIDAS, ORIGEM "
               "FROM KOVRA_MAT.INTEGRACAO_API_RETENCAO_HISTORICO WHERE " +
                   administradas("ID_INTEGRACAO_API") +
                   " ORDER BY ID_INTEGRACAO_API_RETENCAO_HISTORICO DESC",
               {}});
  while (rs->next())
    lista.push_back({cells::integer(rs->cell(0)).value_or(0),
                     cells::dateTime(rs->cell(1)).value_or(db::DateTime()),
                     cells::text(rs->cell(2)), int(cells::integer(rs->cell(3)).value_or(0)),
                     cells::integer(rs->cell(4)).value_or(0), cells::text(rs->cell(5))});
  return lista;
}

}  // namespace console

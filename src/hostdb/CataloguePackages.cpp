#include "hostdb/CataloguePackages.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostObjects.h"
#include "hostdb/HostSession.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/JobQueue.h"
#include "hostdb/ProcedureRegistry.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace hostdb {
namespace {

db::Variant textOrNull(const std::string& s) { return s.empty() ? db::Variant() : db::Variant(s); }

db::Variant textOrNull(const db::Variant& v) {
  if (v.isNull() || (v.type() == db::VariantType::String && v.blobBytes().empty())) return {};
  return v;
}

// An argument as text; a text argument is passed on as it is (no copy of a large document).
db::Variant asText(const db::Variant& v) {
  return v.type() == db::VariantType::String ? v : db::Variant(v.toString());
}

// An argument that was not passed reads as Null, so a missing job number and a null one give the
// same error, which names the routine called.
int64_t jobNumber(const CallArguments& args) {
  if (args[0].isNull())
    throw db::Error("ORA-20001: " + args.routine() + ": número do job não informado.");
  return args[0].toInt();
}

void criarJob(HostSession& session, const CallArguments& args) {
  int64_t job = jobNumber(args);
  if (args[3].isNull())
    throw db::Error("ORA-20001: " + args.routine() + ": bloco PL/SQL do job não informado.");
  // Like DBMS_JOB, a job without a first run date runs at once.
  db::DateTime nextDate = args[1].isNull() ? session.sysdate() : args[1].toDateTime();
  session.database().jobs().submit(session, job, nextDate, args[2].toString(), args[3].toString());
}

void dropJob(HostSession& session, const CallArguments& args) {
  session.database().jobs().remove(session, jobNumber(args));
}

// The rows of a query as values; nullopt when its table or a column is missing (a database made
// before the console's pause table or its end column existed).
std::optional<std::vector<std::vector<db::Variant>>> rowsOrMissing(HostSession& session,
                                                                   const db::Statement& st) {
  try {
    std::vector<std::vector<db::Variant>> rows;
    std::unique_ptr<db::ResultSet> rs = session.query(st);
    const auto& cols = rs->columns();
    while (rs->next()) {
      std::vector<db::Variant> row;
      for (std::size_t i = 0; i < cols.size(); ++i)
        row.push_back(HostSession::Impl::toVariant(rs->cell(int(i)), cols[i].type));
      rows.push_back(std::move(row));
    }
    return rows;
  } catch (const db::Error& e) {
    if (e.category() != db::ErrorCategory::NotFound) throw;
    return std::nullopt;
  }
}

// A paused resource's job runs only after "Retomar": running it would un-break it.
void executaJob(HostSession& session, const CallArguments& args) {
  const int64_t job = jobNumber(args);
  const auto pausa = rowsOrMissing(
      session, {"SELECT p.ID_INTEGRACAO_RECURSO, p.USUARIO, p.DATA_PAUSA, p.MOTIVO "
                "FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA p, KOVRA_MAT.INTEGRACAO_RECURSO r "
                "WHERE r.ID_INTEGRACAO_RECURSO = p.ID_INTEGRACAO_RECURSO AND r.ID_JOB = :job",
                {{"job", db::Variant(job)}}});
  if (pausa && !pausa->empty()) {
    const std::vector<db::Variant>& p = pausa->front();
    throw db::Error("ORA-20010: O job " + std::to_string(job) + " do recurso " +
                    std::to_string(p[0].toInt()) + " não foi executado: pausado por " +
                    p[1].toString() + " em " + p[2].toDateTime().format("dd/mm/yyyy hh:nn:ss") +
                    ": " + p[3].toString() + ". Retome o recurso para executar o job.");
  }
  session.database().jobs().run(session, job);
}

// The pauses whose end has passed: each resource's job is unbroken with its next run one
// interval (FREQUENCIA minutes) from now, as "Retomar" does, the pause goes and the history says
// so. Run by a job of the queue, in its session and transaction.
void retomarPausasVencidas(HostSession& session, const CallArguments&) {
  const auto vencidas =
      rowsOrMissing(session, {"SELECT p.ID_INTEGRACAO_RECURSO, p.MOTIVO, r.ID_JOB, r.FREQUENCIA "
                              "FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA p "
                              "LEFT JOIN KOVRA_MAT.INTEGRACAO_RECURSO r "
                              "ON r.ID_INTEGRACAO_RECURSO = p.ID_INTEGRACAO_RECURSO "
                              "WHERE p.DATA_FIM_PAUSA <= SYSDATE ORDER BY p.ID_INTEGRACAO_RECURSO",
                              {}});
  if (!vencidas) return;
  JobQueue& jobs = session.database().jobs();
  const double agora = session.sysdate().days();
  for (const std::vector<db::Variant>& p : *vencidas) {
    const db::Variant& recurso = p[0];
    if (!p[2].isNull() && jobs.find(session, p[2].toInt())) {
      const double frequencia = p[3].isNull() ? 0.0 : p[3].toDouble();
      jobs.setBroken(session, p[2].toInt(), false, db::DateTime(agora + frequencia / 1440.0));
    }
    session.execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO "
         "(ID_INTEGRACAO_RECURSO, DATA_ACAO, USUARIO, ACAO, DETALHE) "
         "VALUES (:recurso, SYSDATE, USER, 'RETOMAR', :detalhe)",
         {{"recurso", recurso},
          {"detalhe", db::Variant("Retomado automaticamente (pausa: " + p[1].toString() + ")")}}});
    session.execute(
        {"DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA WHERE ID_INTEGRACAO_RECURSO = :recurso",
         {{"recurso", recurso}}});
  }
}

void inserirLogCall(HostSession& session, const CallArguments& args) {
  if (args[0].isNull())
    throw db::Error(
        "ORA-01400: cannot insert NULL into "
        "(\"KOVRA_MAT\".\"INTEGRACAO_LOG\".\"ID_INTEGRACAO_RECURSO\")");
  CataloguePackages::LogEntry entry;
  entry.resourceId = args[0].toInt();
  entry.identificador = args[1].toString();
  entry.chave = args[2].toString();
  entry.situacao = args[3].toString();
  entry.jsonEnvio = asText(args[4]);
  entry.jsonRetorno = asText(args[5]);
  entry.mensagemRetorno = asText(args[6]);
  entry.resolvePendencia = static_cast<int>(args[7].toInt());
  entry.idContingencia = args[8];
  CataloguePackages::inserirLog(session, entry);
}

}  // namespace

// Only the first five characters count, in any case: "Falha no envio" is a failure, "Erro" is not.
bool CataloguePackages::isFailure(std::string_view situacao) {
  return db::AsciiText::upper(situacao.substr(0, 5)) == "FALHA";
}

bool CataloguePackages::isResolved(std::string_view situacao) {
  return db::AsciiText::upper(situacao) == "RESOLVIDO";
}

bool CataloguePackages::closesPending(const LogEntry& entry) {
  return (entry.resolvePendencia == 1 && !isFailure(entry.situacao)) || isResolved(entry.situacao);
}

// Accepts an optional sign, digits and at most one point or comma. "-12,5" is numeric; "1.234,56"
// has two separators and is not, nor is an empty text or a lone sign, as a digit is required.
bool CataloguePackages::isNumericKey(std::string_view chave) {
  std::size_t i = 0;
  if (i < chave.size() && (chave[i] == '-' || chave[i] == '+')) ++i;
  bool digits = false, separator = false;
  for (; i < chave.size(); ++i) {
    char c = chave[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
    } else {
      return false;
    }
  }
  return digits;
}

int64_t CataloguePackages::inserirLog(HostSession& session, const LogEntry& entry) {
  if (session
          .queryValue({"SELECT 1 FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                       "WHERE ID_INTEGRACAO_RECURSO = :id",
                       {{"id", entry.resourceId}}})
          .isNull())
    throw db::Error(
        "ORA-02291: integrity constraint (KOVRA_MAT.FK_INTEGRACAO_LOG_RECURSO) "
        "violated - parent key not found");

  db::Variant chave, chaveCaracter;
  if (isNumericKey(entry.chave)) {
    std::string number = entry.chave;
    for (char& c : number)
      if (c == ',') c = '.';
    chave = std::strtod(number.c_str(), nullptr);
  } else {
    chaveCaracter = textOrNull(entry.chave);
  }
  bool failed = isFailure(entry.situacao);
  db::DateTime now = session.sysdate();

  session.execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, "
       "DATA_CRIACAO_LOG, CODIGO_EMPRESA, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, SITUACAO, "
       "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, "
       "ID_VIZODIRURID_CONTINGENCIA) VALUES (:recurso, :agora, :agora, :empresa, :identificador, "
       ":chave, :chave_caracter, :situacao, :json_envio, :json_retorno, :mensagem, :resolve, "
       "NULL, :contingencia)",
       {{"recurso", entry.resourceId},
        {"agora", now},
        {"empresa", HostObjects::currentCompany(session)},
        {"identificador", textOrNull(entry.identificador)},
        {"chave", chave},
        {"chave_caracter", chaveCaracter},
        {"situacao", textOrNull(entry.situacao)},
        {"json_envio", textOrNull(entry.jsonEnvio)},
        {"json_retorno", textOrNull(entry.jsonRetorno)},
        {"mensagem", textOrNull(entry.mensagemRetorno)},
        {"resolve", int64_t(failed ? 1 : 0)},
        {"contingencia", entry.idContingencia}}});
  // The insert runs in the caller's transaction, which holds the database's write lock, so no
  // other session can have added a later entry in between.
  int64_t id =
      session.queryValue({"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}})
          .toInt();

  if (closesPending(entry) && !(chave.isNull() && chaveCaracter.isNull())) {
    std::string sameKey = chave.isNull() ? "CHAVE_CARACTER = :chave" : "CHAVE = :chave";
    session.execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET RESOLVE_INTEGRACAO = 0, "
         "ID_RESOLVE_INTEGRACAO = :novo "
         "WHERE ID_INTEGRACAO_RECURSO = :recurso AND RESOLVE_INTEGRACAO = 1 "
         "AND ID_RESOLVE_INTEGRACAO IS NULL AND ID_INTEGRACAO_LOG < :novo "
         "AND NVL(IDENTIFICADOR, '-') = NVL(:identificador, '-') AND " +
             sameKey,
         {{"novo", id},
          {"recurso", entry.resourceId},
          {"identificador", textOrNull(entry.identificador)},
          {"chave", chave.isNull() ? chaveCaracter : chave}}});
  }
  return id;
}

void CataloguePackages::registerAll(ProcedureRegistry& registry) {
  registry.addProcedure("KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO",
                        {"JOB", "P_NEXTDATE", "P_INTERVAL", "P_WHAT"}, criarJob);
  registry.addProcedure("KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO", {"JOB"},
                        dropJob);
  registry.addProcedure("KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB", {"JOB"}, executaJob);
  registry.addProcedure("KOVRA_MAT.PKG_INTEGRACAO_RECURSO.RETOMAR_PAUSAS_VENCIDAS", {},
                        retomarPausasVencidas);
  registry.addProcedure("KOVRA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG",
                        {"P_ID_INTEGRACAO_RECURSO", "P_IDENTIFICADOR", "P_CHAVE", "P_SITUACAO",
                         "P_JSONENVIO", "P_JSONRETORNO", "P_MENSAGEMRETORNO", "P_RESOLVE_PENDENCIA",
                         "P_ID_VIZODIRURID_CONTINGENCIA"},
                        inserirLogCall);
}

}  // namespace hostdb

#include "hostdb/DemoData.h"

#include "db/Error.h"
#include "db/QueryValue.h"
#include "db/Transaction.h"
#include "hostdb/CataloguePackages.h"
#include "hostdb/DemoLogEntries.h"
#include "hostdb/DemoLogo.h"
#include "hostdb/DemoProcedures.h"
#include "hostdb/EmbeddedScripts.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostObjects.h"
#include "hostdb/HostSession.h"
#include "hostdb/ProcedureRegistry.h"
#include "hostdb/SessionTable.h"
#include "oraclesql/SqlScript.h"

#include <string>
#include <vector>

namespace hostdb {
namespace {

// A catalogue row with a job number. The frequency is in minutes, and target is the procedure text
// placed in the job's block.
struct TimedResource {
  int64_t id = 0;
  int64_t job = 0;
  double frequency = 0;
  std::string target;
};

std::vector<TimedResource> timedResources(db::Connection& session) {
  std::vector<TimedResource> out;
  auto rows =
      session.query({"SELECT ID_INTEGRACAO_RECURSO, ID_JOB, FREQUENCIA, STORED_PROCEDURE "
                     "FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE METODO = 'T' "
                     "AND ID_JOB IS NOT NULL ORDER BY ID_INTEGRACAO_RECURSO",
                     {}});
  while (rows->next()) {
    // A numeric cell can hold an integer or a real; both are brought to double here and the keys
    // are cast back below.
    auto number = [&](int c) {
      db::CellView v = rows->cell(c);
      return v.kind == db::CellView::Kind::Integer ? double(v.integer) : v.real;
    };
    out.push_back(
        {int64_t(number(0)), int64_t(number(1)), number(2), std::string(rows->cell(3).bytes)});
  }
  return out;
}

// The frequency as the console writes it into the interval: shortest form, decimal point.
std::string frequencyText(double minutes) { return db::Variant(minutes).toString(); }

db::DateTime serverClock(db::Connection& session) {
  return db::queryValue(session, {"SELECT SYSDATE FROM DUAL", {}}).toDateTime();
}

// Schedules each "T" resource's job the way the console does when the resource is saved.
void scheduleJobs(db::Connection& session, const std::vector<TimedResource>& resources) {
  const db::DateTime now = serverClock(session);
  for (const auto& r : resources) {
    // 1/24/60 of a day is one minute, so a frequency of 30 gives "(sysdate + (1/24/60) *30)", half
    // an hour after sysdate.
    std::string interval = "(sysdate + (1/24/60) *" + frequencyText(r.frequency) + ")";
    // The text around the number has no comma, so this can change nothing but a decimal comma: 0,5
    // becomes 0.5.
    for (char& c : interval)
      if (c == ',') c = '.';
    std::string what =
        " begin     " + r.target + "; " + "    COMMIT;       " + " end;             ";
    // The first run lies one period ahead. DateTime counts in days, so 30 minutes add 30 / 1440 =
    // 1/48.
    session.execute(
        {"BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO("
         ":job, :p_nextDate, :p_interval, :p_what); END;",
         {{"job", double(r.job)},
          {"p_nextDate", db::DateTime(now.days() + r.frequency / 1440.0)},
          {"p_interval", interval},
          {"p_what", what}}});
  }
}

// PONTEIRO_INTEGRACAO and ULTIMA_MENSAGEM of the procedure resources, from their latest entry
// that went through.
void setPointers(db::Connection& session) {
  // The keys are collected first, and the cursor goes out of scope with the inner block before the
  // updates below change the table it reads.
  std::vector<int64_t> resources;
  {
    auto rows =
        session.query({"SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                       "WHERE FORMA_CONSUMO = 'P' ORDER BY ID_INTEGRACAO_RECURSO",
                       {}});
    while (rows->next()) {
      db::CellView v = rows->cell(0);
      resources.push_back(v.kind == db::CellView::Kind::Integer ? v.integer : int64_t(v.real));
    }
  }
  for (int64_t id : resources) {
    // The highest key stands for the latest entry, which relies on a resource's entries being
    // written oldest first.
    db::Variant latest = db::queryValue(
        session, {"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_RECURSO = :id AND SITUACAO IN ('Executada', 'Resolvido')",
                  {{"id", id}}});
    // MAX over no rows is null: a resource without a successful entry keeps the values the scripts
    // gave it.
    if (latest.isNull()) continue;
    db::DateTime when(
        db::queryValue(session, {"SELECT DATA_CRIACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG "
                                 "WHERE ID_INTEGRACAO_LOG = :log",
                                 {{"log", latest}}})
            .toDouble());
    db::Variant message = db::queryValue(
        session,
        {"SELECT MENSAGEM_RETORNO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = :log",
         {{"log", latest}}});
    // The same time text also opens ULTIMA_MENSAGEM: an entry of 14:00 with the message "ok" gives
    // "dd/mm/yyyy 14:00:00 - ok".
    std::string pointer = when.format("dd/mm/yyyy hh:nn:ss");
    session.execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :ponteiro, "
         "ULTIMA_MENSAGEM = :mensagem WHERE ID_INTEGRACAO_RECURSO = :id",
         {{"ponteiro", pointer}, {"mensagem", pointer + " - " + message.toString()}, {"id", id}}});
  }
}

}  // namespace

void DemoData::registerRoutines(HostDatabase& database) {
  HostObjects::registerAll(database.procedures());
  CataloguePackages::registerAll(database.procedures());
  DemoProcedures::registerAll(database.procedures());
}

void DemoData::createSchema(HostDatabase& database) {
  for (const auto& script : schemaScripts()) database.executeNative(script.text);
  SessionTable::create(database);
}

std::vector<int64_t> DemoData::writeRows(db::Connection& session,
                                         const std::vector<std::string_view>& scripts) {
  for (std::string_view script : scripts)
    for (const std::string& statement : oraclesql::SqlScript::split(script))
      session.execute({statement, {}});
  // Needs company 1 from the scripts; without that row the update would match nothing and no logo
  // would be stored.
  session.execute({"UPDATE KOVRA_FIS.EMPRESA SET LOGOTIPO = :logo WHERE CODIGO_EMPRESA = 1",
                   {{"logo", db::Blob{DemoLogo::bitmap()}}}});
  DemoLogEntries::write(session, serverClock(session));
  setPointers(session);
  std::vector<TimedResource> timed = timedResources(session);
  scheduleJobs(session, timed);
  // The job has to be in the queue before it can be marked, so this follows scheduleJobs.
  session.execute({"BEGIN DBMS_JOB.BROKEN(:job, TRUE); END;", {{"job", kBrokenJob}}});
  std::vector<int64_t> jobs;
  // The broken job is left out because its procedure fails, and an exception in runJobsOnce would
  // keep the later jobs from running.
  for (const auto& r : timed)
    if (r.job != kBrokenJob) jobs.push_back(r.job);
  return jobs;
}

void DemoData::runJobsOnce(db::Connection& session, const std::vector<int64_t>& jobs) {
  for (int64_t job : jobs)
    session.execute(
        {"BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(" + std::to_string(job) + "); END;",
         {}});
}

std::vector<std::string_view> DemoData::demoScripts() {
  std::vector<std::string_view> out;
  for (const auto& script : hostdb::demoScripts()) out.push_back(script.text);
  return out;
}

void DemoData::createWithoutRows(HostDatabase& database) {
  registerRoutines(database);
  createSchema(database);
}

void DemoData::create(HostDatabase& database) {
  createWithoutRows(database);

  auto session = database.connect(kAdminUser);
  // Must be committed before runJobsOnce, since each job block carries its own COMMIT and would
  // otherwise end this transaction early.
  db::Transaction transaction(*session);
  const std::vector<int64_t> jobs = writeRows(*session, demoScripts());
  transaction.commit();

  // Every job that is not broken has run once, just now: the console shows its last and next
  // run. Each run commits its own work (its block ends with COMMIT).
  runJobsOnce(*session, jobs);
}

}  // namespace hostdb

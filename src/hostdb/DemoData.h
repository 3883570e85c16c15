#pragma once
// The demo data set of the host database stand-in: the host's tables with a small, readable
// catalogue of integrations, used by `ic-host create-demo DIR` and as the tests' fixture.
//
//   auto host = hostdb::HostDatabase::inMemory();
//   host->setFixedNow(...);            // optional: the data set follows the server clock
//   hostdb::DemoData::create(*host);
//
// What the data set holds (other parts rely on it):
//   - companies 1 (with a logo), 2 and 3;
//   - APIs 1 "VIZODIRURID" (URL of the demo slaughter API, http://127.0.0.1:8099),
//     2 "TERVALIS-API", 3 "BANCO-BOLETOS", 4 "ROTAS-LOGISTICA";
//   - users: kAdminUser administers every API; kPartialAdminUser administers APIs 2 and 3 and only
//     looks at 1 and 4; kNonAdminUser belongs to every API and administers none;
//     kUserWithoutApis has no INTEGRACAO_USUARIO row;
//   - 13 resources of every consumption (P, R, S) and method (T, D), among them "EscalaAbate",
//     "PesagemAbate" and "Recebimento" of the slaughter API; every "T" resource has its job, and
//     the job of "Faturamento" (kBrokenJob) is broken;
//   - three weeks of log entries before the server clock (see DemoLogEntries.h).
// The same server clock gives the same rows.

#include "db/Connection.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hostdb {

class HostDatabase;

class DemoData {
public:
  static constexpr const char* kAdminUser = "DEMO";
  static constexpr const char* kPartialAdminUser = "SUPERVISOR";
  static constexpr const char* kNonAdminUser = "OPERADOR";
  static constexpr const char* kUserWithoutApis = "VISITANTE";

  static constexpr int64_t kSlaughterApi = 1;
  static constexpr int64_t kBrokenJobResource = 8;  // "Faturamento": its procedure always fails
  static constexpr int64_t kBrokenJob = 24;

  // Registers the host's routines, the catalogue packages and the demo resources' procedures in
  // the database's registry. Needed each time a database is opened, since the registry lives in
  // memory; create() calls it.
  static void registerRoutines(HostDatabase& database);

  // Creates the host's tables: every embedded schema/*.sql script, in name order, run as SQLite
  // DDL (table names schema-qualified, index and trigger targets not), and the view
  // KOVRA.KOVRA_SESSION of the session's own rows (SessionTable).
  static void createSchema(HostDatabase& database);

  // Both of the above: a database with the host's routines and tables and no rows.
  static void createWithoutRows(HostDatabase& database);

  // Into an empty database: the routines, the tables, the rows of the demo/*.sql scripts (in name
  // order, run in a session of kAdminUser as the Oracle the sessions speak, so they may use
  // SYSDATE, TRUNC, TO_DATE ...), the logo, the jobs and the log entries. Everything is committed.
  static void create(HostDatabase& database);

  // The rows of the data set, the same on every backend: written through a session of
  // kAdminUser (of the stand-in or of the server) inside its open transaction. Runs `scripts`
  // (demoScripts() unless a test passes its own), sets the logo, writes the log entries and the
  // integration pointers, schedules the jobs through the catalogue package and breaks kBrokenJob
  // with DBMS_JOB.BROKEN. Returns the jobs to run once after the commit (runJobsOnce).
  static std::vector<int64_t> writeRows(db::Connection& session,
                                        const std::vector<std::string_view>& scripts);
  // Runs each job now through KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB; each run commits.
  static void runJobsOnce(db::Connection& session, const std::vector<int64_t>& jobs);
  // The texts of the demo/*.sql scripts, in name order.
  static std::vector<std::string_view> demoScripts();
};

}  // namespace hostdb

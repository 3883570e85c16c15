#include "pgdb/PgDatabase.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "db/Transaction.h"
#include "hostdb/DemoData.h"
#include "hostdb/EmbeddedScripts.h"
#include "hostdb/HostDatabase.h"
#include "pgdb/PgSchema.h"
#include "pgdb/ServerScripts.h"

namespace pgdb {
namespace {

// A role name as an identifier: double quotes doubled.
std::string identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// The host's schemas as a list of SQL texts: 'kovra', 'kovra_mat', ...
std::string schemaList() {
  std::string list;
  for (const std::string& schema : hostdb::HostDatabase::schemaNames())
    list += (list.empty() ? "'" : ", '") + db::AsciiText::lower(schema) + "'";
  return list;
}

}  // namespace

// Nothing is contacted here; a wrong address shows up only when a session is first opened.
PgDatabase::PgDatabase(std::string address, std::string database)
    : address_(std::move(address)), database_(std::move(database)) {}

PgDatabase::~PgDatabase() = default;

PgSession& PgDatabase::admin() {
  if (!admin_) admin_ = PgSession::open(address_, {}, database_);
  return *admin_;
}

// One schema can stand for the whole installation because create() commits everything or nothing.
bool PgDatabase::installed() {
  return !admin()
              .queryValue({"SELECT 1 FROM pg_namespace WHERE nspname = 'kovra_mat'", {}})
              .isNull();
}

void PgDatabase::create() {
  if (installed())
    throw db::Error(
        "ORA-00955: name is already used by an existing object (the host database is already installed)");
  PgSession& s = admin();
  const std::string database = db::queryValue(s, {"SELECT current_database()", {}}).toString();
  s.startTransaction();
  try {
    const auto& scripts = serverScripts();
    // The compatibility pieces first, then the schemas and tables, then the routines.
    s.executeNative(scripts.front().text);
    for (const std::string& schema : hostdb::HostDatabase::schemaNames()) {
      const std::string name = db::AsciiText::lower(schema);
      s.executeNative("CREATE SCHEMA " + name + "; GRANT USAGE ON SCHEMA " + name + " TO PUBLIC; " +
                      "ALTER DEFAULT PRIVILEGES IN SCHEMA " + name +
                      " GRANT ALL ON TABLES TO PUBLIC; " + "ALTER DEFAULT PRIVILEGES IN SCHEMA " +
                      name + " GRANT ALL ON SEQUENCES TO PUBLIC");
    }
    for (const auto& script : hostdb::schemaScripts()) {
      // The log's text table is SQLite's own (an FTS5 table kept by triggers); the server keeps
      // its own form of it (server/50_log_text.sql).
      if (script.name.find("_log_text") != std::string_view::npos) continue;
      for (const std::string& statement : PgSchema::translate(script.text))
        s.executeNative(statement);
    }
    for (std::size_t i = 1; i < scripts.size(); ++i) s.executeNative(scripts[i].text);
    for (const std::string& rows : PgSchema::standInRows()) s.executeNative(rows);
    s.executeNative("GRANT ALL ON ic.job TO PUBLIC");
    s.executeNative("ALTER DATABASE " + identifier(database) +
                    " SET search_path = ic, oracle, pg_catalog, public");
    // The CLOB columns (the log's documents run to tens of megabytes) are compressed with lz4
    // where the server has it: several times faster than the default pglz, about the same size.
    s.executeNative(R"(DO $$
DECLARE c record;
BEGIN
  IF EXISTS (SELECT 1 FROM pg_settings WHERE name = 'default_toast_compression'
                AND 'lz4' = ANY (enumvals)) THEN
    FOR c IN SELECT table_schema, table_name, column_name FROM information_schema.columns
              WHERE data_type = 'text' AND table_schema = ANY (ARRAY[)" +
                    schemaList() + R"(])
                AND (table_schema, table_name) IN (SELECT table_schema, table_name
                      FROM information_schema.tables WHERE table_type = 'BASE TABLE') LOOP
      EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I SET COMPRESSION lz4',
                     c.table_schema, c.table_name, c.column_name);
    END LOOP;
  END IF;
END $$)");
    s.commit();
  } catch (...) {
    s.rollback();
    throw;
  }
  // The search path applies to sessions that start from now on.
  admin_.reset();
}

void PgDatabase::dropAll() {
  PgSession& s = admin();
  std::string drop;
  for (const std::string& schema : hostdb::HostDatabase::schemaNames())
    drop += "DROP SCHEMA IF EXISTS " + db::AsciiText::lower(schema) + " CASCADE; ";
  drop +=
      "DROP SCHEMA IF EXISTS dbms_job CASCADE; DROP SCHEMA IF EXISTS ic CASCADE; DROP EXTENSION IF EXISTS orafce CASCADE";
  s.executeNative(drop);
  admin_.reset();
}

void PgDatabase::createDemo() {
  create();
  writeDemo();
}

// Rows are written as the demo's administrative user, not through admin(). They are committed
// before the jobs run, so a job that fails does not undo them.
void PgDatabase::writeDemo() {
  auto session = connect(hostdb::DemoData::kAdminUser);
  db::Transaction transaction(*session);
  const std::vector<int64_t> jobs =
      hostdb::DemoData::writeRows(*session, hostdb::DemoData::demoScripts());
  transaction.commit();
  hostdb::DemoData::runJobsOnce(*session, jobs);
}

std::unique_ptr<PgSession> PgDatabase::connect(std::string_view user) {
  const std::string role = db::AsciiText::upper(user);
  if (role.empty()) throw db::Error("ORA-01017: invalid username/password; logon denied");
  PgSession& s = admin();
  if (db::queryValue(s, {"SELECT 1 FROM pg_roles WHERE rolname = :r", {{"r", role}}}).isNull()) {
    try {
      s.executeNative("CREATE ROLE " + identifier(role) + " LOGIN");
    } catch (const db::Error&) {
      // Another session created it meanwhile.
      if (db::queryValue(s, {"SELECT 1 FROM pg_roles WHERE rolname = :r", {{"r", role}}}).isNull())
        throw;
    }
  }
  return PgSession::open(address_, role, database_);
}

// This changes the existing clock row and inserts none. clearFixedNow() sets the same column back
// to NULL.
void PgDatabase::setFixedNow(db::DateTime t) {
  admin().execute({"UPDATE ic.clock SET fixed_now = :t", {{"t", t}}});
}

void PgDatabase::clearFixedNow() { admin().executeNative("UPDATE ic.clock SET fixed_now = NULL"); }

void PgDatabase::setRolePassword(std::string_view role, std::string_view password) {
  admin().execute(
      {"INSERT INTO ic.role_password (role_name, digest) VALUES (:r, sha256(convert_to(:p, 'UTF8'))) "
       "ON CONFLICT (role_name) DO UPDATE SET digest = EXCLUDED.digest",
       {{"r", db::AsciiText::upper(role)}, {"p", std::string(password)}}});
}

namespace {

// The job numbers of an array the runner returns ("{3,7}").
std::vector<int64_t> jobNumbers(const std::string& array) {
  std::vector<int64_t> jobs;
  std::string number;
  for (char c : array) {
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (!number.empty()) {
      jobs.push_back(std::stoll(number));
      number.clear();
    }
  }
  return jobs;
}

// One error per line, its own line breaks written as \n and backslashes doubled.
std::vector<std::string> errorLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.emplace_back();
    } else if (text[i] == '\\' && i + 1 < text.size()) {
      lines.back() += text[++i] == 'n' ? '\n' : text[i];
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

}  // namespace

db::JobRunSummary PgDatabase::runDueJobs() {
  auto rs = admin().query({"CALL ic.run_due_jobs()", {}});
  db::JobRunSummary summary;
  if (!rs->next()) return summary;
  auto text = [&](int column) { return std::string(rs->cell(column).bytes); };
  summary.succeeded = jobNumbers(text(1));
  summary.busy = jobNumbers(text(4));
  const std::vector<int64_t> failed = jobNumbers(text(2));
  const std::vector<std::string> errors = errorLines(text(3));
  for (std::size_t i = 0; i < failed.size(); ++i)
    summary.failed.emplace_back(failed[i], i < errors.size() ? errors[i] : std::string());
  return summary;
}

// Returns false without changing anything when pg_cron is not available, not preloaded, or set up
// for another database.
bool PgDatabase::scheduleRunner() {
  PgSession& s = admin();
  if (db::queryValue(s, {"SELECT 1 FROM pg_available_extensions WHERE name = 'pg_cron'", {}})
          .isNull())
    return false;
  // pg_cron serves one database of the cluster, the one its setting names.
  if (db::queryValue(s, {"SELECT current_setting('shared_preload_libraries') LIKE '%pg_cron%' AND "
                         "current_setting('cron.database_name', true) = current_database()",
                         {}})
          .toInt() != 1)
    return false;
  s.executeNative("CREATE EXTENSION IF NOT EXISTS pg_cron");
  s.executeNative("SELECT cron.schedule('ic-job-queue', '* * * * *', 'CALL ic.run_due_jobs()')");
  return true;
}

}  // namespace pgdb

#include "pgdb/PgSession.h"

#include "db/DateTime.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "oraclesql/SqlScript.h"
#include "oraclesql/SqlToken.h"
#include "pgdb/PgErrors.h"
#include "pgdb/PgResultSet.h"

#include <libpq-fe.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pgdb {
namespace {

struct ResultGuard {
  PGresult* r;
  ~ResultGuard() { PQclear(r); }
};

// A first row read in single-row mode is a success as well.
bool ok(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE;
}

std::string sqlState(const PGresult* r) {
  const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return s ? s : "";
}

// Statements whose untyped parameters PostgreSQL could not type from their context; they are
// sent again with the values' own types.
bool typeTrouble(const std::string& state) {
  // In order: type not determined, ambiguous function, mismatched types, text not valid for its
  // type, and unknown function or operator.
  return state == "42P18" || state == "42725" || state == "42804" || state == "22P02" ||
         state == "42883";
}

// Statements whose translation is kept at most at once (the library's statements are a few
// hundred texts; one built with its values written in would otherwise fill the memory).
constexpr std::size_t kMaxTranslations = 1024;

// A database installed before the log's text was indexed as it is written keeps its entries
// waiting for a search, which indexes them first through this procedure. A database installed
// since has no such procedure (server/50_log_text.sql), and a search runs as it is.
const char* const kIndexLogText = "KOVRA_MAT.INDEXAR_TEXTO_LOG_PENDENTE";
const char* const kCallIndexLogText = "CALL KOVRA_MAT.INDEXAR_TEXTO_LOG_PENDENTE()";

// Whether a statement names the log's text view (KOVRA_MAT.INTEGRACAO_LOG_TEXTO).
bool namesLogText(std::string_view sql) {
  using oraclesql::SqlTokenizer;
  return SqlTokenizer::names(SqlTokenizer::tokenize(sql), "INTEGRACAO_LOG_TEXTO");
}

}  // namespace

std::unique_ptr<PgSession> PgSession::open(const std::string& address, const std::string& user,
                                           const std::string& database) {
  // The address is expanded first; the keywords after it override what it says.
  std::vector<const char*> keys = {"dbname"};
  std::vector<const char*> values = {address.c_str()};
  // Keeps only the pointer, so each value must be a std::string that outlives PQconnectdbParams; a
  // literal passed here would become a temporary and dangle. An empty user or database leaves the
  // address's own setting in force.
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("user", user);
  add("dbname", database);
  // Sent at connection start, so these settings hold again after PQreset. The ISO date style gives
  // the timestamp text that PgResultSet::dayNumber reads; lock_timeout is in milliseconds.
  static const std::string options =
      "-c DateStyle=ISO,YMD -c lock_timeout=5000 -c search_path=ic,oracle,pg_catalog,public "
      "-c client_min_messages=warning";
  add("options", options);
  static const std::string encoding = "UTF8", application = "integration-console";
  add("client_encoding", encoding);
  add("application_name", application);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    std::string message = conn ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    PQfinish(conn);
    throw db::Error("ORA-12541: cannot connect to the database server (" + message + ")");
  }
  std::unique_ptr<PgSession> session(new PgSession(conn));
  return session;
}

PgSession::PgSession(pg_conn* conn) : conn_(conn) {
  ResultGuard r{PQexec(conn_, "SELECT current_user")};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, "SELECT current_user");
  user_ = PQgetvalue(r.r, 0, 0);
  refreshRoutines();
}

PgSession::~PgSession() {
  // A result still open keeps its rows past the session.
  freeConnection();
  PQfinish(conn_);
}

void PgSession::freeConnection() {
  if (reader_) reader_->detach();
}

void PgSession::refreshRoutines() {
  static const char* sql =
      "SELECT upper(n.nspname) || '.' || upper(replace(p.proname, '$', '.')), p.prokind, "
      "n.nspname IN ('public', 'ic', 'oracle') FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
      "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND p.prokind IN ('f', 'p')";
  freeConnection();
  ResultGuard r{PQexec(conn_, sql)};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, sql);
  routines_.clear();
  translations_.clear();
  for (int i = 0; i < PQntuples(r.r); ++i) {
    std::string name = PQgetvalue(r.r, i, 0);
    const char kind = PQgetvalue(r.r, i, 1)[0];
    routines_[name] = kind;
    if (PQgetvalue(r.r, i, 2)[0] == 't') routines_[name.substr(name.find('.') + 1)] = kind;
  }
}

void PgSession::exec(const char* sql) {
  freeConnection();
  ResultGuard r{PQexec(conn_, sql)};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, sql);
}

void PgSession::ensureConnected() {
  freeConnection();
  if (PQstatus(conn_) == CONNECTION_OK) return;
  PQreset(conn_);
  sender_.forgetAll();
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
      message.pop_back();
    throw db::Error("ORA-03114: not connected to ORACLE (the database server cannot be reached: " +
                    message + ")");
  }
  if (inTransaction_) {
    inTransaction_ = false;
    throw db::Error(
        "ORA-03135: connection lost contact (the connection was restored; the transaction in progress was "
        "rolled back)");
  }
}

// Numbers are quoted too, so the server infers their type as it does for untyped parameters. A
// blob of the bytes 0x00 0xff becomes the text \x00ff before quoting.
std::string PgSession::literal(const db::Variant& v) const {
  auto quote = [this](const std::string& s) {
    char* q = PQescapeLiteral(conn_, s.data(), s.size());
    if (!q) throw db::Error("ORA-01756: quoted string not properly terminated");
    std::string out(q);
    PQfreemem(q);
    return out;
  };
  switch (v.type()) {
    case db::VariantType::Null: return "NULL";
    case db::VariantType::String: return v.blobBytes().empty() ? "NULL" : quote(v.blobBytes());
    case db::VariantType::DateTime:
      return "'" + PgSender::timestampText(v.toDateTime()) + "'::timestamp(0)";
    case db::VariantType::Blob: {
      static const char* hex = "0123456789abcdef";
      std::string text = "\\x";
      for (unsigned char c : v.blobBytes()) {
        text += hex[c >> 4];
        text += hex[c & 15];
      }
      return quote(text) + "::bytea";
    }
    case db::VariantType::Float: return quote(PgSender::numberText(v.toDouble()));
    case db::VariantType::Bool: return v.toBool() ? "'1'" : "'0'";
    default: return quote(v.toString());
  }
}

// A name that is missing or not a procedure triggers at most one reload per statement, which finds
// procedures created since the last one. The reload empties routines_, so the lookup is repeated;
// `st` must not refer into translations_, which is emptied too.
void PgSession::checkCalls(const PgStatement& st) {
  bool refreshed = false;
  for (const auto& call : st.calls) {
    auto found = routines_.find(call.name);
    if ((found == routines_.end() || found->second != 'p') && !refreshed) {
      refreshRoutines();
      refreshed = true;
      found = routines_.find(call.name);
    }
    if (found != routines_.end() && found->second == 'p') continue;
    const std::string where = "ORA-06550: line " + std::to_string(call.line) + ", column " +
                              std::to_string(call.column) + ":\n";
    if (found != routines_.end())
      throw db::Error(where + "PLS-00221: '" + call.name +
                      "' is not a procedure or is undefined\n" + where +
                      "PL/SQL: Statement ignored");
    throw db::Error(where + "PLS-00201: identifier '" + call.name + "' must be declared\n" + where +
                    "PL/SQL: Statement ignored");
  }
}

PgStatement PgSession::translate(const db::Statement& st) {
  auto found = translations_.find(st.sql);
  if (found != translations_.end()) return found->second;
  PgStatement t =
      translator_.translate(st.sql, st.params, [this](const db::Variant& v) { return literal(v); });
  t.namesLogText = namesLogText(st.sql);
  // Blocks carry their values written in and SET ROLE its password: only the others are kept.
  using K = PgStatement::Kind;
  if (t.kind == K::Query || t.kind == K::Dml || t.kind == K::Call || t.kind == K::Other) {
    if (translations_.size() >= kMaxTranslations) translations_.clear();
    translations_.emplace(st.sql, t);
  }
  return t;
}

pg_result* PgSession::runStatement(const db::Statement& st, std::vector<std::string>* quotedNames,
                                   PgSender::Rows rows) {
  ensureConnected();
  PgStatement t = translate(st);
  switch (t.kind) {
    case PgStatement::Kind::Commit: commit(); return nullptr;
    case PgStatement::Kind::Rollback: rollback(); return nullptr;
    case PgStatement::Kind::SetRole: t.binds = {"ROLE", "PASSWORD"}; break;
    case PgStatement::Kind::Block: checkCalls(t); break;
    default: break;
  }
  const db::ParamList roleParams = {{"ROLE", t.role}, {"PASSWORD", t.password}};
  const db::ParamList& params = t.kind == PgStatement::Kind::SetRole ? roleParams : st.params;
  if (quotedNames) *quotedNames = t.quotedNames;
  if (t.namesLogText && routines_.count(kIndexLogText)) execute({kCallIndexLogText, {}});

  // Inside a transaction a failing statement undoes only itself, as in Oracle.
  const bool savepoint = inTransaction_;
  // Inside a transaction every statement goes in one round trip with its savepoint, whole.
  if (savepoint || t.kind != PgStatement::Kind::Query) rows = PgSender::Rows::Whole;
  PgSender::Bound bound = PgSender::bind(t.binds, params, PgSender::Typing::Untyped);
  PgSender::Sent sent =
      savepoint ? sender_.guarded(t.sql, bound) : sender_.plain(t.sql, bound, rows);
  PGresult* r = sent.result;
  bool released = sent.released;
  auto retry = [&](PgSender::Typing typing, bool forgetPrepared) {
    PQclear(r);
    if (savepoint) exec("ROLLBACK TO SAVEPOINT ic_statement");
    if (forgetPrepared) sender_.forget(t.sql, bound);
    bound = PgSender::bind(t.binds, params, typing);
    r = sender_.unprepared(t.sql, bound, rows);
    released = false;
  };
  // A prepared statement whose tables changed shape since it was prepared runs once more afresh.
  if (!ok(r) && sent.prepared && sqlState(r) == "0A000") retry(PgSender::Typing::Untyped, true);
  for (PgSender::Typing next : {PgSender::Typing::Values, PgSender::Typing::ValuesAndNulls}) {
    if (ok(r) || t.binds.empty() || !typeTrouble(sqlState(r))) break;
    retry(next, false);
  }
  if (!ok(r)) {
    db::Error error = PgErrors::fromResult(conn_, r, st.sql);
    PQclear(r);
    if (savepoint && !released && PQstatus(conn_) == CONNECTION_OK)
      exec("ROLLBACK TO SAVEPOINT ic_statement");
    throw error;
  }
  if (savepoint && !released) {
    PGresult* release = PQexec(conn_, "RELEASE SAVEPOINT ic_statement");
    const bool fine = ok(release);
    PQclear(release);
    if (!fine) {
      PQclear(r);
      throw PgErrors::fromResult(conn_, nullptr, "RELEASE SAVEPOINT");
    }
  }
  return r;
}

std::unique_ptr<db::ResultSet> PgSession::query(const db::Statement& st) {
  std::vector<std::string> quoted;
  PGresult* r = runStatement(st, &quoted, PgSender::Rows::OneAtATime);
  if (!r) r = PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
  if (PQresultStatus(r) == PGRES_SINGLE_TUPLE)
    return std::make_unique<PgResultSet>(r, quoted, conn_, &reader_, st.sql);
  return std::make_unique<PgResultSet>(r, quoted);
}

int64_t PgSession::execute(const db::Statement& st) {
  PGresult* r = runStatement(st, nullptr);
  if (!r) return 0;
  // The count comes as text, "3" after an update of three rows; commands without a count give an
  // empty text, which reads as 0.
  const int64_t affected = std::strtoll(PQcmdTuples(r), nullptr, 10);
  PQclear(r);
  return affected;
}

db::Variant PgSession::queryValue(const db::Statement& st) { return db::queryValue(*this, st); }

void PgSession::executeScript(std::string_view script) {
  for (const std::string& statement : oraclesql::SqlScript::split(script)) execute({statement, {}});
}

// Bypasses translation and the savepoint: inside a transaction a failure here aborts all of it,
// and a BEGIN or COMMIT sent this way leaves inTransaction_ unchanged.
void PgSession::executeNative(std::string_view sql) {
  ensureConnected();
  const std::string text(sql);
  ResultGuard r{PQexec(conn_, text.c_str())};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, text);
}

void PgSession::startTransaction() {
  ensureConnected();
  if (inTransaction_)
    throw db::Error(
        "ORA-01453: SET TRANSACTION must be first statement of transaction (a transaction is already active)");
  exec("BEGIN");
  inTransaction_ = true;
}

// If the connection was lost, ensureConnected throws, so a transaction the server rolled back is
// not reported as committed. The flag is cleared before COMMIT so that a failing one does not
// leave the session marked as in a transaction.
void PgSession::commit() {
  ensureConnected();
  if (!inTransaction_) return;
  inTransaction_ = false;
  exec("COMMIT");
}

void PgSession::rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  freeConnection();
  if (PQstatus(conn_) != CONNECTION_OK) return;  // the server already undid it
  exec("ROLLBACK");
}

}  // namespace pgdb

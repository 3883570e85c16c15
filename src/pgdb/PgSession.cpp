#include "pgdb/PgSession.h"

#include "db/DateTime.h"
#include "db/Error.h"
#include "db/QueryValue.h"
#include "oraclesql/SqlScript.h"
#include "pgdb/PgErrors.h"
#include "pgdb/PgResultSet.h"

#include <libpq-fe.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pgdb {
namespace {

constexpr Oid kBytea = 17, kText = 25, kTimestamp = 1114, kNumeric = 1700;

struct ResultGuard {
  PGresult* r;
  ~ResultGuard() { PQclear(r); }
};

std::string numberText(double v) {
  if (!std::isfinite(v)) return "NaN";
  char buf[64];
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string timestampText(db::DateTime t) {
  const db::CivilTime c = t.toCivil();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return buf;
}

bool ok(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

std::string sqlState(const PGresult* r) {
  const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  return s ? s : "";
}

// Statements whose untyped parameters PostgreSQL could not type from their context; they are
// sent again with the values' own types.
bool typeTrouble(const std::string& state) {
  return state == "42P18" || state == "42725" || state == "42804" || state == "22P02" ||
         state == "42883";
}

}  // namespace

std::unique_ptr<PgSession> PgSession::open(const std::string& address, const std::string& user,
                                           const std::string& database) {
  // The address is expanded first; the keywords after it override what it says.
  std::vector<const char*> keys = {"dbname"};
  std::vector<const char*> values = {address.c_str()};
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("user", user);
  add("dbname", database);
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

PgSession::~PgSession() { PQfinish(conn_); }

void PgSession::refreshRoutines() {
  static const char* sql =
      "SELECT upper(n.nspname) || '.' || upper(replace(p.proname, '$', '.')), p.prokind, "
      "n.nspname IN ('public', 'ic', 'oracle') FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
      "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND p.prokind IN ('f', 'p')";
  ResultGuard r{PQexec(conn_, sql)};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, sql);
  routines_.clear();
  for (int i = 0; i < PQntuples(r.r); ++i) {
    std::string name = PQgetvalue(r.r, i, 0);
    const char kind = PQgetvalue(r.r, i, 1)[0];
    routines_[name] = kind;
    if (PQgetvalue(r.r, i, 2)[0] == 't') routines_[name.substr(name.find('.') + 1)] = kind;
  }
}

void PgSession::exec(const char* sql) {
  ResultGuard r{PQexec(conn_, sql)};
  if (!ok(r.r)) throw PgErrors::fromResult(conn_, r.r, sql);
}

void PgSession::ensureConnected() {
  if (PQstatus(conn_) == CONNECTION_OK) return;
  PQreset(conn_);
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
    case db::VariantType::DateTime: return "'" + timestampText(v.toDateTime()) + "'::timestamp(0)";
    case db::VariantType::Blob: {
      static const char* hex = "0123456789abcdef";
      std::string text = "\\x";
      for (unsigned char c : v.blobBytes()) {
        text += hex[c >> 4];
        text += hex[c & 15];
      }
      return quote(text) + "::bytea";
    }
    case db::VariantType::Float: return quote(numberText(v.toDouble()));
    case db::VariantType::Bool: return v.toBool() ? "'1'" : "'0'";
    default: return quote(v.toString());
  }
}

pg_result* PgSession::send(const std::string& sql, const std::vector<std::string>& binds,
                           const db::ParamList& params, Typing typing) {
  const bool typed = typing != Typing::Untyped;
  const std::size_t count = binds.size();
  std::vector<std::string> texts(count);
  std::vector<const char*> values(count, nullptr);
  std::vector<int> lengths(count, 0), formats(count, 0);
  std::vector<Oid> types(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const db::Variant* value = nullptr;
    for (const auto& [name, v] : params) {
      if (name.size() != binds[i].size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(name[k])) == binds[i][k];
      if (same) value = &v;
    }
    if (!value) throw db::Error("ORA-01008: not all variables bound (:" + binds[i] + ")");
    switch (value->type()) {
      case db::VariantType::Null:
        // A NULL fits any column; typing it as text only helps where nothing else tells its type.
        if (typing == Typing::ValuesAndNulls) types[i] = kText;
        break;
      case db::VariantType::String:
        // Oracle stores an empty text as NULL.
        if (value->blobBytes().empty()) {
          if (typing == Typing::ValuesAndNulls) types[i] = kText;
          break;
        }
        if (typed) types[i] = kText;
        texts[i] = value->blobBytes();
        break;
      case db::VariantType::DateTime:
        texts[i] = timestampText(value->toDateTime());
        types[i] = kTimestamp;
        break;
      case db::VariantType::Blob:
        texts[i] = value->blobBytes();
        types[i] = kBytea;
        formats[i] = 1;
        lengths[i] = int(texts[i].size());
        break;
      case db::VariantType::Float:
        texts[i] = numberText(value->toDouble());
        if (typed) types[i] = kNumeric;
        break;
      case db::VariantType::Bool:
        texts[i] = value->toBool() ? "1" : "0";
        if (typed) types[i] = kNumeric;
        break;
      default:
        texts[i] = value->toString();
        if (typed) types[i] = kNumeric;
        break;
    }
    const bool isNull =
        value->isNull() || (value->type() == db::VariantType::String && value->blobBytes().empty());
    if (!isNull) values[i] = texts[i].c_str();
  }
  // Without parameters the simple protocol serves, which also lets a block or procedure commit.
  if (count == 0) return PQexec(conn_, sql.c_str());
  return PQexecParams(conn_, sql.c_str(), int(count), types.data(), values.data(), lengths.data(),
                      formats.data(), 0);
}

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

pg_result* PgSession::runStatement(const db::Statement& st, std::vector<std::string>* quotedNames) {
  ensureConnected();
  PgStatement t =
      translator_.translate(st.sql, st.params, [this](const db::Variant& v) { return literal(v); });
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

  // Inside a transaction a failing statement undoes only itself, as in Oracle.
  const bool savepoint = inTransaction_;
  if (savepoint) exec("SAVEPOINT ic_statement");
  PGresult* r = send(t.sql, t.binds, params, Typing::Untyped);
  for (Typing next : {Typing::Values, Typing::ValuesAndNulls}) {
    if (ok(r) || t.binds.empty() || !typeTrouble(sqlState(r))) break;
    PQclear(r);
    if (savepoint) exec("ROLLBACK TO SAVEPOINT ic_statement");
    r = send(t.sql, t.binds, params, next);
  }
  if (!ok(r)) {
    db::Error error = PgErrors::fromResult(conn_, r, st.sql);
    PQclear(r);
    if (savepoint && PQstatus(conn_) == CONNECTION_OK) exec("ROLLBACK TO SAVEPOINT ic_statement");
    throw error;
  }
  if (savepoint) {
    PGresult* released = PQexec(conn_, "RELEASE SAVEPOINT ic_statement");
    const bool fine = ok(released);
    PQclear(released);
    if (!fine) {
      PQclear(r);
      throw PgErrors::fromResult(conn_, nullptr, "RELEASE SAVEPOINT");
    }
  }
  return r;
}

std::unique_ptr<db::ResultSet> PgSession::query(const db::Statement& st) {
  std::vector<std::string> quoted;
  PGresult* r = runStatement(st, &quoted);
  if (!r) r = PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
  return std::make_unique<PgResultSet>(r, quoted);
}

int64_t PgSession::execute(const db::Statement& st) {
  PGresult* r = runStatement(st, nullptr);
  if (!r) return 0;
  const int64_t affected = std::strtoll(PQcmdTuples(r), nullptr, 10);
  PQclear(r);
  return affected;
}

db::Variant PgSession::queryValue(const db::Statement& st) { return db::queryValue(*this, st); }

void PgSession::executeScript(std::string_view script) {
  for (const std::string& statement : oraclesql::SqlScript::split(script)) execute({statement, {}});
}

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

void PgSession::commit() {
  ensureConnected();
  if (!inTransaction_) return;
  inTransaction_ = false;
  exec("COMMIT");
}

void PgSession::rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (PQstatus(conn_) != CONNECTION_OK) return;  // the server already undid it
  exec("ROLLBACK");
}

}  // namespace pgdb

#include "pgdb/PgSender.h"

#include "db/AsciiText.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "pgdb/PgErrors.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pgdb {
namespace {

constexpr Oid kBytea = 17, kText = 25, kTimestamp = 1114, kNumeric = 1700;

// Statements prepared at most at once; past this the session's prepared statements are dropped
// and prepared again as they come back (a statement built with its values written in would
// otherwise fill the server's memory).
constexpr std::size_t kMaxPrepared = 256;

// PgSession spells the same savepoint name in its ROLLBACK TO and RELEASE commands, so the two
// files must agree on it.
const char* const kSavepoint = "SAVEPOINT ic_statement";
const char* const kRelease = "RELEASE SAVEPOINT ic_statement";
const char* const kSavepointName = "ic_savepoint";
const char* const kReleaseName = "ic_release";

bool ok(const PGresult* r) {
  const ExecStatusType s = PQresultStatus(r);
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

// The results of everything sent since the pipeline's last sync, one per command, in order. A
// connection that fails midway gives fewer.
std::vector<PGresult*> pipelineResults(PGconn* conn, int commands) {
  std::vector<PGresult*> results;
  // In pipeline mode a null ends one command's results, not the whole batch, so reading goes on
  // past it. Counting the nulls bounds the loop should the sync not arrive.
  int nulls = 0;
  while (nulls <= commands) {
    PGresult* r = PQgetResult(conn);
    if (!r) {
      if (PQstatus(conn) != CONNECTION_OK) break;
      ++nulls;
      continue;
    }
    if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      break;
    }
    results.push_back(r);
  }
  return results;
}

// The first result of a statement just sent (`sent` false when the send failed) in single-row
// mode. When it is not a row, the statement is over and the connection is left idle.
PGresult* firstOfRows(PGconn* conn, bool sent) {
  if (!sent) return nullptr;
  PQsetSingleRowMode(conn);
  PGresult* first = PQgetResult(conn);
  if (first && PQresultStatus(first) == PGRES_SINGLE_TUPLE) return first;
  while (PGresult* more = PQgetResult(conn)) PQclear(more);
  return first;
}

void clearAll(std::vector<PGresult*>& results) {
  for (PGresult* r : results) PQclear(r);
  results.clear();
}

}  // namespace

std::string PgSender::numberText(double v) {
  if (!std::isfinite(v)) return "NaN";
  char buf[64];
  // Fifteen digits are tried first so that 0.1 goes as "0.1"; 0.1 + 0.2 reads back as a different
  // number at 15 and 16 digits and goes as "0.30000000000000004" at 17, which is enough for any
  // double.
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

std::string PgSender::timestampText(db::DateTime t) {
  const db::CivilTime c = t.toCivil();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                c.minute, c.second);
  return buf;
}

PgSender::Bound PgSender::bind(const std::vector<std::string>& names, const db::ParamList& params,
                               Typing typing) {
  const bool typed = typing != Typing::Untyped;
  const std::size_t count = names.size();
  Bound b;
  b.texts.resize(count);
  b.values.assign(count, nullptr);
  b.lengths.assign(count, 0);
  b.formats.assign(count, 0);
  b.types.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const db::Variant* value = nullptr;
    for (const auto& [name, v] : params)
      if (db::AsciiText::equalsIgnoringCase(name, names[i])) value = &v;
    if (!value) throw db::Error("ORA-01008: not all variables bound (:" + names[i] + ")");
    switch (value->type()) {
      case db::VariantType::Null:
        // A NULL fits any column; typing it as text only helps where nothing else tells its type.
        if (typing == Typing::ValuesAndNulls) b.types[i] = kText;
        break;
      case db::VariantType::String:
        // Oracle stores an empty text as NULL.
        if (value->blobBytes().empty()) {
          if (typing == Typing::ValuesAndNulls) b.types[i] = kText;
          break;
        }
        if (typed) b.types[i] = kText;
        b.values[i] = value->blobBytes().c_str();
        break;
      case db::VariantType::DateTime:
        b.texts[i] = timestampText(value->toDateTime());
        b.types[i] = kTimestamp;
        break;
      case db::VariantType::Blob:
        b.values[i] = value->blobBytes().data();
        b.types[i] = kBytea;
        b.formats[i] = 1;
        b.lengths[i] = int(value->blobBytes().size());
        break;
      case db::VariantType::Float:
        b.texts[i] = numberText(value->toDouble());
        if (typed) b.types[i] = kNumeric;
        break;
      case db::VariantType::Bool:
        b.texts[i] = value->toBool() ? "1" : "0";
        if (typed) b.types[i] = kNumeric;
        break;
      default:
        b.texts[i] = value->toString();
        if (typed) b.types[i] = kNumeric;
        break;
    }
    if (!b.values[i] && !value->isNull() && value->type() != db::VariantType::String)
      b.values[i] = b.texts[i].c_str();
  }
  return b;
}

// The key is the text, a zero byte and the raw type codes, so one text bound once with a date and
// once with a string has two entries.
PgSender::Known* PgSender::known(const std::string& sql, const Bound& values) {
  if (values.values.empty()) return nullptr;
  std::string key = sql;
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(values.types.data()),
             values.types.size() * sizeof(unsigned));
  auto found = statements_.find(key);
  if (found != statements_.end()) return &found->second;
  if (statements_.size() >= kMaxPrepared) {
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
    statements_.clear();
    // DEALLOCATE ALL also drops ic_savepoint and ic_release, so the next pipeline has to prepare
    // them again.
    savepointPrepared_ = false;
  }
  return &statements_[key];
}

std::string PgSender::newName() { return "ic_" + std::to_string(++names_); }

pg_result* PgSender::unprepared(const std::string& sql, const Bound& v, Rows rows) {
  const int count = int(v.values.size());
  if (rows == Rows::OneAtATime) {
    if (v.values.empty()) return firstOfRows(conn_, PQsendQuery(conn_, sql.c_str()) == 1);
    return firstOfRows(conn_,
                       PQsendQueryParams(conn_, sql.c_str(), count, v.types.data(), v.values.data(),
                                         v.lengths.data(), v.formats.data(), 0) == 1);
  }
  // Without values the simple protocol serves, which also lets a block or procedure commit.
  if (v.values.empty()) return PQexec(conn_, sql.c_str());
  return PQexecParams(conn_, sql.c_str(), count, v.types.data(), v.values.data(), v.lengths.data(),
                      v.formats.data(), 0);
}

PgSender::Sent PgSender::plain(const std::string& sql, const Bound& v, Rows rows) {
  Known* entry = known(sql, v);
  if (!entry) return {unprepared(sql, v, rows)};
  const int count = int(v.values.size());
  if (entry->name.empty() && entry->seen) {
    const std::string name = newName();
    PGresult* parsed = PQprepare(conn_, name.c_str(), sql.c_str(), count, v.types.data());
    // A statement the server cannot parse fails here as it would unprepared.
    if (!ok(parsed)) return {parsed};
    PQclear(parsed);
    entry->name = name;
  }
  entry->seen = true;
  if (entry->name.empty()) return {unprepared(sql, v, rows)};
  if (rows == Rows::OneAtATime)
    return {
        firstOfRows(conn_, PQsendQueryPrepared(conn_, entry->name.c_str(), count, v.values.data(),
                                               v.lengths.data(), v.formats.data(), 0) == 1),
        false, true};
  return {PQexecPrepared(conn_, entry->name.c_str(), count, v.values.data(), v.lengths.data(),
                         v.formats.data(), 0),
          false, true};
}

PgSender::Sent PgSender::guarded(const std::string& sql, const Bound& v) {
  Known* entry = known(sql, v);
  if (!entry) return multiStatement(sql);
  return pipelined(sql, v, entry);
}

// After an error the server skips the commands up to the sync, so a failing statement also skips
// the RELEASE and its savepoint survives for the rollback. A transaction must be open, as
// SAVEPOINT is refused outside one.
PgSender::Sent PgSender::pipelined(const std::string& sql, const Bound& v, Known* entry) {
  const bool prepare = entry->name.empty() && entry->seen;
  const std::string name = prepare ? newName() : entry->name;
  entry->seen = true;
  const int count = int(v.values.size());
  if (PQenterPipelineMode(conn_) != 1) throw PgErrors::fromResult(conn_, nullptr, sql);
  // The savepoint's two statements are prepared with the first statement that needs them.
  const bool setUp = !savepointPrepared_;
  if (setUp) {
    PQsendPrepare(conn_, kSavepointName, kSavepoint, 0, nullptr);
    PQsendPrepare(conn_, kReleaseName, kRelease, 0, nullptr);
  }
  PQsendQueryPrepared(conn_, kSavepointName, 0, nullptr, nullptr, nullptr, 0);
  if (prepare) PQsendPrepare(conn_, name.c_str(), sql.c_str(), count, v.types.data());
  if (name.empty())
    PQsendQueryParams(conn_, sql.c_str(), count, v.types.data(), v.values.data(), v.lengths.data(),
                      v.formats.data(), 0);
  else
    PQsendQueryPrepared(conn_, name.c_str(), count, v.values.data(), v.lengths.data(),
                        v.formats.data(), 0);
  PQsendQueryPrepared(conn_, kReleaseName, 0, nullptr, nullptr, nullptr, 0);
  PQpipelineSync(conn_);
  // Savepoint, statement and release make 3; preparing the statement adds 1 and preparing the
  // savepoint pair adds 2. A new statement on a new connection takes 5 commands, its second send
  // 4, its third 3.
  const int commands = (prepare ? 4 : 3) + (setUp ? 2 : 0);
  std::vector<PGresult*> results = pipelineResults(conn_, commands);
  PQexitPipelineMode(conn_);
  if (setUp) {
    // A failed preparation aborted the rest: its error stands for the savepoint's.
    const std::size_t prepared = results.size() >= 2 && ok(results[0]) && ok(results[1]) ? 2 : 0;
    // Removing both puts the savepoint's own result at index 0. If only the second preparation
    // failed, the first is removed and the failure moves to index 0, where the check below throws
    // it.
    for (std::size_t i = 0; i < std::min<std::size_t>(2, results.size()); ++i)
      if (prepared == 2 || ok(results[i])) {
        PQclear(results[i]);
        results[i] = nullptr;
      }
    results.erase(std::remove(results.begin(), results.end(), nullptr), results.end());
    savepointPrepared_ = prepared == 2;
  }

  auto take = [&](std::size_t i) {
    PGresult* r = results[i];
    results[i] = nullptr;
    clearAll(results);
    return r;
  };
  if (results.empty() || !ok(results[0])) {
    const db::Error error =
        PgErrors::fromResult(conn_, results.empty() ? nullptr : results[0], kSavepoint);
    clearAll(results);
    throw error;
  }
  std::size_t next = 1;
  if (prepare) {
    // A statement the server cannot parse fails here as it would unprepared; the savepoint
    // stays for the caller to roll back to.
    if (results.size() <= next) {
      clearAll(results);
      return {PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR)};
    }
    if (!ok(results[next])) return {take(next)};
    entry->name = name;
    ++next;
  }
  if (results.size() <= next) {
    clearAll(results);
    return {PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR), false, !name.empty()};
  }
  const bool released = ok(results[next]) && results.size() > next + 1 && ok(results[next + 1]);
  if (ok(results[next]) && !released) {
    const db::Error error = PgErrors::fromResult(
        conn_, results.size() > next + 1 ? results[next + 1] : nullptr, kRelease);
    clearAll(results);
    throw error;
  }
  return {take(next), released, !name.empty()};
}

// For a single statement the results are SAVEPOINT, statement, RELEASE. A semicolon already ending
// `sql` only adds an empty statement, which the server skips without a result.
PgSender::Sent PgSender::multiStatement(const std::string& sql) {
  // The line breaks end a comment the statement may close with.
  const std::string text = std::string(kSavepoint) + ";\n" + sql + "\n;" + kRelease;
  std::vector<PGresult*> results;
  if (PQsendQuery(conn_, text.c_str()) == 1)
    while (PGresult* r = PQgetResult(conn_)) results.push_back(r);
  if (results.empty() || !ok(results[0])) {
    const db::Error error =
        PgErrors::fromResult(conn_, results.empty() ? nullptr : results[0], kSavepoint);
    clearAll(results);
    throw error;
  }
  // A failing statement ends the text: its error is the last result.
  if (!ok(results.back())) {
    PGresult* error = results.back();
    results.pop_back();
    clearAll(results);
    return {error};
  }
  // An empty statement: only the savepoint and its release ran.
  if (results.size() < 3) {
    clearAll(results);
    return {PQmakeEmptyPGresult(conn_, PGRES_EMPTY_QUERY), true};
  }
  // The last result belongs to the RELEASE, so the one before it is the statement's: index 1 of 3.
  PGresult* statement = results[results.size() - 2];
  results[results.size() - 2] = nullptr;
  clearAll(results);
  return {statement, true};
}

// Inside a transaction this must come after the rollback to the savepoint, since the server
// refuses DEALLOCATE in an aborted transaction. Clearing `seen` makes the next send go unprepared
// and the one after it prepare afresh.
void PgSender::forget(const std::string& sql, const Bound& values) {
  Known* entry = known(sql, values);
  if (!entry || entry->name.empty()) return;
  PQclear(PQexec(conn_, ("DEALLOCATE " + entry->name).c_str()));
  entry->name.clear();
  entry->seen = false;
}

}  // namespace pgdb

#include "pgdb/PgResultSet.h"

#include "db/AsciiText.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "pgdb/PgErrors.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pgdb {
namespace {

// Type OIDs of PostgreSQL's catalogue (pg_type.h).
constexpr Oid kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23,
              kText = 25, kOid = 26, kFloat4 = 700, kFloat8 = 701, kBpchar = 1042, kVarchar = 1043,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// Turns a date or timestamp as text into the day number of db::DateTime. Text with fewer than
// three readable numbers, such as "infinity", gives 0.
double PgResultSet::dayNumber(const char* text) {
  // The server's own form, "YYYY-MM-DD[ HH:MI:SS[.ffffff]]", read without sscanf (a query of
  // dates reads one per row); anything else (years past 9999, BC) goes the general way.
  auto digits = [text](int from, int count, int& out) {
    out = 0;
    for (int i = from; i < from + count; ++i) {
      // The terminating zero is not a digit, so a short text fails here. With the && chains below,
      // nothing past the end of the string is read.
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    return true;
  };
  db::CivilTime t{};
  double s = 0;
  const bool date = digits(0, 4, t.year) && text[4] == '-' && digits(5, 2, t.month) &&
                    text[7] == '-' && digits(8, 2, t.day);
  bool fast = date && text[10] == '\0';
  if (date && text[10] == ' ') {
    int second = 0;
    fast = digits(11, 2, t.hour) && text[13] == ':' && digits(14, 2, t.minute) && text[16] == ':' &&
           digits(17, 2, second);
    s = second;
    if (fast && text[19] == '.') {
      // The server writes at most six digits of fraction.
      int64_t fraction = 0, scale = 1;
      int i = 20;
      // For ".25" the loop ends with fraction 25 and scale 100, which adds 0.25 second and later
      // becomes 250 milliseconds.
      for (; i < 26 && text[i] >= '0' && text[i] <= '9'; ++i, scale *= 10)
        fraction = fraction * 10 + (text[i] - '0');
      s += double(fraction) / double(scale);
      // A leftover character, such as the zone offset of a timestamptz, sends the text to sscanf,
      // which stops in front of it.
      fast = text[i] == '\0';
    } else {
      fast = fast && text[19] == '\0';
    }
  }
  if (!fast) {
    t = {};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    s = 0;
    // Three fields are enough because a plain date has no time; the time fields then keep their
    // zeros.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%lf", &y, &mo, &d, &h, &mi, &s) < 3) return 0;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
  }
  t.second = int(s);
  t.millisecond = int(std::lround((s - int(s)) * 1000));
  return db::DateTime::fromCivil(t).days();
}

PgResultSet::PgResultSet(pg_result* result, const std::vector<std::string>& quotedNames)
    : result_(result) {
  rows_ = PQntuples(result);
  const int n = PQnfields(result);
  for (int i = 0; i < n; ++i) {
    std::string name = PQfname(result, i);
    const bool keepCase =
        std::find(quotedNames.begin(), quotedNames.end(), name) != quotedNames.end();
    if (!keepCase) name = db::AsciiText::upper(name);
    db::ColumnInfo col{name, db::FieldType::String};
    Decode how = Decode::Text;
    switch (PQftype(result, i)) {
      case kInt2:
      case kInt4:
      case kInt8:
      case kOid:
        col.type = db::FieldType::Float;
        how = Decode::Integer;
        break;
      case kNumeric:
      case kFloat4:
      case kFloat8:
        col.type = db::FieldType::Float;
        how = Decode::Float;
        break;
      case kBool:
        col.type = db::FieldType::Integer;
        how = Decode::Bool;
        break;
      case kDate:
      case kTimestamp:
      case kTimestampTz:
        col.type = db::FieldType::DateTime;
        how = Decode::Date;
        break;
      case kBytea:
        col.type = db::FieldType::Blob;
        how = Decode::Bytea;
        break;
      case kText:
        // A table's text column is a CLOB; a text expression is an ordinary string.
        col.type = PQftable(result, i) != InvalidOid ? db::FieldType::Memo : db::FieldType::String;
        break;
      case kChar:
      case kName:
      case kBpchar:
      case kVarchar:
      default: col.type = db::FieldType::String; break;
    }
    columns_.push_back(std::move(col));
    decode_.push_back(how);
  }
  blobs_.resize(columns_.size());
}

PgResultSet::PgResultSet(pg_result* firstRow, const std::vector<std::string>& quotedNames,
                         pg_conn* conn, PgResultSet** reader, std::string statement)
    : PgResultSet(firstRow, quotedNames) {
  conn_ = conn;
  reader_ = reader;
  statement_ = std::move(statement);
  *reader_ = this;
}

PgResultSet::~PgResultSet() {
  // The connection is usable again only once the statement's last result is read.
  drain();
  PQclear(rest_);
  PQclear(result_);
}

void PgResultSet::release() {
  if (reader_ && *reader_ == this) *reader_ = nullptr;
  reader_ = nullptr;
  conn_ = nullptr;
}

void PgResultSet::drain() {
  if (!conn_) return;
  while (PGresult* r = PQgetResult(conn_)) PQclear(r);
  release();
}

void PgResultSet::adopt(pg_result* result) {
  PQclear(result_);
  result_ = result;
  rows_ = PQntuples(result);
  row_ = -1;
}

void PgResultSet::detach() {
  if (!conn_) return;
  // The rows are copied into one result, as compact as a whole result would be (a result per
  // row carries its own copy of the columns' descriptions).
  while (PGresult* r = PQgetResult(conn_)) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE) {
      if (!rest_) rest_ = PQcopyResult(r, PG_COPYRES_ATTRS);
      const int row = rest_ ? PQntuples(rest_) : 0;
      bool copied = rest_ != nullptr;
      for (int c = 0; copied && c < PQnfields(r); ++c)
        copied = PQsetvalue(rest_, row, c, PQgetisnull(r, 0, c) ? nullptr : PQgetvalue(r, 0, c),
                            PQgetlength(r, 0, c)) != 0;
      if (!copied && restError_.empty())
        restError_ = "ORA-04030: out of process memory when trying to allocate the query's rows";
    } else if (status != PGRES_TUPLES_OK && restError_.empty()) {
      restError_ = PgErrors::fromResult(conn_, r, statement_).what();
    }
    PQclear(r);
  }
  release();
}

bool PgResultSet::next() {
  if (row_ + 1 < rows_) {
    ++row_;
    return true;
  }
  row_ = rows_;
  if (rest_) {
    adopt(rest_);
    rest_ = nullptr;
    return next();
  }
  if (!restError_.empty()) {
    const db::Error error(restError_);
    restError_.clear();
    throw error;
  }
  while (conn_) {
    PGresult* r = PQgetResult(conn_);
    if (!r) {
      release();
      break;
    }
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE) {
      adopt(r);
      row_ = 0;
      return true;
    }
    if (status == PGRES_TUPLES_OK) {  // the end of the rows; the last result follows
      PQclear(r);
      continue;
    }
    // A row that fails (a division by zero, a lost server) ends the rows with its error.
    const db::Error error = PgErrors::fromResult(conn_, r, statement_);
    PQclear(r);
    drain();
    throw error;
  }
  return false;
}

db::CellView PgResultSet::cell(int column) const {
  if (row_ < 0 || row_ >= rows_ || column < 0 || column >= int(columns_.size())) return {};
  return decode(column);
}

void PgResultSet::cells(db::CellView* out, int count) const {
  // The bounds are checked once for the whole row, which lets the loop call decode() directly.
  // Requests outside them go to the base class.
  if (row_ < 0 || row_ >= rows_ || count > int(columns_.size())) {
    db::ResultSet::cells(out, count);
    return;
  }
  for (int c = 0; c < count; ++c) out[c] = decode(c);
}

db::CellView PgResultSet::decode(int column) const {
  db::CellView v;
  // PostgreSQL's text form of NULL is an empty string, so only this test separates it from an
  // empty value. The view is returned as constructed.
  if (PQgetisnull(result_, row_, column)) return v;
  const char* text = PQgetvalue(result_, row_, column);
  const int length = PQgetlength(result_, row_, column);
  switch (decode_[std::size_t(column)]) {
    case Decode::Integer:
      v.kind = db::CellView::Kind::Integer;
      if (std::from_chars(text, text + length, v.integer).ec != std::errc())
        v.integer = std::strtoll(text, nullptr, 10);
      break;
    case Decode::Bool:
      v.kind = db::CellView::Kind::Integer;
      v.integer = text[0] == 't' ? 1 : 0;
      break;
    case Decode::Float: {
      v.kind = db::CellView::Kind::Float;
      // NaN and Infinity as the server writes them go the general way.
      const auto read = std::from_chars(text, text + length, v.real);
      // The end pointer is checked too, so a number that was read only in part is not accepted.
      if (read.ec != std::errc() || read.ptr != text + length) v.real = std::strtod(text, nullptr);
      break;
    }
    case Decode::Date:
      v.kind = db::CellView::Kind::Float;
      v.real = dayNumber(text);
      break;
    case Decode::Bytea: {
      std::string& blob_ = blobs_[std::size_t(column)];
      blob_.clear();
      // In the server's hex form, \x4142 has length 6 and becomes the two bytes "AB". Data without
      // the \x prefix is copied unchanged.
      if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        blob_.reserve(std::size_t(length - 2) / 2);
        for (int i = 2; i + 1 < length; i += 2)
          blob_ += char(hexValue(text[i]) * 16 + hexValue(text[i + 1]));
      } else {
        blob_.assign(text, std::size_t(length));
      }
      v.kind = db::CellView::Kind::Blob;
      v.bytes = blob_;
      break;
    }
    case Decode::Text:
      v.kind = db::CellView::Kind::Text;
      // The length comes from libpq, and the bytes are not copied, which matters for large text
      // columns.
      v.bytes = std::string_view(text, std::size_t(length));
      break;
  }
  return v;
}

}  // namespace pgdb

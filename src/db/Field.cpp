/*
 * Reads and writes one column of a query's current row, and converts between stored cells and
 * Variants. Reading asks the query for a value, but while it browses, some getters take the stored
 * cell directly; in other states, or with a negative index_ or cur, they fall back to value(). The
 * setters all end in setValue() and so in the query's setFieldValue(): a field keeps no value of
 * its own here.
 */
#include "db/Field.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/QueryImpl.h"

#include <cmath>

namespace db {

namespace detail {

Variant cellValue(const CellView& c, FieldType type) {
  using K = CellView::Kind;
  if (c.kind == K::Null) return Variant();
  switch (type) {
    case FieldType::String:
    case FieldType::Memo:
      if (c.kind == K::Text || c.kind == K::Blob) return Variant(std::string(c.bytes));
      if (c.kind == K::Integer) return Variant(std::to_string(c.integer));
      return Variant(formatFloat(c.real));
    case FieldType::Integer:
      // A whole number such as 3.0 becomes the integer 3, while 2.5 stays a double. The limit of
      // 9.2e18 keeps the cast inside int64_t, which ends near 9.22e18; beyond that the cast would
      // be undefined. A NaN fails the first comparison and stays a double.
      if (c.kind == K::Integer) return Variant(c.integer);
      if (c.kind == K::Float)
        return c.real == std::trunc(c.real) && std::fabs(c.real) < 9.2e18 ? Variant(int64_t(c.real))
                                                                          : Variant(c.real);
      break;
    case FieldType::Float:
      if (c.kind == K::Integer) return Variant(double(c.integer));
      if (c.kind == K::Float) return Variant(c.real);
      break;
    case FieldType::DateTime:
      // The number is taken as a host day number just as it stands, with no conversion from the
      // continuous form.
      if (c.kind == K::Integer) return Variant(DateTime(double(c.integer)));
      if (c.kind == K::Float) return Variant(DateTime(c.real));
      break;
    case FieldType::Blob:
      if (c.kind == K::Text || c.kind == K::Blob) return Variant(Blob{std::string(c.bytes)});
      break;
    case FieldType::Unknown: break;
  }
  // A cell of another kind than its column declares (the engine types values dynamically).
  switch (c.kind) {
    // Text in an Integer column, for example, arrives here and stays text; no attempt is made to
    // read a number from it.
    case K::Integer: return Variant(c.integer);
    case K::Float: return Variant(c.real);
    case K::Text: return Variant(std::string(c.bytes));
    case K::Blob: return Variant(Blob{std::string(c.bytes)});
    case K::Null: break;
  }
  return Variant();
}

Variant fieldTypedValue(const Variant& v, FieldType type) {
  if (v.isNull()) return v;
  // The host database keeps no empty texts: writing one clears the field.
  if (v.type() == VariantType::String && v.blobBytes().empty()) return Variant();
  // The test for empty text comes before the field's type is looked at, so "" for an Integer or
  // DateTime field gives null and does not reach toInt() or toDateTime().
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: return Variant(v.toString());
    case FieldType::Integer: return Variant(v.toInt());
    case FieldType::Float: return Variant(v.toDouble());
    case FieldType::DateTime: return Variant(v.toDateTime());
    case FieldType::Blob: return Variant(Blob{v.blobBytes()});
    case FieldType::Unknown: break;
  }
  return v;
}

FieldType typeOfCell(const CellView& c) {
  // A cell has no kind for dates, which come as plain numbers, so the result is never DateTime. A
  // null cell tells nothing about its column and gives Unknown.
  switch (c.kind) {
    case CellView::Kind::Integer: return FieldType::Integer;
    case CellView::Kind::Float: return FieldType::Float;
    case CellView::Kind::Text: return FieldType::String;
    case CellView::Kind::Blob: return FieldType::Blob;
    case CellView::Kind::Null: break;
  }
  return FieldType::Unknown;
}

}  // namespace detail

Variant Field::value() const { return query_.fieldValue(*this); }

bool Field::isNull() const {
  const Query::Impl& d = *query_.d_;
  // A browsed row answers from its stored cell, without building the value.
  if (d.state == DatasetState::Browse && index_ >= 0 && d.cur >= 0)
    return d.currentCell(index_).kind == CellView::Kind::Null;
  return value().isNull();
}

std::string Field::asString() const {
  const Query::Impl& d = *query_.d_;
  // Reading a text column of a browsed row needs no Variant.
  if (d.state == DatasetState::Browse && index_ >= 0 && d.cur >= 0 &&
      (type_ == FieldType::String || type_ == FieldType::Memo)) {
    // A number or blob held in a text column matches neither test below and goes the long way
    // through value().
    const CellView c = d.currentCell(index_);
    if (c.kind == CellView::Kind::Text) return std::string(c.bytes);
    if (c.kind == CellView::Kind::Null) return {};
  }
  return value().toString();
}

double Field::asFloat() const {
  const Query::Impl& d = *query_.d_;
  if (d.state == DatasetState::Browse && index_ >= 0 && d.cur >= 0) {
    // The field's type is not asked, so a numeric cell of a date column gives its day number. Text
    // goes on to value().
    const CellView c = d.currentCell(index_);
    if (c.kind == CellView::Kind::Float) return c.real;
    if (c.kind == CellView::Kind::Integer) return double(c.integer);
    if (c.kind == CellView::Kind::Null) return 0.0;
  }
  return value().toDouble();
}

int64_t Field::asInteger() const { return value().toInt(); }

DateTime Field::asDateTime() const {
  const Query::Impl& d = *query_.d_;
  if (d.state == DatasetState::Browse && index_ >= 0 && d.cur >= 0) {
    const CellView c = d.currentCell(index_);
    if (c.kind == CellView::Kind::Float) return DateTime(c.real);
    // A null reads as day 0, 30/12/1899 00:00, the same as a stored 0; only isNull() tells the two
    // apart.
    if (c.kind == CellView::Kind::Null) return DateTime();
  }
  return value().toDateTime();
}

bool Field::asBoolean() const { return value().toBool(); }

Variant Field::oldValue() const { return query_.fieldOldValue(*this); }

void Field::setValue(const Variant& v) { query_.setFieldValue(*this, v); }
void Field::setAsString(const std::string& v) { setValue(Variant(v)); }
void Field::setAsFloat(double v) { setValue(Variant(v)); }
void Field::setAsInteger(int64_t v) { setValue(Variant(v)); }
void Field::setAsDateTime(DateTime v) { setValue(Variant(v)); }
// Writes the same empty Variant that cellValue() gives for a null cell.
void Field::clear() { setValue(Variant()); }

}  // namespace db

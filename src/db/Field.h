#pragma once
// One column of an open query. Reads come from the query's current row (or from the row being
// edited); writes go into the row being edited or inserted and need the query in that state.
// A Field object belongs to its query and survives closing and reopening as long as the result has
// a column of that name; while the query is closed, reading it throws db::Error.

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Variant.h"

#include <cstdint>
#include <string>

namespace db {

class Query;

class Field {
public:
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& name() const { return name_; }
  FieldType type() const { return type_; }
  int index() const { return index_; }  // position in the open query, -1 when not part of it
  Query& query() const { return query_; }
  bool isBlob() const { return type_ == FieldType::Memo || type_ == FieldType::Blob; }

  // The current value: the row being edited while editing or inserting, otherwise the current
  // row. Null when the query has no current row.
  Variant value() const;
  bool isNull() const;
  std::string asString() const;  // Null reads as ""; dates in the short date format
  double asFloat() const;        // Null reads as 0; text must hold a number
  int64_t asInteger() const;
  DateTime asDateTime() const;
  bool asBoolean() const;

  // The value as the database last delivered it (before the cached changes of this row), Null
  // for a row inserted in the cache. newValue() is value().
  Variant oldValue() const;
  Variant newValue() const { return value(); }

  // Writes need edit or insert state. Values are converted to the field's type; an empty text
  // stores Null (the host database keeps no empty texts). A failed conversion throws db::Error
  // and leaves the field unchanged.
  void setValue(const Variant& v);
  void setAsString(const std::string& v);
  void setAsFloat(double v);
  void setAsInteger(int64_t v);
  void setAsDateTime(DateTime v);
  void clear();  // Null

  // Large-object fields (memo, binary): set when the value is written while editing, cleared
  // when the row is posted or cancelled and when the current row changes.
  bool modified() const { return modified_; }
  void setModified(bool m) { modified_ = m; }

private:
  friend class Query;
  Field(Query& query, std::string name, FieldType type, int index)
      : query_(query), name_(std::move(name)), type_(type), index_(index) {}

  Query& query_;
  std::string name_;
  FieldType type_;
  int index_;
  bool modified_ = false;
};

}  // namespace db

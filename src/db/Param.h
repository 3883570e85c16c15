#pragma once
// A named parameter of a query's statement (":name" in the SQL text). A parameter has no value
// until one is set; opening or executing with a parameter still unset is an error.

#include "db/DateTime.h"
#include "db/Variant.h"

#include <cstdint>
#include <string>

namespace db {

class Param {
public:
  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const Variant& value() const { return value_; }
  bool isBound() const { return bound_; }
  bool isNull() const { return value_.isNull(); }

  void setValue(Variant v) {
    value_ = std::move(v);
    bound_ = true;
  }
  void setAsString(std::string v) { setValue(Variant(std::move(v))); }
  void setAsFloat(double v) { setValue(Variant(v)); }
  void setAsInteger(int64_t v) { setValue(Variant(v)); }
  void setAsDateTime(DateTime v) { setValue(Variant(v)); }
  void clear() { setValue(Variant()); }  // Null, counts as set
  void unbind() {
    value_ = Variant();
    bound_ = false;
  }

  std::string asString() const { return value_.toString(); }
  double asFloat() const { return value_.toDouble(); }
  int64_t asInteger() const { return value_.toInt(); }
  DateTime asDateTime() const { return value_.toDateTime(); }

private:
  std::string name_;
  Variant value_;
  bool bound_ = false;
};

}  // namespace db

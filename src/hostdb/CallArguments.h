#pragma once
// The argument values of one call of a host procedure or function, after the stand-in has matched
// the caller's positional and named ("p => value") arguments to the routine's declared parameters.

#include "db/Variant.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hostdb {

class CallArguments {
public:
  CallArguments() = default;
  // `names` are the parameter names in declared order (upper case); `values` the same length.
  CallArguments(std::string routine, std::vector<std::string> names,
                std::vector<db::Variant> values);

  // The routine's full name as registered, upper case ("KOVRA.PKG_KOVRA.SET_EMPRESA").
  const std::string& routine() const { return routine_; }

  // Number of values: the declared parameters, or for a routine registered without a parameter
  // list, the arguments the caller passed (positional ones first, then named ones).
  std::size_t size() const { return values_.size(); }

  // The value at a position (0-based); Null when the caller passed nothing there.
  const db::Variant& operator[](std::size_t index) const;
  // The value of a parameter by name, without regard to case; Null when not passed.
  const db::Variant& get(std::string_view name) const;
  // Whether the parameter exists and the caller passed a value for it (a Null value counts).
  bool passed(std::string_view name) const;
  bool passed(std::size_t index) const;

  // Parameter names in order (empty names for positional arguments of routines without a list).
  const std::vector<std::string>& names() const { return names_; }

  // Used by the engine while matching arguments.
  void markPassed(std::size_t index);

private:
  std::string routine_;
  std::vector<std::string> names_;
  std::vector<db::Variant> values_;
  std::vector<bool> passed_;
};

}  // namespace hostdb

/*
 * Keeps names, values and passed flags of one call in parallel vectors, so one index serves all
 * three; a lookup that finds nothing answers with a reference to one shared Null.
 */
#include "hostdb/CallArguments.h"

#include "db/AsciiText.h"

#include <cctype>

namespace hostdb {

namespace {

const db::Variant& nullValue() {
  static const db::Variant null;
  return null;
}

}  // namespace

CallArguments::CallArguments(std::string routine, std::vector<std::string> names,
                             std::vector<db::Variant> values)
    : routine_(std::move(routine)),
      names_(std::move(names)),
      values_(std::move(values)),
      passed_(values_.size(), false) {
  // Pads with empty names when a routine has no parameter list, and drops surplus ones, so an
  // index found in names_ is valid in values_ and passed_ too.
  names_.resize(values_.size());
}

const db::Variant& CallArguments::operator[](std::size_t index) const {
  return index < values_.size() ? values_[index] : nullValue();
}

const db::Variant& CallArguments::get(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (db::AsciiText::equalsIgnoringCase(names_[i], name)) return values_[i];
  return nullValue();
}

bool CallArguments::passed(std::string_view name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (db::AsciiText::equalsIgnoringCase(names_[i], name)) return passed_[i];
  return false;
}

bool CallArguments::passed(std::size_t index) const {
  return index < passed_.size() && passed_[index];
}

void CallArguments::markPassed(std::size_t index) {
  if (index < passed_.size()) passed_[index] = true;
}

}  // namespace hostdb

/*
 * Keeps host routines under their upper-case names, procedures and functions in separate maps, and
 * prepares the arguments for calling them. A routine is registered first, then looked up with
 * findProcedure or findFunction, and bind matches a call's positional and named values to its
 * parameters.
 */
#include "hostdb/ProcedureRegistry.h"

#include "db/AsciiText.h"
#include "db/Error.h"

#include <cctype>

namespace hostdb {

namespace {

// bind compares parameter names exactly with an upper-cased key, so the declared names must be
// stored in upper case.
std::vector<std::string> upperAll(std::vector<std::string> names) {
  for (auto& n : names) n = db::AsciiText::upper(n);
  return names;
}

}  // namespace

void ProcedureRegistry::addProcedure(std::string_view name, std::vector<std::string> params,
                                     ProcedureFn fn) {
  Routine r;
  r.name = db::AsciiText::upper(name);
  r.params = upperAll(std::move(params));
  r.procedure = std::move(fn);
  // Registering a name again replaces its entry. The map copies the key before the assignment
  // moves r away.
  procedures_[r.name] = std::move(r);
}

// Leaves params unset, which makes bind accept any number of arguments under any names.
void ProcedureRegistry::addOpenProcedure(std::string_view name, ProcedureFn fn) {
  Routine r;
  r.name = db::AsciiText::upper(name);
  r.procedure = std::move(fn);
  procedures_[r.name] = std::move(r);
}

void ProcedureRegistry::addFunction(std::string_view name, std::vector<std::string> params,
                                    FunctionFn fn, db::FieldType resultType) {
  Routine r;
  r.name = db::AsciiText::upper(name);
  r.params = upperAll(std::move(params));
  r.function = std::move(fn);
  r.resultType = resultType;
  functions_[r.name] = std::move(r);
}

// Drops both the procedure and the function of this name; an unknown name has no effect.
void ProcedureRegistry::remove(std::string_view name) {
  const std::string key = db::AsciiText::upper(name);
  procedures_.erase(key);
  functions_.erase(key);
}

// The pointer refers to the registry's own entry, so it must not be used after that name is
// removed. An unknown name gives nullptr.
const Routine* ProcedureRegistry::findProcedure(std::string_view name) const {
  auto it = procedures_.find(db::AsciiText::upper(name));
  return it == procedures_.end() ? nullptr : &it->second;
}

const Routine* ProcedureRegistry::findFunction(std::string_view name) const {
  auto it = functions_.find(db::AsciiText::upper(name));
  return it == functions_.end() ? nullptr : &it->second;
}

CallArguments ProcedureRegistry::bind(const Routine& routine, std::vector<db::Variant> positional,
                                      std::vector<std::pair<std::string, db::Variant>> named) {
  auto wrong = [&]() -> db::Error {
    return db::Error("PLS-00306: wrong number or types of arguments in call to '" + routine.name +
                     "'");
  };
  if (!routine.params) {
    // No declared list: positional values first, then the named ones under their names.
    std::vector<std::string> names(positional.size());
    // names had to be sized before this move, which takes the values out of positional. A call (1,
    // B => 2) ends with names "" and "B".
    std::vector<db::Variant> values = std::move(positional);
    for (auto& entry : named) {
      for (const auto& existing : names)
        if (!existing.empty() && existing == db::AsciiText::upper(entry.first)) throw wrong();
      names.push_back(db::AsciiText::upper(entry.first));
      values.push_back(std::move(entry.second));
    }
    CallArguments args(routine.name, std::move(names), std::move(values));
    for (std::size_t i = 0; i < args.size(); ++i) args.markPassed(i);
    return args;
  }
  const auto& params = *routine.params;
  if (positional.size() > params.size()) throw wrong();
  std::vector<db::Variant> values(params.size());
  std::vector<bool> given(params.size(), false);
  for (std::size_t i = 0; i < positional.size(); ++i) {
    values[i] = std::move(positional[i]);
    given[i] = true;
  }
  for (auto& entry : named) {
    const std::string key = db::AsciiText::upper(entry.first);
    std::size_t index = params.size();
    for (std::size_t i = 0; i < params.size(); ++i)
      if (params[i] == key) index = i;
    // Refuses an undeclared name, and a parameter that already has a value by position or by name.
    if (index == params.size() || given[index]) throw wrong();
    values[index] = std::move(entry.second);
    given[index] = true;
  }
  CallArguments args(routine.name, params, std::move(values));
  // Omitted parameters are not an error here: with A, B and C declared, (1, C => 3) leaves B
  // default-constructed and unmarked.
  for (std::size_t i = 0; i < given.size(); ++i)
    if (given[i]) args.markPassed(i);
  return args;
}

}  // namespace hostdb

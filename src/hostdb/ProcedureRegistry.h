#pragma once
// The host database's stored code, as the stand-in runs it: procedures called from anonymous
// blocks ("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;") and functions called in SQL
// expressions, with or without parentheses ("kovra.pkg_kovra.get_NO_INSERT",
// "KOVRA.SO_NUMERO(x)"). The host packages, the catalogue packages and the resources' own
// procedures are C++ functions registered here under their Oracle names.
//
// Names are compared without regard to case and written as in Oracle: "SCHEMA.PACKAGE.ROUTINE"
// or "SCHEMA.ROUTINE". A call must name the routine the same way (no synonyms).
//
// Errors: a routine reports a failure by throwing db::Error with an Oracle-like message
// ("ORA-20001: ..."); the block that called it is then undone and the caller sees the message.
// Throwing anything else is turned into "ORA-06510: PL/SQL: unhandled user-defined exception".

#include "db/Connection.h"
#include "db/Variant.h"
#include "hostdb/CallArguments.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostdb {

class HostSession;

// A procedure gets the calling session (its user, its package state, and statements that run in
// the caller's transaction) and its arguments.
using ProcedureFn = std::function<void(HostSession& session, const CallArguments& args)>;
// A function returns one value.
using FunctionFn = std::function<db::Variant(HostSession& session, const CallArguments& args)>;

struct Routine {
  std::string name;  // upper case
  // Declared parameter names in order (upper case). std::nullopt: the routine takes whatever the
  // caller passes (positional and named), e.g. a test's stand-in for a resource's procedure.
  std::optional<std::vector<std::string>> params;
  ProcedureFn procedure;                              // set for procedures
  FunctionFn function;                                // set for functions
  db::FieldType resultType = db::FieldType::Unknown;  // functions: the type of the column they give
};

class ProcedureRegistry {
public:
  // Registers (or replaces) a procedure. `params` are the declared parameter names in order; a
  // call may pass them by position, by name ("p_what => 'x'") or leave trailing ones out (Null).
  void addProcedure(std::string_view name, std::vector<std::string> params, ProcedureFn fn);
  // Registers a procedure that accepts any arguments (no declared list).
  void addOpenProcedure(std::string_view name, ProcedureFn fn);
  // Registers (or replaces) a function; `resultType` types the column of an expression that is a
  // call of it (String, Float, DateTime ...).
  void addFunction(std::string_view name, std::vector<std::string> params, FunctionFn fn,
                   db::FieldType resultType = db::FieldType::Unknown);

  void remove(std::string_view name);

  const Routine* findProcedure(std::string_view name) const;
  const Routine* findFunction(std::string_view name) const;

  // Matches positional and named arguments to the routine's parameters. Throws db::Error
  // "PLS-00306: wrong number or types of arguments in call to 'NAME'" when they do not fit.
  static CallArguments bind(const Routine& routine, std::vector<db::Variant> positional,
                            std::vector<std::pair<std::string, db::Variant>> named);

private:
  std::map<std::string, Routine, std::less<>> procedures_;
  std::map<std::string, Routine, std::less<>> functions_;
};

}  // namespace hostdb

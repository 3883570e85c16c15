#pragma once
// A routine of the host database replaced for one test, on either backend, so that a case that
// needs a routine to fail, to be missing or to tell how it was called runs on both: on the
// stand-in a C++ routine in its registry, on the server a PL/pgSQL procedure of the same name and
// parameters, written as the owner of the host's objects and run as that owner (the test's
// database is its own copy).
//
//   RoutineDouble resolve(*backend, "KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS_RESOLVE");
//   resolve.record({"3", "ORA-20001: Pedido 3 sem condição de pagamento"});
//   ... resolve.calls() == {{"4"}, {"3"}, {"1"}}

#include "pgdb/HostBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace consoletest {

class RoutineDouble {
public:
  // When a call's first argument reads `argument`, it fails with `message` (an "ORA-nnnnn: ...").
  struct Failure {
    std::string argument;
    std::string message;
  };

  // One recorded call: the routine as the library calls it, and its arguments as texts (numbers
  // in their shortest form).
  struct Call {
    std::string routine;
    std::vector<std::string> arguments;
    bool operator==(const Call&) const = default;
  };

  // `routine` as the library calls it: "SCHEMA.PACKAGE.ROUTINE" or "SCHEMA.ROUTINE". With
  // `sharing`, the two doubles keep one log of their calls, in the order they came.
  RoutineDouble(pgdbtest::HostBackend& backend, std::string routine,
                const RoutineDouble* sharing = nullptr);

  // Records each call's arguments; a call matching `failure` fails after being recorded; one that
  // does not then runs `then` (a statement both backends read alike, with :id standing for the
  // first argument), as the routine's own work.
  void record(std::optional<Failure> failure = std::nullopt, const std::string& then = {});
  // Every call fails with `message`.
  void fail(const std::string& message);
  // The routine is gone.
  void remove();

  // The arguments of this routine's calls, in order.
  std::vector<std::vector<std::string>> calls() const;
  // The calls of this double and of those sharing its log (on the server, of every double of the
  // test's database), in order.
  std::vector<Call> log() const;

private:
  // The server's procedure replaced by one with the body `body` (PL/pgSQL; its parameters are
  // named as the original's, and `$args` stands for all of them as a text array).
  void replaceOnServer(const std::string& body);

  pgdbtest::HostBackend& backend_;
  std::string routine_;
  bool recordedOnServer_ = false;
  std::shared_ptr<std::vector<Call>> standInLog_;
};

}  // namespace consoletest

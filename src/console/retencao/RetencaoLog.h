#pragma once
// Log retention per API: entries older than the API's number of days
// (KOVRA_MAT.INTEGRACAO_API_RETENCAO) are removed with their items, except the failures still
// waiting to be resolved and the entries with an item still in error, which stay however old.
// An API without a setting keeps its whole log. A database job runs the removal once a day at
// 02:00; it is the one job of the queue whose block names INTEGRACAO_API_RETENCAO.

#include "db/Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct RetencaoApi {
  int64_t api = 0;
  std::string nome;
  std::optional<int> dias;  // empty: everything is kept
};

class RetencaoLog {
public:
  // The APIs the user administers, with their settings.
  static std::vector<RetencaoApi> ler(db::Connection& connection);
  // Sets (or, with no days, removes) an API's setting. Refused (console::Recusa) for fewer than
  // one day and for an API the user does not administer.
  static void definir(db::Connection& connection, int64_t api, std::optional<int> dias);
  // The block the job runs: the removal, then COMMIT.
  static std::string bloco();
  // Runs the removal now in the caller's session; returns the number of entries removed.
  static int64_t limpar(db::Connection& connection);
  // Makes sure the daily job exists; returns its number.
  static int64_t agendar(db::Connection& connection);
};

}  // namespace console

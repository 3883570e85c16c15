#pragma once
// Log retention per API: entries older than the API's number of days
// (KOVRA_MAT.INTEGRACAO_API_RETENCAO, 1 to 3650) are removed with their items, except what must
// stay however old: an entry never sent (situation "Offline"), a failure still waiting to be
// resolved, an entry with an item still in error, and an entry that a kept entry names as the one
// that resolved it (ID_RESOLVE_INTEGRACAO). An API without a setting keeps its whole log. Every
// run writes one line per API with a setting into KOVRA_MAT.INTEGRACAO_API_RETENCAO_HISTORICO
// (who, when, the days, how many entries went). A database job runs the removal for every API
// once a day at 02:00; it is the one job of the queue whose block names INTEGRACAO_API_RETENCAO.
// Setting, scheduling and running it by hand are for the API's administrators only.

#include "db/Connection.h"
#include "db/DateTime.h"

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

// How many entries of an API a run removes (or would remove now).
struct RemocaoApi {
  int64_t api = 0;
  std::string nome;
  int dias = 0;
  int64_t entradas = 0;
};

// One line of the retention's history.
struct ExecucaoRetencao {
  int64_t api = 0;
  db::DateTime data;
  std::string usuario;
  int dias = 0;
  int64_t removidas = 0;
  std::string origem;  // "JOB" (the daily job) or "MANUAL" (the window, ic-host)
};

class RetencaoLog {
public:
  static constexpr int kDiasMinimo = 1;
  static constexpr int kDiasMaximo = 3650;
  static constexpr const char* kForaDoIntervalo = "A retenção deve ser de 1 a 3650 dias.";
  static constexpr const char* kManterTudo = "Manter tudo";

  // The APIs the user administers, with their settings.
  static std::vector<RetencaoApi> ler(db::Connection& connection);
  // Sets (or, with no days, removes) an API's setting. Refused (console::Recusa) outside 1 to
  // 3650 days and for an API the user does not administer.
  static void definir(db::Connection& connection, int64_t api, std::optional<int> dias);
  // What a run now would remove from each API the user administers that has a setting.
  // Refused when the user administers no API.
  static std::vector<RemocaoApi> previa(db::Connection& connection);
  // The block the job runs: the history lines of every API with a setting, the removal, COMMIT.
  static std::string bloco();
  // Runs the removal now, in one transaction, over the APIs the user administers, with their
  // history lines; returns the number of entries removed. Refused when the user administers no
  // API.
  static int64_t limpar(db::Connection& connection);
  // Makes sure the daily job exists and runs the current block; returns its number. Refused when
  // the user administers no API.
  static int64_t agendar(db::Connection& connection);
  // The history of the APIs the user administers, newest first.
  static std::vector<ExecucaoRetencao> historico(db::Connection& connection);
};

}  // namespace console

#pragma once
// The health of the integration resources the user may see, read from their log, their pause
// and their job:
//
//   last success        the newest entry "Executada" or "Resolvido"
//   last failure        the newest entry "Falha na Execução" or marked to be resolved
//   consecutive         the failures newer than the last success
//   oldest pending      the oldest failure not yet resolved (RESOLVE_INTEGRACAO 1, no resolve)
//
// and a mark by these rules, the first that applies:
//
//   red     a failure pending for more than kHorasVermelho hours, kFalhasVermelho or more
//           failures in a row, or a job stopped (broken) without a pause
//   yellow  a failure pending (younger), a failure since the last success, or a pause
//   green   everything else, a resource without any log entry among them

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct SaudeRecurso {
  enum class Marca { Verde, Amarela, Vermelha };

  int64_t recurso = 0;
  std::string nomeRecurso;
  std::string nomeApi;
  std::optional<db::DateTime> ultimoSucesso;
  std::optional<db::DateTime> ultimaFalha;
  int falhasSeguidas = 0;
  int pendentes = 0;
  std::optional<db::DateTime> pendenteMaisAntiga;
  bool jobParado = false;  // the job is broken in the queue
  bool pausado = false;    // a user paused it (INTEGRACAO_RECURSO_PAUSA)
  Marca marca = Marca::Verde;
  std::string motivo;  // why the mark has its colour, in words for the window
  std::string
      idadePendencia;  // how long the oldest pending failure has waited ("26 h"); empty when none

  // Hours the oldest pending failure has waited at `agora`.
  double horasPendente(db::DateTime agora) const;
};

class SaudeRecursos {
public:
  static constexpr double kHorasVermelho = 24;
  static constexpr int kFalhasVermelho = 3;

  // Every resource the session's user may see (or only `recurso`), in the console's order; the
  // ages are measured at the server's clock.
  static std::vector<SaudeRecurso> ler(db::Connection& connection,
                                       std::optional<int64_t> recurso = std::nullopt);
  // Applies the rules to the figures of `s` at `agora` (sets marca and motivo).
  static void classificar(SaudeRecurso& s, db::DateTime agora);

  // The pieces of ler for a caller that has the resources' names and jobs already (the console's
  // list): the server's clock and the log's figures of one
  // resource (last success and failure, failures in a row, pending ones), read by its index.
  static db::DateTime agora(db::Connection& connection);
  static void lerFiguras(db::Connection& connection, SaudeRecurso& s);

  static const char* nomeMarca(SaudeRecurso::Marca marca);  // "verde", "amarela", "vermelha"
};

}  // namespace console

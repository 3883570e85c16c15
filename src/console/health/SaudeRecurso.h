#pragma once
// The health of the integration resources the user may see, read from their log, their pause
// and their job:
//
//   last success        the newest entry "Executada" or "Resolvido"
//   last failure        the newest entry "Falha na Execução" or marked to be resolved
//   consecutive         the failures newer than the last success
//   oldest pending      the oldest failure not yet resolved (RESOLVE_INTEGRACAO 1, no resolve)
//   items in error      items of the log still marked (INTEGRACAO_LOG_ITEM.RESOLVE_INTEGRACAO 1),
//                       for a resource that writes items; aged by their entry
//   offline             entries recorded "Offline" (never sent) that no later entry resolved
//   job late            the job's next run (NEXT_DATE) passed more than kAtrasoVezes intervals
//                       ago, at least kAtrasoMinimoMinutos, the job not broken and nothing
//                       logged since: a job the queue silently stopped running
//
// and a mark by these rules, the first that applies:
//
//   red     a failure pending, an item in error or an offline entry waiting kHorasVermelho
//           hours or more, kFalhasVermelho or more failures in a row, a job stopped (broken)
//           without a pause, or a job late
//   yellow  a failure pending, an item in error or an offline entry (younger), a failure since
//           the last success, or a pause
//   green   everything else, a resource without any log entry among them
//
// Every age is one Idade (whole minutes at the server's clock): its text and the threshold
// compared come from the same number.

#include "console/health/Idade.h"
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
  int itensComErro = 0;
  std::optional<db::DateTime> itemComErroMaisAntigo;  // the creation of its entry
  int offline = 0;
  std::optional<db::DateTime> offlineMaisAntigo;
  std::optional<db::DateTime> ultimoRegistro;   // the newest entry, whatever its situation
  bool jobParado = false;                       // the job is broken in the queue
  std::optional<db::DateTime> proximaExecucao;  // the job's NEXT_DATE; none without a job
  double frequencia = 0;                        // minutes between the job's runs
  bool gravaItens = false;                      // the resource writes log items
  bool pausado = false;                         // a user paused it (INTEGRACAO_RECURSO_PAUSA)
  Marca marca = Marca::Verde;
  std::string motivo;  // why the mark has its colour, in words for the window
  std::string
      idadePendencia;  // how long the oldest pending failure has waited ("26 h"); empty when none
};

class SaudeRecursos {
public:
  static constexpr int kHorasVermelho = 24;
  static constexpr int kFalhasVermelho = 3;
  static constexpr int kAtrasoVezes = 3;
  static constexpr int kAtrasoMinimoMinutos = 15;

  // Every resource the session's user may see (or only `recurso`), in the console's order; the
  // ages are measured at the server's clock.
  static std::vector<SaudeRecurso> ler(db::Connection& connection,
                                       std::optional<int64_t> recurso = std::nullopt);
  // Applies the rules to the figures of `s` at `agora` (sets marca and motivo).
  static void classificar(SaudeRecurso& s, db::DateTime agora);
  // How late the job of `s` is at `agora`, when it is late by more than `vezes` of its intervals
  // (the panel's rule with kAtrasoVezes; an alert may ask for another count).
  static std::optional<Idade> atrasoDoJob(const SaudeRecurso& s, db::DateTime agora,
                                          int vezes = kAtrasoVezes);

  // The pieces of ler for a caller that has the resources' names and jobs already (the console's
  // list): the server's clock and the log's figures of one resource (last success and failure,
  // failures in a row, pending ones, items in error when s.gravaItens, offline entries, the
  // newest entry), read by its indexes.
  static db::DateTime agora(db::Connection& connection);
  static void lerFiguras(db::Connection& connection, SaudeRecurso& s);

  static const char* nomeMarca(SaudeRecurso::Marca marca);  // "verde", "amarela", "vermelha"
};

}  // namespace console

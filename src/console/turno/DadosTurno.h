#pragma once
// What the shift report says, read from the catalogue, the log, the pauses and the history for
// one period (PeriodoTurno) and the resources the session's user sees (the APIs he belongs to):
//
//   execucoes        per API and resource: the entries of the period by outcome, the first and
//                    the last, and how often the resource is scheduled to run
//   pendentes        the period's failures still waiting to be resolved now, oldest first, with
//                    their message (at most kMaximoPendentes; the rest counted)
//   offline          per resource, the entries recorded "Offline" up to the period's end that
//                    still wait to be sent, and how many of them the period recorded
//   pausados         the resources paused now: who, since when, until when, why
//   acoes            who did what in the console during the period, in order
//   alertas          the alerts opened or closed in the period, when the database keeps alerts
//
// Failures, the backlog and pauses are as they stand when the report is printed: a report of a
// past shift says what is still open of it.

#include "console/pausa/PausaRecurso.h"
#include "console/turno/AlertasTurno.h"
#include "console/turno/PeriodoTurno.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct ExecucaoRecurso {
  int64_t recurso = 0;
  std::string api;
  std::string nome;
  std::string metodo;     // METODO: "T" scheduled, "D" on demand
  double frequencia = 0;  // minutes between runs of a scheduled resource
  int registros = 0;
  int sucessos = 0;  // "Executada" or "Resolvido"
  int falhas = 0;    // logged as failed or marked to be resolved
  int offline = 0;
  std::optional<db::DateTime> primeiro;
  std::optional<db::DateTime> ultimo;
};

struct FalhaPendente {
  int64_t id = 0;
  int64_t recurso = 0;
  std::string api;
  std::string nomeRecurso;
  std::optional<db::DateTime> quando;
  std::string identificador;
  std::string chave;
  std::string mensagem;
};

struct OfflineRecurso {
  int64_t recurso = 0;
  std::string api;
  std::string nome;
  int aguardando = 0;
  int doPeriodo = 0;
  std::optional<db::DateTime> maisAntigo;
};

struct RecursoPausado {
  std::string api;
  std::string nome;
  Pausa pausa;
};

struct AcaoConsole {
  std::optional<db::DateTime> quando;
  std::string usuario;
  int64_t recurso = 0;
  std::string nomeRecurso;  // empty for a resource deleted since
  std::string acao;         // as ACAO holds it
  std::string detalhe;
};

struct DadosTurno {
  static constexpr int kMaximoPendentes = 200;

  explicit DadosTurno(const PeriodoTurno& p) : periodo(p) {}

  PeriodoTurno periodo;
  std::vector<ExecucaoRecurso> execucoes;
  std::vector<FalhaPendente> pendentes;
  int pendentesNaoListadas = 0;  // beyond kMaximoPendentes
  int pendentesAnteriores = 0;   // failures from before the period, still pending
  std::optional<db::DateTime> pendenteAnteriorMaisAntiga;
  std::vector<OfflineRecurso> offline;
  std::vector<RecursoPausado> pausados;
  std::vector<AcaoConsole> acoes;
  std::optional<AlertasTurno> alertas;  // none: the database keeps no alerts

  // Everything above for `periodo`, as the session's user sees it.
  static DadosTurno ler(db::Connection& connection, const PeriodoTurno& periodo);
};

}  // namespace console

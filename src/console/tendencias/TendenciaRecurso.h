#pragma once
// How a resource's exchanges went over its last production days, for the console's chart and
// `ic-host trends`: per production day (which starts at a set time of the day, 06:00 by default,
// and takes its date from that start) the entries logged as succeeded ("Executada",
// "Resolvido"), failed ("Falha na Execução") and "Offline", and the failures pending at the end
// of the day.
//
// A failure is pending from its entry's creation until it is resolved: a failure pending now
// (RESOLVE_INTEGRACAO 1, no resolve) counts on every day from its own; a resolved one counts until
// the day of the "Resolvido" entry that resolved it (its ID_RESOLVE_INTEGRACAO). All the figures
// come from one statement, grouped per day, over the log's indexes (resource with creation time,
// resource with situation, resource with the resolve mark, the resolving entry), on every backend.

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace console {

struct DiaTendencia {
  db::DateTime inicio;  // when the production day starts; its date names the day
  int sucesso = 0;
  int falha = 0;
  int offline = 0;
  int pendentesNoFim = 0;  // failures still pending when the day ended (or now, for today)
};

class TendenciaRecurso {
public:
  static constexpr int kDiasPadrao = 30;

  // When the production day holding `agora` starts, for days starting `inicioMinutos` after
  // midnight.
  static db::DateTime inicioDoDia(db::DateTime agora, int inicioMinutos);

  // The last `dias` production days of `recurso` up to the one holding the server's clock, oldest
  // first, every day present (a day without entries has zeros).
  static std::vector<DiaTendencia> ler(db::Connection& connection, int64_t recurso, int dias,
                                       int inicioMinutos);
  // The same up to the day holding `agora`.
  static std::vector<DiaTendencia> ler(db::Connection& connection, int64_t recurso, int dias,
                                       int inicioMinutos, db::DateTime agora);

  // The statement (:recurso, :inicio, :fim) for days starting `inicioMinutos` after midnight,
  // each of its three parts grouped: per production day (the midnight of its date), and for the
  // failures resolved within the chart per day logged and day resolved (FIM), the counts and
  // the failures.
  static std::string sql(int inicioMinutos);
};

}  // namespace console

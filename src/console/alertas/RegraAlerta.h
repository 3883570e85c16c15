#pragma once
// The alert rules an API's administrators keep in KOVRA_MAT.INTEGRACAO_ALERTA_REGRA (and their
// recipients in INTEGRACAO_ALERTA_DESTINO), and whether one holds for a resource. A rule reads
// the figures the health panel reads (SaudeRecursos) with a threshold of its own, so an alert and
// the panel never disagree about what a failure, a pending one or a late job is.

#include "console/health/SaudeRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct DestinoAlerta {
  enum class Canal { Email, Webhook };
  Canal canal = Canal::Email;
  std::string endereco;  // a mail address or a webhook's URL
};

struct RegraAlerta {
  enum class Tipo { FalhasSeguidas, Pendencia, Atraso, Offline, JobParado, Pausa };

  int64_t id = 0;  // 0 for a rule not yet saved
  int64_t api = 0;
  std::optional<int64_t> recurso;  // none: every resource of the API
  Tipo tipo = Tipo::FalhasSeguidas;
  std::optional<int64_t> limite;   // failures in a row, intervals late, Offline entries
  std::optional<int64_t> minutos;  // the age of a pending failure or of the oldest Offline entry
  std::vector<DestinoAlerta> destinos;
};

class RegrasAlerta {
public:
  // How near the end of a pause must be for the rule on pauses to hold.
  static constexpr int kMinutosAntesDoFimDaPausa = 30;

  // Whether the database has the alert tables (one made before them has none).
  static bool disponivel(db::Connection& connection);
  // Every rule with its recipients, by id.
  static std::vector<RegraAlerta> ler(db::Connection& connection);
  // Saves `regra` (a new one when its id is 0) with its recipients, in one transaction; returns
  // its id. Refused (console::Recusa) for a user who is not an administrator of its API, for a
  // resource not of that API, a threshold missing or below 1, no recipient or an address of the
  // wrong form.
  static int64_t salvar(db::Connection& connection, const RegraAlerta& regra);
  // Deletes a rule and its recipients; refused as salvar. Its incidents stay in the record.
  static void excluir(db::Connection& connection, int64_t regra);

  // Why `regra` holds for the resource of `saude` at `agora` (its pause, when paused, in
  // `pausa`), in words for the message; nothing when it does not hold.
  static std::optional<std::string> motivo(const RegraAlerta& regra, const SaudeRecurso& saude,
                                           const std::optional<Pausa>& pausa, db::DateTime agora);

  static const char* nomeTipo(RegraAlerta::Tipo tipo);  // "FALHAS_SEGUIDAS", ...
  static std::optional<RegraAlerta::Tipo> tipoDe(const std::string& nome);
  static const char* nomeCanal(DestinoAlerta::Canal canal);  // "EMAIL", "WEBHOOK"
  // "3 ou mais falhas seguidas", in words for the window and the list of incidents.
  static std::string descricao(const RegraAlerta& regra);
};

}  // namespace console

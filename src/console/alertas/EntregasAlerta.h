#pragma once
// The messages of the alert incidents (KOVRA_MAT.INTEGRACAO_ALERTA_ENTREGA), delivered at least
// once. Each carries a stable id (CHAVE) made when it is queued, so every attempt and every repeat
// says the same and a receiver can drop what it already has. A message is marked ENVIANDO, and
// committed, before it is handed to its peer and ENVIADA after: a watcher killed in between finds
// it ENVIANDO and sends that one again, and nothing else twice. A peer that is down is tried again
// every kMinutosEntreTentativas minutes; a message still not taken kHorasTentando hours after it
// was queued is given up on (NAO_ENTREGUE), which the incident then shows.

#include "console/alertas/RegraAlerta.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace console {

// One message as its sender needs it: where, which, and what happened.
struct EntregaAlerta {
  int64_t id = 0;
  int64_t incidente = 0;
  std::string evento;  // "ABERTURA" or "FECHAMENTO"
  DestinoAlerta destino;
  std::string chave;  // the stable id
  int tentativas = 0;
  // The incident.
  int64_t regra = 0;
  std::string tipoRegra;  // RegrasAlerta::nomeTipo
  int64_t recurso = 0;
  std::string nomeRecurso;
  std::string motivo;
  db::DateTime abertura;
  std::optional<db::DateTime> fechamento;
};

class EntregasAlerta {
public:
  enum class Evento { Abertura, Fechamento };
  static constexpr int kMinutosEntreTentativas = 5;
  static constexpr int kHorasTentando = 24;

  // Queues the message of `evento` of `incidente` to each of `destinos`, due at `agora`, in the
  // caller's transaction.
  static void enfileirar(db::Connection& connection, int64_t incidente, Evento evento,
                         const std::vector<DestinoAlerta>& destinos, db::DateTime agora);
  // The messages due at `agora`: those a stopped watcher left ENVIANDO, and those PENDENTE whose
  // next attempt has come, in the order they were queued.
  static std::vector<EntregaAlerta> devidas(db::Connection& connection, db::DateTime agora);
  // Each commits at once, so the record outlives the process.
  static void enviando(db::Connection& connection, int64_t entrega);
  static void enviada(db::Connection& connection, int64_t entrega, db::DateTime agora);
  // The attempt failed with `erro` (a text without secrets): another in kMinutosEntreTentativas
  // minutes, or NAO_ENTREGUE once kHorasTentando hours have passed since it was queued.
  static void falhou(db::Connection& connection, int64_t entrega, db::DateTime agora,
                     const std::string& erro);

  struct Registro {
    int64_t incidente = 0;
    std::string evento;
    std::string canal;
    std::string endereco;
    std::string chave;
    std::string estado;
    int tentativas = 0;
    std::optional<db::DateTime> envio;
    std::string erro;
  };
  // What was sent, or tried, for each incident: by incident, then in the order queued.
  static std::vector<Registro> registros(db::Connection& connection);
};

}  // namespace console

#pragma once
// Fixture of the alert tests: the log search's fixture (demo catalogue, an empty log, fixed
// clocks) with a peer that takes, refuses or dies after taking the watcher's messages, and
// helpers to write rules and run rounds.

#include "LogSearchFixture.h"

#include "console/alertas/EntregadorAlerta.h"
#include "console/alertas/IncidentesAlerta.h"
#include "console/alertas/RegraAlerta.h"
#include "console/alertas/VigiaAlertas.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace alertastest {

using namespace logsearchtest;
using console::DestinoAlerta;
using console::RegraAlerta;

// A peer in the process: keeps what it took; down, it refuses; `morrerDepoisDe` makes the
// watcher die (an exception that is not a refusal) right after the peer took that many more.
class PeerGravador : public console::EntregadorAlerta {
public:
  void entregar(const console::EntregaAlerta& e) override {
    if (fora) throw console::FalhaDeEntrega("conexão recusada");
    recebidas.push_back(e);
    if (morrerDepoisDe && --*morrerDepoisDe == 0) {
      morrerDepoisDe.reset();
      throw std::runtime_error("o vigia morreu");
    }
  }
  std::vector<console::EntregaAlerta> recebidas;
  bool fora = false;
  std::optional<int> morrerDepoisDe;
};

inline const db::DateTime kAgora = at(2024, 5, 15, 10, 30);
inline db::DateTime depois(db::DateTime t, double minutos) {
  return db::DateTime(t.days() + minutos / 1440.0);
}

class AlertasTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(kAgora);
  }
  void relogio(db::DateTime t) {
    db::DateTime::setFixedNow(t);
    backend->setFixedNow(t);
  }
  static std::vector<DestinoAlerta> destinos() {
    return {{DestinoAlerta::Canal::Email, "turno@frigorifico.example"},
            {DestinoAlerta::Canal::Webhook, "http://127.0.0.1:9/alertas"}};
  }
  int64_t regra(RegraAlerta r) {
    if (r.destinos.empty()) r.destinos = destinos();
    return console::RegrasAlerta::salvar(*session, r);
  }
  console::VigiaAlertas::Rodada rodada() { return console::VigiaAlertas::rodada(*session, peer); }
  std::vector<std::string> estados() {
    std::vector<std::string> lista;
    for (const auto& r : console::EntregasAlerta::registros(*session)) lista.push_back(r.estado);
    return lista;
  }

  PeerGravador peer;
};

}  // namespace alertastest

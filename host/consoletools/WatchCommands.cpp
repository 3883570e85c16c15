// The alert watcher and its record: watch runs the rounds until stopped, alerts lists the
// incidents and what was sent for them.
#include "AlertSender.h"
#include "ConsoleCommand.h"
#include "ConsoleCommands.h"
#include "ExitCode.h"
#include "WatchSettings.h"

#include "console/alertas/EntregasAlerta.h"
#include "console/alertas/IncidentesAlerta.h"
#include "console/alertas/RegraAlerta.h"
#include "console/alertas/VigiaAlertas.h"
#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "db/Error.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <memory>
#include <ostream>
#include <thread>

namespace host {
namespace {

using Json = nlohmann::ordered_json;

std::atomic<bool> pedidoDeParada{false};

extern "C" void pararVigia(int) { pedidoDeParada.store(true); }

// SIGTERM (the service manager's stop) and SIGINT end the watcher after the message in flight,
// while it runs; the handlers it found are put back when it returns.
class Parada {
public:
  Parada() {
    pedidoDeParada.store(false);
    struct sigaction acao {};
    acao.sa_handler = pararVigia;
    sigemptyset(&acao.sa_mask);
    sigaction(SIGTERM, &acao, &termAntes_);
    sigaction(SIGINT, &acao, &intAntes_);
  }
  ~Parada() {
    sigaction(SIGTERM, &termAntes_, nullptr);
    sigaction(SIGINT, &intAntes_, nullptr);
  }
  Parada(const Parada&) = delete;
  Parada& operator=(const Parada&) = delete;

private:
  struct sigaction termAntes_ {};
  struct sigaction intAntes_ {};
};

void exigirTabelas(db::Connection& c) {
  if (!console::RegrasAlerta::disponivel(c))
    throw console::Recusa(
        "Este banco não tem as tabelas de alertas (KOVRA_MAT.INTEGRACAO_ALERTA_*): instale o "
        "script de alertas do banco e inicie de novo.");
}

}  // namespace

Command watchCommand() {
  struct Watch {
    std::string settings;
    double every = 60;
    bool once = false;
  };
  return consoleCommand(
      "watch", "watches the alert rules and delivers their messages until stopped", false,
      [](CLI::App& app, const ConsoleSession&) -> ConsoleBody {
        auto w = std::make_shared<Watch>();
        app.add_option("--settings", w->settings,
                       "the watcher's settings file: mail server and webhook secret, readable "
                       "only by its owner")
            ->type_name("FILE")
            ->required();
        app.add_option("--every", w->every, "seconds between rounds (60 by default)")
            ->type_name("SECONDS")
            ->check(CLI::Range(1.0, 86400.0));
        app.add_flag("--once", w->once, "one round, then exits");
        return [w](db::Connection& c, std::ostream& out, std::ostream& err) {
          AlertSender sender(WatchSettings::read(w->settings));
          exigirTabelas(c);
          const Parada parada;
          const auto parar = [] { return pedidoDeParada.load(); };
          while (!parar()) {
            try {
              const auto r = console::VigiaAlertas::rodada(c, sender, parar);
              if (r.abertos + r.fechados + r.enviadas + r.falhas > 0)
                out << console::dateText(db::DateTime::now()) << "\tabertos " << r.abertos
                    << "\tfechados " << r.fechados << "\tenviadas " << r.enviadas << "\tfalhas "
                    << r.falhas << std::endl;
            } catch (const db::Error& e) {
              // The database away for a while: the next round tries again.
              if (c.inTransaction()) c.rollback();
              err << "Rodada do vigia falhou: " << e.what() << std::endl;
            }
            if (w->once) break;
            const auto fim =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(long(w->every * 1000));
            while (!parar() && std::chrono::steady_clock::now() < fim)
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          return ExitCode::Done;
        };
      });
}

Command alertsCommand() {
  return consoleCommand(
      "alerts", "the alert incidents, open and closed, and the messages sent for them", true,
      [](CLI::App&, const ConsoleSession& s) -> ConsoleBody {
        return [&s](db::Connection& c, std::ostream& out, std::ostream&) {
          exigirTabelas(c);
          const auto incidentes = console::IncidentesAlerta::listar(c);
          std::map<int64_t, std::vector<console::EntregasAlerta::Registro>> envios;
          for (auto& r : console::EntregasAlerta::registros(c))
            envios[r.incidente].push_back(std::move(r));
          if (s.json) {
            Json j = Json::array();
            for (const auto& i : incidentes) {
              Json mensagens = Json::array();
              for (const auto& r : envios[i.id])
                mensagens.push_back({{"EVENTO", r.evento},
                                     {"CANAL", r.canal},
                                     {"ENDERECO", r.endereco},
                                     {"ID_ENTREGA", r.chave},
                                     {"ESTADO", r.estado},
                                     {"TENTATIVAS", r.tentativas},
                                     {"DATA_ENVIO", dateJson(r.envio)},
                                     {"ERRO", r.erro}});
              j.push_back({{"ID_INCIDENTE", i.id},
                           {"ID_REGRA", i.regra},
                           {"ID_INTEGRACAO_RECURSO", i.recurso},
                           {"RECURSO", i.nomeRecurso},
                           {"SITUACAO", console::IncidentesAlerta::situacao(i)},
                           {"ABERTURA", dateJson(i.abertura)},
                           {"FECHAMENTO", dateJson(i.fechamento)},
                           {"MOTIVO", i.motivo},
                           {"MENSAGENS", mensagens}});
            }
            printJson(out, j);
            return ExitCode::Done;
          }
          if (incidentes.empty()) out << "Nenhum incidente.\n";
          for (const auto& i : incidentes) {
            out << i.id << "\t" << console::IncidentesAlerta::situacao(i) << "\t" << i.recurso
                << " " << i.nomeRecurso << "\taberto " << orEmpty(i.abertura) << "\tfechado "
                << orEmpty(i.fechamento) << "\t" << i.motivo << "\n";
            for (const auto& r : envios[i.id])
              out << "\t" << r.evento << "\t" << r.canal << "\t" << r.endereco << "\t" << r.estado
                  << "\ttentativas " << r.tentativas << "\t" << orEmpty(r.envio)
                  << (r.erro.empty() ? "" : "\t" + r.erro) << "\n";
          }
          return ExitCode::Done;
        };
      });
}

int runWatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(watchCommand(), args, out, err);
}
int runAlertsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(alertsCommand(), args, out, err);
}

}  // namespace host

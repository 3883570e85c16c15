// The console's commands on one resource: health, pause, resume, history.
#include "ConsoleCommand.h"
#include "ConsoleCommands.h"
#include "ExitCode.h"

#include "console/common/Recusa.h"
#include "console/health/SaudeRecurso.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <ostream>

namespace host {

namespace {

using Json = nlohmann::ordered_json;

// A command on one resource, named by a required --resource N.
Command oneResourceCommand(const char* name, const char* description,
                           const std::function<int(db::Connection&, long long resource, bool json,
                                                   std::ostream& out)>& body) {
  return consoleCommand(
      name, description, true, [body](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto resource = std::make_shared<std::optional<long long>>();
        addResource(app, *resource, "the resource")->required();
        return [&s, resource, body](db::Connection& c, std::ostream& out, std::ostream&) {
          return body(c, **resource, s.json, out);
        };
      });
}

}  // namespace

Command healthCommand() {
  return consoleCommand(
      "health", "health of the resources (green, yellow, red)", true,
      [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto only = std::make_shared<std::optional<long long>>();
        addResource(app, *only, "only this resource");
        return [&s, only](db::Connection& c, std::ostream& out, std::ostream&) {
          const auto list = console::SaudeRecursos::ler(c, *only);
          if (*only && list.empty())
            throw console::Recusa("Recurso " + std::to_string(**only) + " não encontrado.");
          if (s.json) {
            Json j = Json::array();
            for (const auto& h : list)
              j.push_back({{"ID_INTEGRACAO_RECURSO", h.recurso},
                           {"RECURSO", h.nomeRecurso},
                           {"API", h.nomeApi},
                           {"MARCA", console::SaudeRecursos::nomeMarca(h.marca)},
                           {"MOTIVO", h.motivo},
                           {"ULTIMO_SUCESSO", dateJson(h.ultimoSucesso)},
                           {"ULTIMA_FALHA", dateJson(h.ultimaFalha)},
                           {"FALHAS_SEGUIDAS", h.falhasSeguidas},
                           {"PENDENTES", h.pendentes},
                           {"PENDENCIA_MAIS_ANTIGA", dateJson(h.pendenteMaisAntiga)},
                           {"IDADE_PENDENCIA", h.idadePendencia},
                           {"ITENS_COM_ERRO", h.itensComErro},
                           {"ITEM_COM_ERRO_MAIS_ANTIGO", dateJson(h.itemComErroMaisAntigo)},
                           {"OFFLINE", h.offline},
                           {"OFFLINE_MAIS_ANTIGO", dateJson(h.offlineMaisAntigo)},
                           {"PROXIMA_EXECUCAO", dateJson(h.proximaExecucao)},
                           {"JOB_PARADO", h.jobParado},
                           {"PAUSADO", h.pausado}});
            printJson(out, j);
            return ExitCode::Done;
          }
          for (const auto& h : list)
            out << h.recurso << "\t" << console::SaudeRecursos::nomeMarca(h.marca) << "\t"
                << h.nomeApi << "\t" << h.nomeRecurso << "\tsucesso " << orEmpty(h.ultimoSucesso)
                << "\tfalha " << orEmpty(h.ultimaFalha) << "\tseguidas " << h.falhasSeguidas
                << "\tpendentes " << h.pendentes << "\t" << h.motivo << "\n";
          return ExitCode::Done;
        };
      });
}

Command pauseCommand() {
  struct Pause {
    std::optional<long long> resource;
    std::string reason;
    std::string until;
  };
  return consoleCommand(
      "pause", "pauses a scheduled resource", true,
      [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto p = std::make_shared<Pause>();
        addResource(app, p->resource, "the resource")->required();
        app.add_option("--reason", p->reason, "why it is paused")->type_name("TEXT")->required();
        app.add_option("--until", p->until,
                       "when the database's job queue resumes it (\"dd/mm/yyyy hh:mm\")")
            ->type_name("WHEN");
        return [&s, p](db::Connection& c, std::ostream& out, std::ostream&) {
          const long long r = *p->resource;
          console::PausaRecurso::pausar(c, r, p->reason,
                                        console::PausaRecurso::fimDigitado(p->until));
          const auto pausa = console::PausaRecurso::ler(c, r);
          if (s.json)
            printJson(out, {{"ID_INTEGRACAO_RECURSO", r},
                            {"PAUSADO", true},
                            {"USUARIO", pausa->usuario},
                            {"DATA_PAUSA", dateJson(pausa->quando)},
                            {"MOTIVO", pausa->motivo},
                            {"DATA_FIM_PAUSA", dateJson(pausa->fim)}});
          else out << console::PausaRecurso::descricao(*pausa) << "\n";
          return ExitCode::Done;
        };
      });
}

Command resumeCommand() {
  return oneResourceCommand("resume", "resumes a paused resource",
                            [](db::Connection& c, long long r, bool json, std::ostream& out) {
                              console::PausaRecurso::retomar(c, r);
                              if (json)
                                printJson(out, {{"ID_INTEGRACAO_RECURSO", r}, {"PAUSADO", false}});
                              else out << "Recurso " << r << " retomado.\n";
                              return ExitCode::Done;
                            });
}

Command historyCommand() {
  return oneResourceCommand("history", "who did what to a resource",
                            [](db::Connection& c, long long r, bool json, std::ostream& out) {
                              requireResource(c, r);
                              const auto list = console::HistoricoRecurso::ler(c, r);
                              if (json) {
                                Json j = Json::array();
                                for (const auto& h : list)
                                  j.push_back({{"DATA_ACAO", dateJson(h.quando)},
                                               {"USUARIO", h.usuario},
                                               {"ACAO", h.acao},
                                               {"DETALHE", h.detalhe}});
                                printJson(out, j);
                                return ExitCode::Done;
                              }
                              for (const auto& h : list)
                                out << orEmpty(h.quando) << "\t" << h.usuario << "\t" << h.acao
                                    << "\t" << h.detalhe << "\n";
                              return ExitCode::Done;
                            });
}

}  // namespace host

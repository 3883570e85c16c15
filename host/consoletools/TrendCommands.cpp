// `ic-host trends`: a resource's exchanges per production day, as the console's chart shows them.
#include "ConsoleCommand.h"
#include "ConsoleCommands.h"
#include "ExitCode.h"

#include "console/tendencias/TendenciaRecurso.h"
#include "session/HostPaths.h"
#include "session/LibrarySettings.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <ostream>

namespace host {

namespace {

using Json = nlohmann::ordered_json;

std::string hora(int minutos) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "%02d:%02d", minutos / 60 % 100, minutos % 60);
  return texto;
}

}  // namespace

Command trendsCommand() {
  struct Trends {
    std::optional<long long> resource;
    int days = console::TendenciaRecurso::kDiasPadrao;
  };
  return consoleCommand(
      "trends", "a resource's exchanges per production day: succeeded, failed, Offline, pending",
      true, [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto t = std::make_shared<Trends>();
        addResource(app, t->resource, "the resource")->required();
        app.add_option("--days", t->days, "the last D production days (30 by default)")
            ->type_name("D")
            ->check(wholeNumber(1, 366));
        return [&s, t](db::Connection& c, std::ostream& out, std::ostream&) {
          // The same settings file as the library's: the day starts where the console's does.
          const int inicio = session::LibrarySettings::load(session::LibrarySettings::configPath(
                                                                session::hostExecutableDirectory()))
                                 .productionDayStartMinutes();
          requireResource(c, *t->resource);
          const auto dias = console::TendenciaRecurso::ler(c, *t->resource, t->days, inicio);
          if (s.json) {
            Json lista = Json::array();
            for (const auto& d : dias)
              lista.push_back({{"DATA", d.inicio.format("dd/mm/yyyy")},
                               {"SUCESSO", d.sucesso},
                               {"FALHA", d.falha},
                               {"OFFLINE", d.offline},
                               {"PENDENTES_NO_FIM", d.pendentesNoFim}});
            printJson(out, {{"ID_INTEGRACAO_RECURSO", *t->resource},
                            {"INICIO_DIA_PRODUCAO", hora(inicio)},
                            {"DIAS", lista}});
            return ExitCode::Done;
          }
          out << "Dia de produção a partir das " << hora(inicio) << "\n";
          for (const auto& d : dias)
            out << d.inicio.format("dd/mm/yyyy") << "\tsucesso " << d.sucesso << "\tfalha "
                << d.falha << "\toffline " << d.offline << "\tpendentes " << d.pendentesNoFim
                << "\n";
          return ExitCode::Done;
        };
      });
}

int runTrendsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(trendsCommand(), args, out, err);
}

}  // namespace host

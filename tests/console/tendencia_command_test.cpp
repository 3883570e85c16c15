// `ic-host trends` over a demo database folder prints the numbers the console's chart reads, per
// production day from the hour the library's settings give, in text and in JSON.

#include "ConsoleCommands.h"

#include "console/tendencias/TendenciaRecurso.h"
#include "db/DateTime.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "session/LibrarySettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int64_t kPedidos = 4;

TEST(TendenciaCommand, PrintsThePerDayFiguresOfTheChartFromTheSetHour) {
  QTemporaryDir folder;
  const std::string dir = folder.path().toStdString();
  auto host = hostdb::HostDatabase::create(dir);
  hostdb::DemoData::create(*host);
  const std::string ini = dir + "/integracao.ini";
  std::ofstream(ini) << "[Turnos]\nTurno1=05:00\n";
  const char* saved = std::getenv(session::LibrarySettings::kPathVariable);
  const std::string restore = saved ? saved : "";
  ::setenv(session::LibrarySettings::kPathVariable, ini.c_str(), 1);

  std::ostringstream json, text, err;
  const int jsonCode = host::runTrendsCommand(
      {dir, "--resource", std::to_string(kPedidos), "--days", "5", "--json"}, json, err);
  const int textCode = host::runTrendsCommand(
      {dir, "--resource", std::to_string(kPedidos), "--days", "5"}, text, err);
  if (saved) ::setenv(session::LibrarySettings::kPathVariable, restore.c_str(), 1);
  else ::unsetenv(session::LibrarySettings::kPathVariable);
  ASSERT_EQ(jsonCode, 0) << err.str();
  ASSERT_EQ(textCode, 0) << err.str();

  auto sessao = host->connect(hostdb::DemoData::kAdminUser);
  const auto dias = console::TendenciaRecurso::ler(*sessao, kPedidos, 5, 5 * 60);
  ASSERT_EQ(dias.size(), 5u);
  int registros = 0;
  std::ostringstream esperado;
  esperado << "Dia de produção a partir das 05:00\n";
  const nlohmann::json lido = nlohmann::json::parse(json.str());
  EXPECT_EQ(lido["INICIO_DIA_PRODUCAO"], "05:00");
  ASSERT_EQ(lido["DIAS"].size(), 5u);
  for (size_t i = 0; i < dias.size(); ++i) {
    const auto& d = dias[i];
    const auto& j = lido["DIAS"][i];
    EXPECT_EQ(d.inicio.format("hh:nn"), "05:00");
    EXPECT_EQ(j["DATA"], d.inicio.format("dd/mm/yyyy"));
    EXPECT_EQ(j["SUCESSO"], d.sucesso);
    EXPECT_EQ(j["FALHA"], d.falha);
    EXPECT_EQ(j["OFFLINE"], d.offline);
    EXPECT_EQ(j["PENDENTES_NO_FIM"], d.pendentesNoFim);
    registros += d.sucesso + d.falha + d.offline + d.pendentesNoFim;
    esperado << d.inicio.format("dd/mm/yyyy") << "\tsucesso " << d.sucesso << "\tfalha " << d.falha
             << "\toffline " << d.offline << "\tpendentes " << d.pendentesNoFim << "\n";
  }
  EXPECT_GT(registros, 0) << "the demo's log of Pedidos should show in its last days";
  EXPECT_EQ(text.str(), esperado.str());
}

}  // namespace

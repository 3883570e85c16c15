#include "session/LibrarySettings.h"

#include "session/IniFile.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace session {
namespace {

// "hh:mm", 00:00 to 23:59, as minutes after midnight.
std::optional<int> minutesOfDay(const std::string& text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  int hours = -1, minutes = -1;
  const char* p = text.data();
  if (std::from_chars(p, p + 2, hours).ptr != p + 2 ||
      std::from_chars(p + 3, p + 5, minutes).ptr != p + 5)
    return std::nullopt;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

}  // namespace

std::filesystem::path LibrarySettings::configPath(const std::filesystem::path& hostDirectory) {
  const char* fromEnvironment = std::getenv(kPathVariable);
  if (fromEnvironment && *fromEnvironment) return fromEnvironment;
  return hostDirectory / kFileName;
}

LibrarySettings LibrarySettings::load(const std::filesystem::path& path) {
  LibrarySettings settings;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return settings;
  IniFile ini = IniFile::load(path);
  auto read = [&](const char* key, std::string& target) {
    if (auto v = ini.value("Database", key)) target = *v;
  };
  read("ServerName", settings.serverName);
  read("UserName", settings.userName);
  read("Password", settings.password);
  read("RolePassword", settings.rolePassword);
  if (auto v = ini.value("VizodiruRID", "ConnectTimeout")) {
    long seconds = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
    if (v->empty() || ec != std::errc() || end != v->data() + v->size() || seconds < 1 ||
        seconds > 3600)
      throw std::runtime_error(
          "ConnectTimeout de [VizodiruRID] deve ser um número inteiro de segundos entre 1 e 3600");
    settings.apiConnectTimeoutMs = seconds * 1000;
  }
  if (auto v = ini.value("Console", "AtualizarSegundos")) {
    int seconds = -1;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
    if (v->empty() || ec != std::errc() || end != v->data() + v->size() || seconds < 0 ||
        seconds > 86400)
      throw std::runtime_error(
          "AtualizarSegundos de [Console] deve ser um número inteiro de segundos entre 0 e 86400");
    settings.consoleRefreshSeconds = seconds;
  }
  if (auto v = ini.value("Console", "InicioDiaProducao")) {
    const std::optional<int> minutes = minutesOfDay(*v);
    if (!minutes)
      throw std::runtime_error(
          "InicioDiaProducao de [Console] deve ser um horário hh:mm entre 00:00 e 23:59");
    settings.productionDayStartMinutes = *minutes;
  }
  return settings;
}

}  // namespace session

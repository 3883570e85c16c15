#include "session/LibrarySettings.h"

#include "session/IniFile.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace session {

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
  return settings;
}

}  // namespace session

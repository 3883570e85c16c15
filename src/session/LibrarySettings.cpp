#include "session/LibrarySettings.h"

#include "session/IniFile.h"

#include <cstdlib>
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
  return settings;
}

}  // namespace session

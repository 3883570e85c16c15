#include "session/LibrarySettings.h"

#include "session/IniFile.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace session {
namespace {

// "hh:mm" as minutes after midnight, 00:00 to 23:59; nothing in any other form.
std::optional<int> minutesOfDay(const std::string& text) {
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  int hours = -1, minutes = -1;
  auto [h, eh] = std::from_chars(text.data(), text.data() + 2, hours);
  auto [m, em] = std::from_chars(text.data() + 3, text.data() + 5, minutes);
  if (eh != std::errc() || em != std::errc() || h != text.data() + 2 || m != text.data() + 5 ||
      hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
    return std::nullopt;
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
  // A whole number from `low` to `high`, or the file is refused with the key's rule.
  auto wholeNumber = [&](const char* section, const char* key, long low, long high,
                         const char* unit) -> std::optional<long> {
    auto v = ini.value(section, key);
    if (!v) return std::nullopt;
    long number = 0;
    auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), number);
    if (v->empty() || ec != std::errc() || end != v->data() + v->size() || number < low ||
        number > high)
      throw std::runtime_error(std::string(key) + " de [" + section +
                               "] deve ser um número inteiro de " + unit + " entre " +
                               std::to_string(low) + " e " + std::to_string(high));
    return number;
  };
  if (auto s = wholeNumber("VizodiruRID", "ConnectTimeout", 1, 3600, "segundos"))
    settings.apiConnectTimeoutMs = *s * 1000;
  if (auto s = wholeNumber("VizodiruRID", "PrazoTotal", 1, 3600, "segundos"))
    settings.apiDeadlineMs = *s * 1000;
  if (auto mib = wholeNumber("VizodiruRID", "RespostaMaxima", 1, 4096, "MiB"))
    settings.apiReplyLimitBytes = static_cast<size_t>(*mib) << 20;
  if (auto s = wholeNumber("Console", "AtualizarSegundos", 0, 86400, "segundos"))
    settings.consoleRefreshSeconds = static_cast<int>(*s);
  // The shifts follow each other within the day; the third runs into the next day's first.
  for (int shift = 0; shift < 3; ++shift) {
    const std::string key = "Turno" + std::to_string(shift + 1);
    auto v = ini.value("Turnos", key);
    if (!v) continue;
    const std::optional<int> minutes = minutesOfDay(*v);
    if (!minutes)
      throw std::runtime_error(key + " de [Turnos] deve ser um horário hh:mm entre 00:00 e 23:59");
    settings.shiftStartMinutes[size_t(shift)] = *minutes;
  }
  const auto& starts = settings.shiftStartMinutes;
  if (!(starts[0] < starts[1] && starts[1] < starts[2]))
    throw std::runtime_error(
        "Os turnos de [Turnos] devem começar em ordem no mesmo dia: Turno1 antes de Turno2, "
        "Turno2 antes de Turno3");
  return settings;
}

}  // namespace session

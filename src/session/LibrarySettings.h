#pragma once
// The library's own connection settings: they serve only when the library opens a database
// connection by itself (normally it adopts the host's). The passwords among them are secrets:
// nothing in the library logs, shows or puts them into an error text.
//
// The file is an INI file:
//
//   [Database]
//   ServerName=<network alias of the database server>
//   UserName=<database user>
//   Password=<that user's password>
//   RolePassword=<password of the role KOVRA_USER>
//
//   [VizodiruRID]
//   ConnectTimeout=<seconds the slaughter-data API client waits for a connection; 30>
//   PrazoTotal=<seconds a whole request of that client may take, reply included; 120>
//   RespostaMaxima=<MiB of the largest reply that client takes in; 64>
//
//   [Console]
//   AtualizarSegundos=<seconds between the console's own refreshes of its list; 30, 0 for none>
//
//   [Turnos]
//   Turno1=<hh:mm the first shift, and the production day (trends, shift report), starts; 06:00>
//   Turno2=<hh:mm the second shift starts; 14:00>
//   Turno3=<hh:mm the third shift starts; 22:00. It ends when the next day's first begins>
//
// It is found through the environment variable IC_LIBRARY_CONFIG, or else as "integracao.ini"
// beside the host's executable. A missing file or a missing key leaves the built-in default
// (empty: not configured).

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace session {

class LibrarySettings {
public:
  static constexpr const char* kPathVariable = "IC_LIBRARY_CONFIG";
  static constexpr const char* kFileName = "integracao.ini";

  std::string serverName;
  std::string userName;
  std::string password;
  std::string rolePassword;
  long apiConnectTimeoutMs = 30000;
  long apiDeadlineMs = 120000;
  size_t apiReplyLimitBytes = size_t{64} << 20;
  int consoleRefreshSeconds = 30;
  // Minutes after midnight at which each of the plant's three shifts starts, in order.
  std::array<int, 3> shiftStartMinutes{6 * 60, 14 * 60, 22 * 60};
  // A production day starts with its first shift (the trends and the shift report).
  int productionDayStartMinutes() const { return shiftStartMinutes[0]; }

  // Where the settings are read from: $IC_LIBRARY_CONFIG when set and not empty, else
  // kFileName in hostDirectory.
  static std::filesystem::path configPath(const std::filesystem::path& hostDirectory);
  // Reads the file at path; a file that does not exist gives the defaults. Throws
  // std::runtime_error (never holding a value of the file) when it exists but cannot be read or
  // parsed.
  static LibrarySettings load(const std::filesystem::path& path);
};

}  // namespace session

#pragma once
// A PostgreSQL server's address ("postgresql://..." or "postgres://...") as ic-host takes it and
// shows it. A password must not travel in it: the command line is visible to every user of the
// machine in the process list, and what ic-host prints goes to logs. libpq takes the password
// from PGPASSWORD or a password file (~/.pgpass, or the file PGPASSFILE names) instead.

#include <string>
#include <string_view>

namespace host {

class ServerAddress {
public:
  // The text as it may be shown: a server address's password (of its user part or of a
  // `password=` parameter) written as "***"; a folder's name unchanged.
  static std::string shown(std::string_view location);
  // Whether a server address carries a password.
  static bool carriesPassword(std::string_view location) { return shown(location) != location; }
};

}  // namespace host

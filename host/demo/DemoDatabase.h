#pragma once
// The demo host's side of the host database (the stand-in in a folder or a PostgreSQL server):
// opening it (or creating it with the demo data), the slaughter API's connection row, and the
// hand-over rows the host writes for the library.

#include "HostBackend.h"
#include "db/Connection.h"

#include <memory>
#include <optional>
#include <string>

namespace host {

class DemoDatabase {
public:
  // Opens the database in `folder` (or at a server address), or creates it with the demo data
  // when it holds none (`created` tells which). The routines the library calls are there either
  // way.
  static std::unique_ptr<HostBackend> openOrCreate(const std::string& folder, bool& created);

  // The catalogue's row of the slaughter-data API ("VIZODIRURID"): where the demo server listens
  // and the credentials it accepts. None when the row is missing.
  struct ApiConnection {
    std::string url;
    int port = 0;  // the number after the URL's last ":", 0 when there is none
    std::string user;
    std::string password;
  };
  static std::optional<ApiConnection> slaughterApi(db::Connection& session);
  // Points the catalogue's slaughter-data API at `port` of its host (the number after the URL's
  // last ":" is replaced, or appended when there is none), so that the library's exchanges and
  // re-sends reach a demo server moved with --api-port.
  static void pointSlaughterApiAt(db::Connection& session, int port);

  // The hand-over rows of the library ("*BDE*" + parameter): the language and the company.
  static void writeHandOver(db::Connection& session, int language, int company);
};

}  // namespace host

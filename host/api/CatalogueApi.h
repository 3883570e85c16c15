#pragma once
// The slaughter-data API's row of the integration catalogue, as the demo host's commands need it
// to serve the API where the catalogue points.

#include <string>

#include "db/Connection.h"

namespace host {

struct CatalogueApi {
  std::string url;
  int port = 0;  // the number after the URL's last colon, 0 when there is none
  std::string user;
  std::string password;
};

// Reads the row named "VIZODIRURID". Throws std::runtime_error when there is none.
CatalogueApi readCatalogueApi(db::Connection& session);

}  // namespace host

#pragma once
// The demo slaughter-data API on 127.0.0.1, with the catalogue's credentials, and the catalogue's
// address pointed at it: where the console's re-sends go in a test.

#include "CatalogueApi.h"
#include "DemoApiServer.h"

#include "db/Connection.h"

#include <memory>

namespace consoletest {

inline std::unique_ptr<host::DemoApiServer> startCatalogueApi(db::Connection& session) {
  const host::CatalogueApi api = host::readCatalogueApi(session);
  auto server = std::make_unique<host::DemoApiServer>(
      host::DemoApiServer::Options{"127.0.0.1", 0, api.user, api.password});
  server->start();
  session.execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                   {{"url", server->baseUrl()}}});
  return server;
}

}  // namespace consoletest

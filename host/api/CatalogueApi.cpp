/*
 * Reads the API's address and credentials from the database and takes the port from the address.
 */
#include "CatalogueApi.h"

#include <charconv>
#include <stdexcept>

namespace host {

CatalogueApi readCatalogueApi(db::Connection& session) {
  auto rs = session.query(
      {"SELECT URL, USUARIO, SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}});
  if (!rs->next()) throw std::runtime_error("the catalogue has no API named VIZODIRURID");
  CatalogueApi api;
  auto text = [&](int i) { return std::string(rs->cell(i).bytes); };
  api.url = text(0);
  api.user = text(1);
  api.password = text(2);
  const auto colon = api.url.rfind(':');
  if (colon != std::string::npos) {
    // With "h:8080" the port is 8080; with "h:8080/x" the number stops before the end, so the port
    // stays 0.
    const char* begin = api.url.data() + colon + 1;
    const char* end = api.url.data() + api.url.size();
    int port = 0;
    auto [p, ec] = std::from_chars(begin, end, port);
    if (ec == std::errc() && p == end) api.port = port;
  }
  return api;
}

}  // namespace host

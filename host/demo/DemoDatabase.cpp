#include "DemoDatabase.h"

#include "db/Connection.h"

namespace host {

std::unique_ptr<HostBackend> DemoDatabase::openOrCreate(const std::string& folder, bool& created) {
  return HostBackend::openOrCreateDemo(folder, created);
}

std::optional<DemoDatabase::ApiConnection> DemoDatabase::slaughterApi(db::Connection& session) {
  auto rs = session.query(
      {"SELECT URL, USUARIO, SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}});
  if (!rs->next()) return std::nullopt;
  auto text = [&](int column) {
    const db::CellView c = rs->cell(column);
    // A cell that is not text, null included, becomes an empty string.
    return c.kind == db::CellView::Kind::Text ? std::string(c.bytes) : std::string();
  };
  ApiConnection api{text(0), 0, text(1), text(2)};
  const size_t colon = api.url.rfind(':');
  if (colon != std::string::npos) {
    try {
      api.port = std::stoi(api.url.substr(colon + 1));
    } catch (const std::exception&) {
      api.port = 0;
    }
  }
  return api;
}

void DemoDatabase::pointSlaughterApiAt(db::Connection& session, int port) {
  const auto api = slaughterApi(session);
  if (!api) return;
  const size_t colon = api->url.rfind(':');
  // "http://host" has its only colon after the scheme: the port is appended.
  const bool hasPort = colon != std::string::npos && api->url.find("://") != colon;
  const std::string url =
      (hasPort ? api->url.substr(0, colon) : api->url) + ":" + std::to_string(port);
  session.execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE NOME = 'VIZODIRURID'",
                   {{"url", db::Variant(url)}}});
}

void DemoDatabase::writeHandOver(db::Connection& session, int language, int company) {
  const char* const insert =
      "INSERT INTO KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:name, :value, :n)";
  // Plain inserts: each call adds two more rows and removes none.
  session.execute({insert,
                   {{"name", db::Variant("*BDE*LANGUAGE")},
                    {"value", db::Variant(std::to_string(language))},
                    {"n", db::Variant(1)}}});
  session.execute({insert,
                   {{"name", db::Variant("*BDE*DEFAULT COMPANY")},
                    {"value", db::Variant(std::to_string(company))},
                    {"n", db::Variant(2)}}});
}

}  // namespace host

#include "DemoDatabase.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include "db/Connection.h"

#include <filesystem>

namespace host {

std::unique_ptr<hostdb::HostDatabase> DemoDatabase::openOrCreate(const std::string& folder, bool& created) {
  const std::filesystem::path main = std::filesystem::path(folder) / hostdb::HostDatabase::kMainFileName;
  created = !std::filesystem::exists(main);
  if (!created) {
    auto database = hostdb::HostDatabase::open(folder);
    hostdb::DemoData::registerRoutines(*database);
    return database;
  }
  auto database = hostdb::HostDatabase::create(folder);
  hostdb::DemoData::create(*database);
  return database;
}

std::optional<DemoDatabase::ApiConnection> DemoDatabase::slaughterApi(hostdb::HostSession& session) {
  auto rs = session.query({"SELECT URL, USUARIO, SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'", {}});
  if (!rs->next()) return std::nullopt;
  auto text = [&](int column) {
    const db::CellView c = rs->cell(column);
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

void DemoDatabase::writeHandOver(hostdb::HostSession& session, int language, int company) {
  const char* const insert = "INSERT INTO KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:name, :value, :n)";
  session.execute({insert, {{"name", db::Variant("*BDE*LANGUAGE")}, {"value", db::Variant(std::to_string(language))},
                            {"n", db::Variant(1)}}});
  session.execute({insert, {{"name", db::Variant("*BDE*DEFAULT COMPANY")},
                            {"value", db::Variant(std::to_string(company))}, {"n", db::Variant(2)}}});
}

}  // namespace host

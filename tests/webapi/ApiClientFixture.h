#pragma once
// Fixture of the slaughter-data API client: the stand-in database in memory with a small plant
// (four production lines, a few orders, lots, pens, weighings and one receiving), the catalogue
// pointing at a real demo API server on 127.0.0.1, and the session database "Data_Base".
//
//   line 1 online             order 1234 (API id 98765), lot 10 on 03/05/2024
//                              order 1235 (no API id), lot 11 on 03/05/2024 and lot 12 on 07/05
//   line 2 offline             order 1300, lot 20 on 04/05/2024
//   line 3 open contingency 7  order 1400, lot 30 on 05/05/2024
//   line 4 without the API     order 1500, lot 40 on 06/05/2024

#include "DemoApiServer.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Variant.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "pgdb/HostBackend.h"
#include "webapi/VizodiruRid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace webapitest {

constexpr const char* kApiUser = "frigorifico.teste";
constexpr const char* kApiPassword = "senha-teste-9f3";

inline db::DateTime date(int y, int m, int d) { return db::DateTime::fromDate(y, m, d); }

// Texts written with "\n" in the tests; documents break lines with CR LF.
std::string crlf(const std::string& text);

// One row of KOVRA_MAT.INTEGRACAO_LOG.
struct LogRow {
  int64_t id = 0;
  int64_t recurso = 0;
  std::string identificador;
  db::Variant chave;
  db::Variant chaveCaracter;
  std::string situacao;
  db::Variant jsonEnvio;
  db::Variant jsonRetorno;
  db::Variant mensagem;
  int64_t resolve = 0;
  db::Variant contingencia;
};

class ApiClientTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<webapi::tVizodiruRid> client();
  void run(const std::string& oracleScript);
  std::vector<LogRow> logRows();
  // The message of the EVizodiruRid (or other std::exception) that `action` raises.
  template <typename F>
  std::string failure(F action) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error raised";
    return {};
  }

  host::DemoApiServer server{{"127.0.0.1", 0, kApiUser, kApiPassword}};
  std::unique_ptr<pgdbtest::HostBackend> backend;
  db::Connection* session = nullptr;  // the backend's session, shared by "Data_Base"
};

}  // namespace webapitest

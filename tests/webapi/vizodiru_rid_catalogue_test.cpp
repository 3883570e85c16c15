// Connection data and resources from the catalogue, and the production line's mode and
// contingency.

#include "ApiClientFixture.h"

using namespace webapitest;
using webapi::tDelete;
using webapi::tInsere;

namespace {

// Compared as a whole with the raised text, so spelling, spacing and the single quote mark all
// count.
constexpr const char* kBadPort =
    "Porta de comunicação não detectada na url VizodiruRID\" Por favor verifique";

// The URL is cut at its port: host() keeps the scheme but no port, and porta() gives the number by
// itself. servicoHost() is read after an exchange, when it holds the host followed by the
// resource's path, again without the port.
TEST_F(ApiClientTest, SplitsTheUrlIntoProxyHostAndPort) {
  auto api = client();
  EXPECT_EQ(api->host(), "http://127.0.0.1");
  EXPECT_EQ(api->porta(), server.port());
  EXPECT_EQ(api->usuario(), kApiUser);
  api->integrarEscalaAbate(date(2024, 5, 3), tInsere);
  EXPECT_EQ(api->servicoHost(), "http://127.0.0.1/api/escala-abate");
}

// In turn: no port, a path after the port, a letter after the digits, a number above the 65535
// limit of TCP, and a colon with nothing behind it. The port must be the last part of the URL and
// wholly numeric. The row is rewritten before each client() call because creation is what reads it
// and fails.
TEST_F(ApiClientTest, UrlWithoutAPortNumberFailsCreation) {
  for (const char* url : {"http://127.0.0.1", "http://127.0.0.1:8080/api", "http://127.0.0.1:80a",
                          "http://127.0.0.1:70000", "http://127.0.0.1:"}) {
    SCOPED_TRACE(url);
    session->execute({"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = :url WHERE ID_INTEGRACAO_API = 1",
                      {{"url", std::string(url)}}});
    EXPECT_EQ(failure([&] { client(); }), kBadPort);
  }
}

TEST_F(ApiClientTest, WithoutTheApiEveryExchangeReturnsWithoutSendingOrLogging) {
  // Resource rows go first, as they refer to the API row by its id.
  run("DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = 1;"
      "DELETE FROM KOVRA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1;");
  auto api = client();
  EXPECT_EQ(api->host(), "");
  EXPECT_EQ(api->porta(), 0);
  for (auto op : {tInsere, tDelete}) {
    EXPECT_FALSE(api->integrarEscalaAbate(date(2024, 5, 3), op).result);
    EXPECT_FALSE(api->integrarPesagensAbate(10, date(2024, 5, 3), op).result);
    EXPECT_FALSE(api->integrarRecebimentoGado(1234, op).result);
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(logRows().empty());
}

// Resource 2 is the one weighings are logged under. Its absence is raised as an error, unlike a
// missing API row, which makes the exchanges return quietly.
TEST_F(ApiClientTest, MissingResourceIsReportedBeforeAnythingIsSent) {
  run("DELETE FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 2;");
  EXPECT_EQ(failure([&] { client()->integrarPesagensAbate(10, date(2024, 5, 3), tInsere); }),
            "Recurso PesagemAbate não parametrizado na VizodiruRID! Por forvor verifique");
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(logRows().empty());
}

// Connection data is looked up by the exact letters of the name, while the resource is still
// found. The exchange therefore gets as far as the request, fails there and leaves one log row.
TEST_F(ApiClientTest, ApiNamedInOtherLettersHasResourcesButNoConnectionData) {
  run("UPDATE KOVRA_MAT.INTEGRACAO_API SET NOME = 'VizodiruRID' WHERE ID_INTEGRACAO_API = 1;");
  auto api = client();
  EXPECT_EQ(api->host(), "");
  std::string message = failure([&] { api->integrarEscalaAbate(date(2024, 5, 3), tInsere); });
  // Only the start is compared, because the rest of the text comes from the failed connection.
  EXPECT_EQ(message.rfind("Erro na requisição/api/escala-abate", 0), 0u) << message;
  EXPECT_TRUE(server.received().empty());
  ASSERT_EQ(logRows().size(), 1u);
  EXPECT_EQ(logRows()[0].recurso, 1);  // not the other API's resource of the same name
}

TEST_F(ApiClientTest, OfflineLineOnlyRecordsTheDocument) {
  auto api = client();
  webapi::TResultado r = api->integrarEscalaAbate(date(2024, 5, 4), tInsere);
  // Offline counts as success: the document is built, returned and logged, though nothing reaches
  // the server.
  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.situacaoIntegracao, "Offline");
  EXPECT_EQ(r.jsonRetorno, "");
  EXPECT_EQ(r.mensagemRetorno, "");
  EXPECT_NE(r.jsonEnvio.find("\"id_lote_abate\":20"), std::string::npos);
  EXPECT_EQ(api->modoOperacao(), webapi::toffline);
  EXPECT_TRUE(server.received().empty());
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Offline");
  EXPECT_EQ(log[0].jsonEnvio.toString(), r.jsonEnvio);
  EXPECT_TRUE(log[0].jsonRetorno.isNull());
  EXPECT_TRUE(log[0].mensagem.isNull());
  // Day first: date(2024, 5, 4) becomes 04/05/2024.
  EXPECT_EQ(log[0].chaveCaracter.toString(), "04/05/2024");
}

// A contingency does not hold the exchange back; the request still goes out and the log row
// carries its id, 7.
TEST_F(ApiClientTest, OpenContingencyOfTheLineGoesWithTheLogRecord) {
  client()->integrarEscalaAbate(date(2024, 5, 5), tInsere);
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].contingencia.toDouble(), 7.0);
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(ApiClientTest, ClosedContingencyCountsAsNone) {
  run("UPDATE KOVRA_PCP.VIZODIRURID_CONTINGENCIA SET DATA_FIM = SYSDATE WHERE ID_VIZODIRURID_CONTINGENCIA = 7;");
  client()->integrarEscalaAbate(date(2024, 5, 5), tInsere);
  EXPECT_EQ(logRows().at(0).contingencia.toDouble(), 0.0);
}

// These four calls return false without raising, for inserting and deleting alike.
TEST_F(ApiClientTest, LineWithoutTheApiAndUnknownOrdersAreLeftAlone) {
  auto api = client();
  EXPECT_FALSE(api->integrarEscalaAbate(date(2024, 5, 6), tInsere).result);
  EXPECT_FALSE(api->integrarPesagensAbate(40, date(2024, 5, 6), tDelete).result);
  EXPECT_FALSE(api->integrarRecebimentoGado(1500, tInsere).result);
  EXPECT_FALSE(api->integrarRecebimentoGado(9999, tDelete).result);
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(logRows().empty());
}

// The delete document identifies the order by its integration id, so without one there is nothing
// to send and the call raises instead of returning false.
TEST_F(ApiClientTest, OrderWithoutIntegrationIdIsRefused) {
  EXPECT_EQ(failure([&] { client()->integrarRecebimentoGado(1235, tDelete); }),
            "Ordem de Compra Integração não Informada!");
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(logRows().empty());
}

// One client serves both orders. Were the mode kept from the first exchange, order 1234 would be
// recorded as Offline too and the server would receive nothing.
TEST_F(ApiClientTest, ModeFollowsTheLineOfEachExchange) {
  auto api = client();
  EXPECT_EQ(api->integrarRecebimentoGado(1300, tInsere).situacaoIntegracao, "Offline");
  EXPECT_EQ(api->integrarRecebimentoGado(1234, tInsere).situacaoIntegracao, "Executada");
  EXPECT_EQ(server.received().size(), 1u);
}

}  // namespace

// Re-sending logged exchanges with the plant's current data.

#include "ApiClientFixture.h"

using namespace webapitest;

namespace {

// Writes a log entry as an earlier exchange of resource `recurso` left it.
void logEntry(db::Connection& s, int64_t id, int64_t recurso, const std::string& identificador,
              const std::string& chave, db::Variant contingencia = db::Variant()) {
  // Only a key made entirely of digits counts as numeric. "10" goes to CHAVE as 10.0 with
  // CHAVE_CARACTER left unset, while "03/05/2024", "lote-dez" or an empty key goes to
  // CHAVE_CARACTER as text. One of the two columns is always bound to a default Variant.
  const bool numeric = !chave.empty() && chave.find('/') == std::string::npos &&
                       chave.find_first_not_of("0123456789") == std::string::npos;
  // The row is seeded as failed with RESOLVE_INTEGRACAO = 1; the row a successful resolve adds is
  // expected to carry 0.
  s.execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
       "DATA_CRIACAO_LOG, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, SITUACAO, RESOLVE_INTEGRACAO, "
       "ID_VIZODIRURID_CONTINGENCIA) VALUES (:id, :recurso, SYSDATE, :identificador, :chave, "
       ":chave_caracter, 'Falha na Execução', 1, :contingencia)",
       {{"id", id},
        {"recurso", recurso},
        {"identificador", identificador},
        {"chave", numeric ? db::Variant(std::stod(chave)) : db::Variant()},
        {"chave_caracter", numeric ? db::Variant() : db::Variant(chave)},
        {"contingencia", contingencia}}});
}

// The same `recurso` serves both a send and a delete, so `identificador` is what tells the two
// operations apart.
struct ResolveCase {
  const char* identificador;
  const char* chave;
  int64_t recurso;
  const char* method;
  const char* path;
  const char* bodyStart;  // the document begins with this text
};

class VizodiruRidResolve : public ApiClientTest,
                           public ::testing::WithParamInterface<ResolveCase> {};

// Each case seeds entry 50 and resolves it by id alone, so method, path and body must all follow
// from the logged resource, identifier and key.
TEST_P(VizodiruRidResolve, RepeatsTheLoggedExchangeAsResolved) {
  const ResolveCase& c = GetParam();
  logEntry(*session, 50, c.recurso, c.identificador, c.chave);
  webapi::TResultado r = client()->resolverIntegracao(50);

  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.situacaoIntegracao, "Resolvido");
  auto received = server.received();
  // ASSERT stops the test here on a wrong count, because the checks below index received[0].
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, c.method);
  EXPECT_EQ(received[0].target, std::string("http://127.0.0.1") + c.path);
  // rfind with position 0 can match only at the start, so this is a prefix test. Cases can
  // therefore give just the opening of a long document.
  EXPECT_EQ(received[0].body.rfind(crlf(c.bodyStart), 0), 0u) << received[0].body;

  auto log = logRows();
  // Row 0 is the seeded entry and row 1 the one written by the resolve.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].identificador, c.identificador);
  EXPECT_EQ(log[1].situacao, "Resolvido");
  EXPECT_EQ(log[1].resolve, 0);
  EXPECT_EQ(log[1].jsonEnvio.toString(), received[0].body);
}

// Date keys are read day first: "03/05/2024" becomes 2024-05-03 in the body. A receipt delete
// sends the order's integration id, so key 1234 appears as 98765, whereas a weighing delete sends
// its key 10 unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, VizodiruRidResolve,
    ::testing::Values(
        ResolveCase{"enviarEscalaAbate (Data Abate)", "03/05/2024", 1, "PUT", "/api/escala-abate",
                    "{\n  \"lote_abate\":[\n    {\n      \"id_ordem_compra_integracao\":98765"},
        ResolveCase{"excluirEscalaAbate (Data Abate)", "03/05/2024", 1, "POST", "/api/escala-abate",
                    "{\n  \"data_abate\":\"2024-05-03 00:00:00\"\n}"},
        ResolveCase{"enviarPesagensAbate (id_lote_abate)", "10", 2, "PUT", "/api/pesagem-abate",
                    "{\n  \"cnpj\":[\n    {\n      \"cnpj\":\"12345678000195\""},
        ResolveCase{"excluirPesagensAbate (id_lote_abate)", "10", 2, "POST", "/api/pesagem-abate",
                    "{\n  \"id_lote_abate\":10\n}"},
        ResolveCase{
            "enviarRecebimento (Ordem Compra Gado)", "1234", 3, "PUT", "/api/recebimento",
            "{\n  \"cnpj\":[\n    {\n      \"cnpj\":\"12345678000195\"\n    }\n  ],\n  \"recebimento\":["},
        ResolveCase{"excluirRecebimento (Ordem Compra Gado)", "1234", 3, "POST", "/api/recebimento",
                    "{\n  \"id_ordem_compra_gado\":98765\n}"}),
    [](const auto& info) {
      // GoogleTest accepts no spaces or parentheses in test names, so the text is cut at the first
      // space: "enviarEscalaAbate (Data Abate)" gives "enviarEscalaAbate". That first word must
      // stay unique among the cases.
      std::string name = info.param.identificador;
      return name.substr(0, name.find(' '));
    });

TEST_F(ApiClientTest, ResolveRunsOnlineEvenWhenTheLineWorksOffline) {
  logEntry(*session, 50, 1, "excluirEscalaAbate (Data Abate)", "04/05/2024");
  auto api = client();
  webapi::TResultado r = api->resolverIntegracao(50);
  EXPECT_EQ(r.situacaoIntegracao, "Resolvido");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].body, crlf("{\n  \"data_abate\":\"2024-05-04 00:00:00\"\n}"));
  // The new row keeps the key in its logged day-first form, although the body carries the
  // converted date.
  EXPECT_EQ(logRows().at(1).chaveCaracter.toString(), "04/05/2024");
}

TEST_F(ApiClientTest, ResolveKeepsTheContingencyOfTheLoggedEntry) {
  logEntry(*session, 50, 2, "excluirPesagensAbate (id_lote_abate)", "30", db::Variant(7.0));
  logEntry(*session, 51, 2, "excluirPesagensAbate (id_lote_abate)", "10");
  auto api = client();
  // The order matters: entry 50 with contingency 7 goes first on the same client, so a value left
  // over from it would show up in the row for entry 51.
  api->resolverIntegracao(50);
  api->resolverIntegracao(51);
  auto log = logRows();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].contingencia.toDouble(), 7.0);
  EXPECT_EQ(log[3].contingencia.toDouble(), 0.0);
}

// Entry 60 pairs a known identifier with resource 4, entry 61 pairs resource 1 with an unknown
// identifier, and 999 has no row. All three must return an empty result without raising, sending
// or logging.
TEST_F(ApiClientTest, ResolveOfAnotherApiOrAnUnknownEntryDoesNothing) {
  logEntry(*session, 60, 4, "enviarEscalaAbate (Data Abate)", "03/05/2024");
  logEntry(*session, 61, 1, "enviarOutraCoisa (Data Abate)", "03/05/2024");
  auto api = client();
  for (double id : {60.0, 61.0, 999.0}) {
    webapi::TResultado r = api->resolverIntegracao(id);
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.situacaoIntegracao, "");
    EXPECT_EQ(r.jsonEnvio, "");
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(logRows().size(), 2u);
}

// Both keys are stored as text, and the operation decides the conversion: a number for weighings,
// a date for the schedule. The error comes before any request or new log row.
TEST_F(ApiClientTest, KeyThatDoesNotConvertStopsTheResolve) {
  logEntry(*session, 70, 2, "enviarPesagensAbate (id_lote_abate)", "lote-dez");
  logEntry(*session, 71, 1, "enviarEscalaAbate (Data Abate)", "ontem");
  auto api = client();
  EXPECT_EQ(failure([&] { api->resolverIntegracao(70); }),
            "'lote-dez' is not a valid floating point value");
  EXPECT_EQ(failure([&] { api->resolverIntegracao(71); }), "'ontem' is not a valid date");
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(logRows().size(), 2u);
}

TEST_F(ApiClientTest, FailedResolveIsLoggedRaisedAndEndsTheResolve) {
  logEntry(*session, 80, 1, "enviarEscalaAbate (Data Abate)", "03/05/2024");
  // 98765 is the integration id that the schedule body for this date contains, so the rule hits
  // the re-send.
  server.refuseKey("98765", "Ordem 98765 desconhecida");
  auto api = client();
  EXPECT_EQ(failure([&] { api->resolverIntegracao(80); }), "Ordem 98765 desconhecida");
  EXPECT_EQ(logRows().at(1).situacao, "Falha na Execução");
  // After the failed re-send an ordinary exchange is "Executada" again, not "Resolvido".
  server.clearRules();
  // Reusing the same client is essential, since a new one could not reveal a resolve state that
  // outlived the exception.
  EXPECT_EQ(api->integrarEscalaAbate(date(2024, 5, 3), webapi::tInsere).situacaoIntegracao,
            "Executada");
}

TEST_F(ApiClientTest, ResolvedDeleteOfAnOrderWithoutIntegrationIdSendsNothing) {
  logEntry(*session, 90, 3, "excluirRecebimento (Ordem Compra Gado)",
           "1235");  // order without an API id
  logEntry(*session, 91, 3, "excluirRecebimento (Ordem Compra Gado)", "1234");
  logEntry(*session, 92, 3, "excluirRecebimento (Ordem Compra Gado)", "9999");  // no such order
  // Order 1234 normally has integration id 98765, as the receipt delete case shows, so it is
  // cleared here to make entry 91 fail like the other two.
  run("UPDATE KOVRA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_COMPRA_INTEGRACAO = NULL WHERE ID_ORDEM_COMPRA_GADO = 1234;");
  auto api = client();
  for (double id : {90.0, 91.0, 92.0})
    EXPECT_EQ(failure([&] { api->resolverIntegracao(id); }),
              "Ordem de Compra Integração não Informada!")
        << id;
  EXPECT_TRUE(server.received().empty());
  // Unlike a refusal by the server, this error adds no log row, so only the three seeded ones
  // remain.
  EXPECT_EQ(logRows().size(), 3u);
}

}  // namespace

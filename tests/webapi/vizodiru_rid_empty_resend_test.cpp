// A re-send whose document would go out with its main list empty (the plant's rows behind the
// logged exchange were deleted) is refused: nothing reaches the API and nothing is logged.

#include "ApiClientFixture.h"

using namespace webapitest;

namespace {

struct EmptyResendCase {
  const char* identificador;
  int64_t recurso;
  const char* chave;
  const char* removeRows;  // makes the main list empty; may be empty
  const char* lista;
};

class EmptyResend : public ApiClientTest, public ::testing::WithParamInterface<EmptyResendCase> {
protected:
  void logFailure(int64_t id, const EmptyResendCase& c) {
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
         "DATA_CRIACAO_LOG, IDENTIFICADOR, CHAVE_CARACTER, SITUACAO, RESOLVE_INTEGRACAO) "
         "VALUES (:id, :recurso, SYSDATE, :identificador, :chave, 'Falha na Execução', 1)",
         {{"id", id},
          {"recurso", c.recurso},
          {"identificador", std::string(c.identificador)},
          {"chave", std::string(c.chave)}}});
  }
};

TEST_P(EmptyResend, IsRefusedWithoutARequestOrALogEntry) {
  const EmptyResendCase& c = GetParam();
  if (*c.removeRows) run(c.removeRows);
  logFailure(70, c);
  auto api = client();
  const std::string expected = std::string("O reenvio de \"") + c.identificador + "\" (chave " +
                               c.chave + ") não pode ser feito: a lista \"" + c.lista +
                               "\" do documento sairia vazia, pois os dados da planta não "
                               "existem mais. Nada foi enviado nem gravado no log.";
  EXPECT_EQ(failure([&] { api->resolverIntegracao(70); }), expected);
  // The comparison of the re-send says the same.
  EXPECT_EQ(failure([&] { api->montarReenvio(70); }), expected);
  try {
    api->resolverIntegracao(70);
  } catch (const webapi::EReenvioVazio&) {
  } catch (...) {
    ADD_FAILURE() << "not refused as an empty re-send";
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(logRows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyResend,
    ::testing::Values(
        // The receiving deleted, its order kept.
        EmptyResendCase{"enviarRecebimento (Ordem Compra Gado)", 3, "1234",
                        "DELETE FROM KOVRA_PEC.ITEM_RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = "
                        "500;\nDELETE FROM KOVRA_PEC.RECEBIMENTO_GADO WHERE ID_ORDEM_COMPRA_GADO "
                        "= 1234;",
                        "recebimento"},
        // No lot on that date any more.
        EmptyResendCase{"enviarEscalaAbate (Data Abate)", 1, "20/05/2024", "", "lote_abate"},
        // A lot without weighings.
        EmptyResendCase{"enviarPesagensAbate (id_lote_abate)", 2, "11", "", "carcaca_pesagem"}),
    [](const auto& info) {
      std::string name = info.param.identificador;
      return name.substr(0, name.find(' '));
    });

TEST_F(ApiClientTest, AFirstSendOfAnEmptyReceivingStillGoesOutAsBefore) {
  run("DELETE FROM KOVRA_PEC.ITEM_RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = 500;\n"
      "DELETE FROM KOVRA_PEC.RECEBIMENTO_GADO WHERE ID_ORDEM_COMPRA_GADO = 1234;");
  auto api = client();
  EXPECT_EQ(api->integrarRecebimentoGado(1234, webapi::tInsere).situacaoIntegracao, "Executada");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_NE(server.received()[0].body.find("\"recebimento\":[]"), std::string::npos)
      << server.received()[0].body;
  EXPECT_EQ(logRows().size(), 1u);
}

}  // namespace

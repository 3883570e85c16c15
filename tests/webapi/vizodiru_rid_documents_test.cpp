// The six exchanges against the real demo server: whole documents, methods, targets, credentials
// and the log records they leave.

#include "ApiClientFixture.h"

#include <nlohmann/json.hpp>

using namespace webapitest;
using webapi::tDelete;
using webapi::tInsere;

namespace {

// The expected documents are compared as whole strings, so key order, indentation, line ends and
// number format all matter. Dates carry a time even at midnight, and a zero quantity is written as
// 0 rather than dropped. The second list points back to the first through id_lote_abate 10.
const std::string kEscala = crlf(R"({
  "lote_abate":[
    {
      "id_ordem_compra_integracao":98765,
      "id_lote_abate":10,
      "data":"2024-05-03 00:00:00",
      "sequencia":1,
      "numero_lote":101,
      "id_ordem_compra_gado":1234,
      "integral":"S",
      "situacao_lote":"F",
      "rastreado":"S",
      "habilitado_ue":"N",
      "qtde_graxa_boi":12.5,
      "qtde_graxa_vaca":0,
      "data_fechamento":"2024-05-03 11:30:00",
      "usuario_fechamento":"PEDRO"
    }
  ],
  "lote_abate_curral":[
    {
      "id_lote_abate_curral":100,
      "id_lote_abate":10,
      "id_item_recebimento_gado":501,
      "numero_curral":7,
      "quantidade":20,
      "quantidade_morto":0,
      "quantidade_rejeitado":1,
      "quantidade_emergencia":0,
      "situacao":"F"
    }
  ]
})");

// The two weighings do not have the same fields: 9001 has tara and no id_ocorrencia_abate, 9002
// the reverse. A field without a value is left out, not written as null. Decimals use a point and
// no padding, as in 140.9.
const std::string kPesagens = crlf(R"({
  "cnpj":[
    {
      "cnpj":"12345678000195"
    }
  ],
  "lote_abate":[
    {
      "id_ordem_compra_integracao":98765,
      "id_lote_abate":10,
      "data_encerramento":"2024-05-03 17:45:00",
      "usuario_encerramento":"PEDRO"
    }
  ],
  "carcaca_pesagem":[
    {
      "id_carcaca_pesagem":9001,
      "id_classificacao_pesagem":1,
      "carcaca1":1,
      "carcaca2":2,
      "peso1":142.35,
      "peso2":140.9,
      "id_qualidade_carcaca":1,
      "id_tipificacao_gado":3,
      "id_lote_abate":10,
      "id_especie_gado":1,
      "id_tipificacao_carcaca":2,
      "id_endereco_almoxarifado":17,
      "origem":"B",
      "modificado":"N",
      "tara":1.2,
      "nome_terminal":"BALANCA-01"
    },
    {
      "id_carcaca_pesagem":9002,
      "id_classificacao_pesagem":2,
      "carcaca1":3,
      "carcaca2":4,
      "peso1":128.4,
      "peso2":127.95,
      "id_qualidade_carcaca":2,
      "id_tipificacao_gado":3,
      "id_lote_abate":10,
      "id_especie_gado":1,
      "id_tipificacao_carcaca":2,
      "id_endereco_almoxarifado":17,
      "origem":"M",
      "modificado":"S",
      "id_ocorrencia_abate":4,
      "nome_terminal":"BALANCA-02"
    }
  ]
})");

// The lists hang together by id: receiving 500 has items 501 and 502, the pen row refers to item
// 501, weighing 600 is named by the receiving, and invoice 700 owns item 701. Inside the raw
// string the backslashes are literal, so the quotes around calmo must arrive escaped, while
// accented letters as in Balancão stay as they are. The plant's cnpj is digits only, but
// cpf_cnpj_produtor keeps its punctuation.
const std::string kRecebimento = crlf(R"({
  "cnpj":[
    {
      "cnpj":"12345678000195"
    }
  ],
  "recebimento":[
    {
      "id_recebimento_gado":500,
      "data_emissao":"2024-05-02 00:00:00",
      "conferente":"Carlos",
      "id_propriedade_rural":801,
      "id_ordem_compra_gado":1234,
      "id_entidade_proprietario":501,
      "observacao":"Gado \"calmo\"",
      "id_pesagem_gado":600,
      "meio_transporte":"R",
      "pecuarista_principal":"S",
      "km_recebimento":182,
      "km_negociado":180,
      "data_embarque":"2024-05-01 22:00:00",
      "data_chegada":"2024-05-02 06:30:00",
      "placa_caminhao":"ABC1D23",
      "valor_frete":1450.8,
      "km_negociado_terra":35,
      "tempo_viagem":8.5,
      "cabecas_negociada":30,
      "uf_placa":"MT",
      "usuario_fechamento":"CARLOS",
      "data_fechamento":"2024-05-02 09:00:00",
      "id_ordem_compra_integracao":98765,
      "data_abate":"2024-05-03 00:00:00"
    }
  ],
  "recebimento_item":[
    {
      "id_item_recebimento_gado":501,
      "id_especie_gado":1,
      "id_recebimento_gado":500,
      "quantidade":20,
      "id_raca":11
    },
    {
      "id_item_recebimento_gado":502,
      "id_especie_gado":2,
      "id_recebimento_gado":500,
      "quantidade":10,
      "id_raca":11
    }
  ],
  "recebimento_curral":[
    {
      "id_lote_abate_curral":100,
      "id_lote_abate":10,
      "quantidade":20,
      "numero_curral":7,
      "observacao":"Um animal rejeitado",
      "id_item_recebimento_gado":501,
      "situacao":"F",
      "quantidade_morto":0,
      "quantidade_rejeitado":1,
      "rastreado":"S",
      "quantidade_emergencia":0
    }
  ],
  "recebimento_pesagens":[
    {
      "id_pesagem_gado":600,
      "data_entrada":"2024-05-02 06:30:00",
      "data_saida":"2024-05-02 07:00:00",
      "peso_entrada":31250,
      "peso_saida":15100,
      "peso_liquido":16150,
      "placa":"ABC1D23",
      "balanca":"Balancão 1",
      "operador":"JOAO"
    }
  ],
  "recebimento_npr":[
    {
      "id_nota_fiscal_produtor":700,
      "id_ordem_compra_gado":1234,
      "numero_nota":45871,
      "serie":"1",
      "data_emissao":"2024-05-01 00:00:00",
      "chave_acesso":"51240512345678000195550010000458711000458719",
      "cpf_cnpj_produtor":"123.456.789-09",
      "valor_total":162450
    }
  ],
  "recebimento_npr_item":[
    {
      "id_item_nota_fiscal_produtor":701,
      "id_nota_fiscal_produtor":700,
      "id_especie_gado":1,
      "quantidade":20,
      "peso":10800,
      "valor_unitario":5775,
      "valor_total":115500
    }
  ]
})");

// Returned and logged unchanged, down to the spaces, so the client must keep the reply's text and
// not write it anew from parsed values.
constexpr const char* kAccepted = R"({"result": 1, "status": "ok"})";

// One exchange with all it should leave behind. The same document is expected in three places: the
// request body, the returned result and the log row.
struct ExchangeCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::function<webapi::TResultado(webapi::tVizodiruRid&)> run;
  const char* method;
  const char* path;
  std::string document;
  const char* identificador;
  const char* chave;  // as the log keeps it: CHAVE for numbers, CHAVE_CARACTER for dates
  // Chooses which of the two log columns is checked against chave.
  bool numericKey;
  // Id of the resource row the log refers to: 1 for the schedule, 2 for weighings, 3 for
  // receivings. Insert and delete of one kind share it.
  int64_t recurso;
};

// Combines the database and server fixture with a parameter. GoogleTest makes a new fixture object
// for each case, so the checks for exactly one request and one log row count that case's exchange
// alone.
class VizodiruRidExchanges : public ApiClientTest,
                             public ::testing::WithParamInterface<ExchangeCase> {};

// Follows one exchange from the call to its three traces: the result handed back, the request the
// server saw and the row in the log.
TEST_P(VizodiruRidExchanges, SendsTheWholeDocumentAndLogsTheExchange) {
  const ExchangeCase& c = GetParam();
  auto api = client();
  webapi::TResultado r = c.run(*api);

  EXPECT_TRUE(r.result);
  EXPECT_EQ(r.situacaoIntegracao, "Executada");
  EXPECT_EQ(r.mensagemRetorno, "ok");
  EXPECT_EQ(r.jsonRetorno, kAccepted);
  EXPECT_EQ(r.jsonEnvio, c.document);

  auto received = server.received();
  // Must stop the test when the count is wrong, because the lines below index element 0. The log
  // check further down does the same.
  ASSERT_EQ(received.size(), 1u);
  // Inserts go out as PUT and deletes as POST, to the same path; the method and the document tell
  // them apart.
  EXPECT_EQ(received[0].method, c.method);
  // Through the API's host as proxy: the request line carries the whole URL.
  EXPECT_EQ(received[0].target, std::string("http://127.0.0.1") + c.path);
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_EQ(received[0].user, kApiUser);
  EXPECT_TRUE(received[0].authorized);
  EXPECT_EQ(received[0].body, c.document);

  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].recurso, c.recurso);
  EXPECT_EQ(log[0].identificador, c.identificador);
  if (c.numericKey) {
    EXPECT_EQ(log[0].chave.toString(), c.chave);
    // A numeric key must leave the character column NULL, so a reader can tell which kind of key
    // the row has.
    EXPECT_TRUE(log[0].chaveCaracter.isNull());
  } else {
    EXPECT_EQ(log[0].chaveCaracter.toString(), c.chave);
  }
  EXPECT_EQ(log[0].situacao, "Executada");
  EXPECT_EQ(log[0].jsonEnvio.toString(), c.document);
  EXPECT_EQ(log[0].jsonRetorno.toString(), kAccepted);
  EXPECT_EQ(log[0].mensagem.toString(), "ok");
  EXPECT_EQ(log[0].resolve, 0);
  EXPECT_EQ(log[0].contingencia.toDouble(), 0.0);  // the line has no open contingency
  // The column must hold a real zero; a NULL fails here even if it converts to 0.
  EXPECT_FALSE(log[0].contingencia.isNull());
}

// Cases come in pairs, insert then delete, for each of the three kinds of exchange. The insert
// sends the full document, the delete a single key: the date for a schedule, the lot id for
// weighings, the integration id for a receiving. Dates take two forms in one case: 2024-05-03
// 00:00:00 in the document and 03/05/2024 in the log.
INSTANTIATE_TEST_SUITE_P(
    Cases, VizodiruRidExchanges,
    ::testing::Values(
        ExchangeCase{"enviarEscalaAbate",
                     [](auto& api) { return api.integrarEscalaAbate(date(2024, 5, 3), tInsere); },
                     "PUT", "/api/escala-abate", kEscala, "enviarEscalaAbate (Data Abate)",
                     "03/05/2024", false, 1},
        ExchangeCase{"excluirEscalaAbate",
                     [](auto& api) { return api.integrarEscalaAbate(date(2024, 5, 3), tDelete); },
                     "POST", "/api/escala-abate",
                     crlf("{\n  \"data_abate\":\"2024-05-03 00:00:00\"\n}"),
                     "excluirEscalaAbate (Data Abate)", "03/05/2024", false, 1},
        ExchangeCase{
            "enviarPesagensAbate",
            [](auto& api) { return api.integrarPesagensAbate(10, date(2024, 5, 3), tInsere); },
            "PUT", "/api/pesagem-abate", kPesagens, "enviarPesagensAbate (id_lote_abate)", "10",
            true, 2},
        ExchangeCase{
            "excluirPesagensAbate",
            [](auto& api) { return api.integrarPesagensAbate(10, date(2024, 5, 3), tDelete); },
            "POST", "/api/pesagem-abate", crlf("{\n  \"id_lote_abate\":10\n}"),
            "excluirPesagensAbate (id_lote_abate)", "10", true, 2},
        ExchangeCase{"enviarRecebimento",
                     [](auto& api) { return api.integrarRecebimentoGado(1234, tInsere); }, "PUT",
                     "/api/recebimento", kRecebimento, "enviarRecebimento (Ordem Compra Gado)",
                     "1234", true, 3},
        // The API knows the order by its integration id; the log keeps the plant's id.
        ExchangeCase{"excluirRecebimento",
                     [](auto& api) { return api.integrarRecebimentoGado(1234, tDelete); }, "POST",
                     "/api/recebimento", crlf("{\n  \"id_ordem_compra_gado\":98765\n}"),
                     "excluirRecebimento (Ordem Compra Gado)", "1234", true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientTest, ScheduleOfADayWithoutIntegratedLotsIsNeitherSentNorLogged) {
  // Lot 12 belongs to an order without an integration id: no line is found for the day.
  webapi::TResultado r = client()->integrarEscalaAbate(date(2024, 5, 7), tInsere);
  // No error is raised here, whereas a receiving whose order lacks the integration id is refused
  // with one.
  EXPECT_FALSE(r.result);
  EXPECT_EQ(r.jsonEnvio, "");
  EXPECT_EQ(r.situacaoIntegracao, "");
  EXPECT_TRUE(server.received().empty());
  EXPECT_TRUE(logRows().empty());
}

// With its rows gone the list keeps its key and closes on the same line as [], unlike a filled
// list, which is broken over several lines.
TEST_F(ApiClientTest, EmptyPayloadListsAreWrittenAsEmptyLists) {
  run("DELETE FROM KOVRA_PEC.CARCACA_PESAGEM;");
  webapi::TResultado r = client()->integrarPesagensAbate(10, date(2024, 5, 3), tInsere);
  EXPECT_NE(r.jsonEnvio.find("\"carcaca_pesagem\":[]"), std::string::npos) << r.jsonEnvio;
}

TEST_F(ApiClientTest, TextThatIsNotUtf8IsRepairedSoTheDocumentIsJson) {
  // "José" written in Latin-1 by another program, and a sequence cut short.
  if (backend->onServer()) GTEST_SKIP() << "the server's UTF-8 database refuses such text";
  // E9 opens a three-byte UTF-8 sequence but a space follows, and C3 opens a two-byte one but the
  // text ends. Neither is valid.
  session->execute(
      {"UPDATE KOVRA_PEC.LOTE_ABATE SET USUARIO_FECHAMENTO = :u WHERE ID_LOTE_ABATE = 10",
       {{"u", std::string("Jos\xE9 \xC3")}}});
  client()->integrarEscalaAbate(date(2024, 5, 3), tInsere);
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  // The last argument turns exceptions off, so bad input gives a discarded value that the next
  // line can report, instead of an exception ending the test.
  const auto document = nlohmann::json::parse(received[0].body, nullptr, false);
  ASSERT_FALSE(document.is_discarded()) << "the body is not valid JSON";
  // Each broken byte becomes one U+FFFD, while the space between them and the letters before them
  // survive.
  EXPECT_EQ(document.at("lote_abate").at(0).value("usuario_fechamento", ""), "Jos\uFFFD \uFFFD");
  // The log must hold the repaired text that was sent, not the raw bytes from the database.
  EXPECT_EQ(logRows().at(0).jsonEnvio.toString(), received[0].body);
}

}  // namespace

// Executing ticked log entries again: the resolve procedures in the database (succeeding,
// failing, missing), the re-send of the slaughter-data API's entries through the API client
// against a real local server, the item branch, and a window without an API client.

#include "DetalheLogFixture.h"

#include "DemoApiFixture.h"
#include "RoutineDouble.h"
#include "db/Error.h"
#include "hostdb/CallArguments.h"
#include "webapi/VizodiruRid.h"

using namespace detalhelogtest;

namespace {

constexpr const char* kConcluida = "Execução das integrações concluida.";

class ExecuteTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }
  // Replaces a resolve procedure by one that records the ids it gets, on either backend.
  void recordResolve(const char* name,
                     std::optional<consoletest::RoutineDouble::Failure> failure = std::nullopt,
                     const std::string& then = {}) {
    resolve = std::make_unique<consoletest::RoutineDouble>(*backend, name);
    resolve->record(std::move(failure), then);
  }
  int64_t logCount() { return scalar("select count(*) from KOVRA_MAT.INTEGRACAO_LOG").toInt(); }
  // The ids the resolve procedure got, in order.
  std::vector<int64_t> calls() const {
    std::vector<int64_t> ids;
    for (const auto& call : resolve->calls()) ids.push_back(std::stoll(call.at(0)));
    return ids;
  }

  std::unique_ptr<consoletest::RoutineDouble> resolve;
};

TEST_F(ExecuteTest, NothingTickedIsRefusedWithAWarning) {
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0)});
  recordResolve(kPedidosResolve);
  open(Pedidos);
  viewer->b_Executar->click();
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text.toStdString(),
            "É necessário selecionar ao menos um registro para execução.");
  EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::MessageIcon::Warning);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ExecuteTest, RunsTheResolveOfEachTickedEntryWithAKeyInListOrderAndGoesOnAfterAFailure) {
  for (int64_t id = 1; id <= 4; ++id) entrada({id, Pedidos, at(2024, 5, 15, 9, 40 + int(id))});
  entrada({5, Pedidos, at(2024, 5, 15, 9, 50), db::Variant()});  // no key
  // The resource's resolve writes a new entry, as the integration runs do; entry 3's fails.
  recordResolve(kPedidosResolve, {{"3", "ORA-20001: Pedido 3 sem condição de pagamento"}},
                "INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
                "DATA_CRIACAO_LOG, SITUACAO, CHAVE) VALUES (:id + 100, 4, "
                "TO_DATE('15/05/2024 10:30', 'DD/MM/YYYY HH24:MI'), 'Resolvido', :id)");
  open(Pedidos);
  ASSERT_EQ(ids(), (std::vector<int64_t>{5, 4, 3, 2, 1}));
  for (int64_t id : {1, 3, 4, 5}) tick(id);

  viewer->b_Executar->click();
  EXPECT_EQ(calls(), (std::vector<int64_t>{4, 3, 1}));
  EXPECT_EQ(shown(ui::MessageIcon::Information), (std::vector<std::string>{kConcluida}));
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
  // Searched again: the new entries are listed and the ticks are gone.
  EXPECT_EQ(ids(), (std::vector<int64_t>{104, 101, 5, 4, 3, 2, 1}));
  for (int64_t id : ids()) EXPECT_FALSE(ticked(id)) << id;
}

TEST_F(ExecuteTest, AResourceWithoutAResolveProcedureStillFinishes) {
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0)});
  consoletest::RoutineDouble(*backend, kPedidosResolve).remove();
  open(Pedidos);
  tick(1);
  viewer->b_Executar->click();
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text.toStdString(), kConcluida);
  EXPECT_EQ(logCount(), 1);
}

TEST_F(ExecuteTest, WithItemsTheTickedItemsAreResolvedByTheirOwnId) {
  entrada({10, Produtos, at(2024, 5, 15, 9, 40), "15/05/2024", "Falha na Execução", 1});
  item(101, 10, "5101", 0, "Success");
  item(102, 10, "5102", 1, "Produto sem NCM cadastrado");
  entrada({11, Produtos, at(2024, 5, 15, 10, 0)});
  item(111, 11, "5111", 1, "Produto sem NCM cadastrado");
  recordResolve(kProdutosResolve);
  open(Produtos);
  // The item's check box shows in the first visible column of the entries.
  const int itemCheck = viewer->grid_log->itemColumnByField(QStringLiteral("SELECIONADO"));
  int treeColumn = -1;
  for (int c = 0; c < model().columnCount() && treeColumn < 0; ++c)
    if (model().itemColumnAt(c) == itemCheck) treeColumn = c;
  for (auto [entry, item] : {std::pair{10, 1}, std::pair{11, 0}}) {
    const QModelIndex cell = model().itemIndex(entryOf(entry), item, treeColumn);
    ASSERT_TRUE(model().setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  }

  viewer->b_Executar->click();
  EXPECT_EQ(calls(), (std::vector<int64_t>{102, 111}));  // in the items' order
  EXPECT_EQ(shown(ui::MessageIcon::Information), (std::vector<std::string>{kConcluida}));
}

// The slaughter-data API's entries go to the API client too, which re-sends them with the plant's
// current data to the real server the catalogue names.
TEST_F(ExecuteTest, AnEntryOfTheSlaughterApiIsSentAgainThroughTheApiClient) {
  const auto api = consoletest::startCatalogueApi(*session);
  host::DemoApiServer& server = *api;
  entrada({1,
           EscalaAbate,
           at(2024, 5, 15, 10, 10),
           "15/05/2024",
           "Falha na Execução",
           1,
           {},
           "enviarEscalaAbate (Data Abate)"});
  entrada({2,
           EscalaAbate,
           at(2024, 5, 15, 10, 0),
           "14/05/2024",
           "Falha na Execução",
           1,
           {},
           "enviarEscalaAbate (Data Abate)"});
  open(EscalaAbate);
  ASSERT_NE(viewer->clienteApi(), nullptr);
  tick(1);

  viewer->b_Executar->click();
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "PUT");
  EXPECT_EQ(received[0].target, "http://127.0.0.1/api/escala-abate");
  EXPECT_TRUE(received[0].authorized);
  EXPECT_NE(received[0].body.find("\"data\":\"2024-05-15 00:00:00\""), std::string::npos)
      << received[0].body;
  EXPECT_EQ(shown(ui::MessageIcon::Information), (std::vector<std::string>{kConcluida}));
  // The exchange's new entry is listed first after the refresh.
  const int64_t novo =
      scalar("select max(ID_INTEGRACAO_LOG) from KOVRA_MAT.INTEGRACAO_LOG").toInt();
  ASSERT_EQ(ids(), (std::vector<int64_t>{novo, 2, 1}));
  EXPECT_EQ(text(novo, "SITUACAO"), "Resolvido");
  EXPECT_EQ(text(novo, "IDENTIFICADOR"), "enviarEscalaAbate (Data Abate)");
  EXPECT_EQ(text(novo, "CHAVE"), "15/05/2024");
}

TEST_F(ExecuteTest, WithoutAnApiClientTheWindowOpensAndRunsTheResolveProceduresOnly) {
  session->execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1' WHERE NOME = 'VIZODIRURID'",
       {}});
  entrada({1,
           EscalaAbate,
           at(2024, 5, 15, 10, 10),
           "15/05/2024",
           "Falha na Execução",
           1,
           {},
           "enviarEscalaAbate (Data Abate)"});
  open(EscalaAbate);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->clienteApi(), nullptr);
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_NE(ui::Dialogs::shown()[0].text.toStdString().find(
                "Porta de comunicação não detectada na url VizodiruRID\" Por favor verifique"),
            std::string::npos);
  ASSERT_EQ(ids(), (std::vector<int64_t>{1}));

  ui::Dialogs::clearShown();
  tick(1);
  viewer->b_Executar->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information), (std::vector<std::string>{kConcluida}));
  EXPECT_EQ(logCount(), 1);
}

// The resource's own resolve procedure, as the demo has it on either backend: the ticked failure
// is resolved by a new entry, which the list shows once the search runs again.
TEST_F(ExecuteTest, TheResourcesOwnResolveWritesTheResolvedEntry) {
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0), db::Variant("01/05/2024"), "Falha na Execução", 1});
  open(Pedidos);
  tick(1);
  viewer->b_Executar->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information), (std::vector<std::string>{kConcluida}));
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
  EXPECT_EQ(scalar("select count(*) from KOVRA_MAT.INTEGRACAO_LOG where SITUACAO = 'Resolvido' "
                   "and ID_INTEGRACAO_RECURSO = 4")
                .toInt(),
            1);
  EXPECT_FALSE(scalar("select ID_RESOLVE_INTEGRACAO from KOVRA_MAT.INTEGRACAO_LOG "
                      "where ID_INTEGRACAO_LOG = 1")
                   .isNull());
  EXPECT_EQ(ids().size(), 2u);
}

}  // namespace

namespace {

TEST_F(ExecuteTest, AReSendThatWouldGoOutEmptyIsNotSentAndTheSummarySaysWhy) {
  const auto api = consoletest::startCatalogueApi(*session);
  host::DemoApiServer& server = *api;
  // A day without slaughter lots: the schedule's list of lots would be empty.
  entrada({1,
           EscalaAbate,
           at(2024, 5, 15, 10, 10),
           "11/05/2024",
           "Falha na Execução",
           1,
           {},
           "enviarEscalaAbate (Data Abate)"});
  open(EscalaAbate);
  tick(1);
  const int64_t antes = logCount();

  viewer->b_Executar->click();
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(logCount(), antes);
  const auto info = shown(ui::MessageIcon::Information);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].rfind(kConcluida, 0), 0u) << info[0];
  EXPECT_NE(info[0].find("Não reenviados:\nLog 1: O reenvio de \"enviarEscalaAbate (Data Abate)\""),
            std::string::npos)
      << info[0];
}

}  // namespace

// The log's text is indexed as entries are written, changed and deleted: a search finds a new
// entry, a changed entry by its new text only and a deleted entry no more, at once and whether
// it asks the text index (the whole log, or a period whose entries lie far apart) or reads the
// texts of a period's few entries; a text too long for the index is found as well.

#include "LogSearchFixture.h"

#include "console/logsearch/LogSearch.h"

#include "db/QueryValue.h"

using namespace logsearchtest;

namespace {

// More than the text index takes (64 kB): read whole by a search.
const std::string kLongo = std::string(70000, 'x') + " Lote Distante, AÇÃO";

class LogSearchIndexingTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    doc({1, Pedidos, at(2024, 5, 15, 8), "{\"pedido\": \"Primeiro\"}"});
    // Ids far apart in the same day: a search within the day asks the text index.
    doc({200001, Pedidos, at(2024, 5, 15, 9), "{\"pedido\": \"Último\"}"});
  }

  struct Busca {
    const char* nome;
    std::optional<db::DateTime> inicio;
    std::optional<db::DateTime> fim;
  };
  // The whole log; a day of entries far apart; a day of entries close together.
  const std::vector<Busca> buscas = {
      {"whole log", std::nullopt, std::nullopt},
      {"day, far ids", at(2024, 5, 15), at(2024, 5, 15, 23, 59)},
      {"day, close ids", at(2024, 5, 14), at(2024, 5, 14, 23, 59)},
  };

  std::vector<int64_t> ids(const Busca& b, const std::string& texto) {
    console::LogSearchCriteria c;
    c.texto = texto;
    c.inicio = b.inicio;
    c.fim = b.fim;
    std::vector<int64_t> list;
    for (const auto& r : console::LogSearch::run(*session, c).rows) list.push_back(r.id);
    return list;
  }
  void run(const std::string& sql) { session->execute({sql, {}}); }
};

TEST_F(LogSearchIndexingTest, AnEntryIsFoundByItsCurrentTextAsSoonAsItIsWrittenChangedOrDeleted) {
  // Entries 10 and 11 in the day before, close together.
  doc({10, Pedidos, at(2024, 5, 14, 8), "{\"pedido\": \"AÇÃO Nova\"}"});
  doc({11, Produtos, at(2024, 5, 14, 9), kLongo});
  for (const Busca& b : buscas) {
    const bool naqueleDia = !b.inicio || *b.inicio == at(2024, 5, 14);
    using V = std::vector<int64_t>;
    EXPECT_EQ(ids(b, "acao nova"), naqueleDia ? V{10} : V{}) << b.nome;
    EXPECT_EQ(ids(b, "LOTE DISTANTE, ação"), naqueleDia ? V{11} : V{}) << b.nome;
    EXPECT_EQ(ids(b, "último"), b.inicio == at(2024, 5, 14) ? V{} : V{200001}) << b.nome;
  }

  // A change of a document: the new text is found, the old one no more; a long text becomes short
  // and a short one long.
  run("UPDATE KOVRA_MAT.INTEGRACAO_LOG SET JSON_ENVIO = '{\"pedido\": \"Trocado\"}' WHERE ID_INTEGRACAO_LOG = 10");
  run("UPDATE KOVRA_MAT.INTEGRACAO_LOG SET MENSAGEM_RETORNO = 'curto agora', JSON_ENVIO = '{}' "
      "WHERE ID_INTEGRACAO_LOG = 11");
  session->execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET JSON_RETORNO = :t WHERE ID_INTEGRACAO_LOG = 1",
       {{"t", db::Variant(kLongo)}}});
  for (const Busca& b : buscas) {
    const bool dia14 = b.inicio == at(2024, 5, 14);
    const bool dia15 = b.inicio == at(2024, 5, 15);
    using V = std::vector<int64_t>;
    EXPECT_EQ(ids(b, "acao nova"), V{}) << b.nome;
    EXPECT_EQ(ids(b, "trocado"), dia15 ? V{} : V{10}) << b.nome;
    EXPECT_EQ(ids(b, "curto agora"), dia15 ? V{} : V{11}) << b.nome;
    EXPECT_EQ(ids(b, "lote distante"), dia14 ? V{} : V{1}) << b.nome;
    EXPECT_EQ(ids(b, "primeiro"), dia14 ? V{} : V{1}) << b.nome;
  }

  // A delete leaves no text.
  run("DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG IN (1, 10, 11)");
  for (const Busca& b : buscas) {
    for (const char* texto : {"trocado", "curto agora", "lote distante", "primeiro"})
      EXPECT_EQ(ids(b, texto), std::vector<int64_t>{}) << b.nome << ": " << texto;
    EXPECT_EQ(ids(b, "pedido"),
              b.inicio == at(2024, 5, 14) ? std::vector<int64_t>{} : std::vector<int64_t>{200001})
        << b.nome;
  }
  // Each entry is in the text table once.
  EXPECT_EQ(
      db::queryValue(*session, {"SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO", {}}).toInt(),
      1);
}

TEST_F(LogSearchIndexingTest, AnEntryWrittenThroughTheLogPackageIsFoundAtOnce) {
  session->execute(
      {"BEGIN KOVRA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG(:recurso, 'ENVIAR (Pedido)', '4005', "
       "'Executada', :envio, '{\"result\": 1}', 'ok', 0, 0); END;",
       {{"recurso", double(Pedidos)}, {"envio", db::Variant("{\"pedido\": \"Pelo Pacote\"}")}}});
  const int64_t novo =
      db::queryValue(*session, {"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}})
          .toInt();
  EXPECT_EQ(ids(buscas[0], "PELO PACOTE"), std::vector<int64_t>{novo});
}

TEST_F(LogSearchIndexingTest, TheStandInsTextIndexHoldsAnEntryBeforeAnySearch) {
  if (!host)
    GTEST_SKIP()
        << "the server's text view reads the log itself; no session step is involved there";
  doc({10, Pedidos, at(2024, 5, 14, 8), "{\"pedido\": \"Sem Espera\"}"});
  // Read past the session (which, on a file made before, indexed waiting entries first).
  host->executeNative(
      "CREATE TABLE KOVRA_MAT.ACHADOS AS SELECT ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO "
      "WHERE TEXTO LIKE '%sem espera%'");
  EXPECT_EQ(db::queryValue(*session, {"SELECT COUNT(*) FROM KOVRA_MAT.ACHADOS", {}}).toInt(), 1);
}

}  // namespace

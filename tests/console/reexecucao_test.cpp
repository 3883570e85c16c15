// Executing many log entries again: the plan shown before anything runs (ids given twice, entries
// already resolved, re-sends that would go out empty are left out, with the reason), the items in
// error of a resource that writes items going to its resolve by their own ids, and the report in
// words with the database's text kept apart. On both backends, with the demo's own resolve
// procedures.

#include "LogSearchFixture.h"
#include "ReexecutarNaJanela.h"

#include "console/historico/HistoricoRecurso.h"
#include "console/logsearch/ReexecucaoLog.h"

#include "webapi/VizodiruRid.h"

using namespace logsearchtest;
using console::EntradaIgnorada;
using console::ReexecucaoLog;

namespace {

class ReexecucaoTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    const db::DateTime cedo = at(2024, 5, 15, 8);
    entrada({10, Pedidos, cedo, db::Variant("01/05/2024"), "Falha na Execução", 1});
    entrada({11, Pedidos, cedo, db::Variant("02/05/2024"), "Executada", 0});
    entrada({12, Pedidos, cedo, db::Variant("03/05/2024"), "Falha na Execução", 0,
             db::Variant(int64_t(10))});
    // Produtos writes log items: two in error, one sent.
    entrada({13, Produtos, cedo, db::Variant("04/05/2024"), "Falha na Execução", 1});
    item(130, 13, "P1", 1, "recusado");
    item(131, 13, "P2", 0, "Success");
    item(132, 13, "P3", 1, "recusado");
    // An entry with items, none of them in error.
    entrada({14, Produtos, cedo, db::Variant("05/05/2024"), "Falha na Execução", 1});
    item(140, 14, "P4", 0, "Success");
  }

  // A failed exchange of the slaughter-data API's EscalaAbate for the day `chave`.
  void falhaEscala(int64_t id, const char* chave) {
    entrada({id,
             EscalaAbate,
             at(2024, 5, 15, 8),
             db::Variant(chave),
             "Falha na Execução",
             1,
             {},
             "enviarEscalaAbate (Data Abate)"});
  }
  int64_t count(const std::string& sql) { return scalar(sql).toInt(); }
  bool itemEmErro(int64_t id) {
    return count(
               "SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
               "WHERE ID_INTEGRACAO_LOG_ITEM = " +
               std::to_string(id)) == 1;
  }
};

TEST_F(ReexecucaoTest, ThePlanLeavesOutRepeatedResolvedAndEmptyEntriesSayingWhyAndWritesNothing) {
  // A re-send of a day without lots would go out with an empty "lote_abate".
  falhaEscala(15, "01/01/2000");
  // Recorded offline: never sent, so it still runs.
  entrada({16, Pedidos, at(2024, 5, 15, 8), db::Variant("06/05/2024"), "Offline", 0});
  const int64_t entradas = count("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG");
  webapi::tVizodiruRid cliente(db::Database::byName("Data_Base"));

  const console::PlanoReexecucao plano = ReexecucaoLog::planejar(
      ReexecucaoLog::congelar(*session, {10, 11, 12, 13, 14, 15, 10, 16}), &cliente);

  std::vector<int64_t> executadas;
  for (const auto& e : plano.entradas) executadas.push_back(e.id);
  EXPECT_EQ(executadas, (std::vector<int64_t>{10, 13, 16}));
  ASSERT_EQ(plano.ignoradas.size(), 5u);
  struct Esperada {
    int64_t id;
    EntradaIgnorada::Motivo motivo;
    std::string detalhe;
  };
  const std::vector<Esperada> esperadas = {
      {11, EntradaIgnorada::Motivo::JaResolvida,
       "já resolvido: não é uma falha pendente (Executada)"},
      {12, EntradaIgnorada::Motivo::JaResolvida, "já resolvido pelo log 10"},
      {14, EntradaIgnorada::Motivo::JaResolvida, "já resolvido: nenhum item com erro"},
      {15, EntradaIgnorada::Motivo::DocumentoVazio,
       "O reenvio de \"enviarEscalaAbate (Data Abate)\" (chave 01/01/2000) não pode ser feito: a "
       "lista \"lote_abate\" do documento sairia vazia, pois os dados da planta não existem mais. "
       "Nada foi enviado nem gravado no log."},
      {10, EntradaIgnorada::Motivo::Repetida, "repetido na lista"},
  };
  for (size_t k = 0; k < esperadas.size(); ++k) {
    EXPECT_EQ(plano.ignoradas[k].id, esperadas[k].id) << k;
    EXPECT_EQ(plano.ignoradas[k].motivo, esperadas[k].motivo) << k;
    EXPECT_EQ(plano.ignoradas[k].detalhe, esperadas[k].detalhe) << k;
  }
  const std::string resumo = plano.resumo();
  EXPECT_EQ(resumo.rfind("Pedidos: 2\nProdutos: 1\nTotal: 3\nIgnorados: 5 (1 repetidos, 3 já "
                         "resolvidos, 1 com documento vazio)\nLog 11 (Pedidos): já resolvido",
                         0),
            0u)
      << resumo;
  EXPECT_EQ(count("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG"), entradas);
  EXPECT_TRUE(console::HistoricoRecurso::ler(*session, Pedidos).empty());
}

TEST_F(ReexecucaoTest, TheItemsInErrorGoToTheResolveByTheirIdsAndFailuresAreSaidInWords) {
  // EscalaAbate's target is a URL path: its "resolve procedure" is no procedure of the database.
  falhaEscala(17, "03/05/2024");
  const console::PlanoReexecucao plano =
      ReexecucaoLog::planejar(ReexecucaoLog::congelar(*session, {13, 10, 17}), nullptr);
  ASSERT_EQ(plano.entradas.size(), 3u);
  const auto resultados = ReexecucaoLog::executar(*session, plano, nullptr);
  ASSERT_EQ(resultados.size(), 3u);

  EXPECT_EQ(resultados[0].texto(), "Log 13 (Produtos): resolve ok; sem pendência")
      << resultados[0].tecnico;
  EXPECT_FALSE(itemEmErro(130));
  EXPECT_FALSE(itemEmErro(132));
  EXPECT_EQ(resultados[1].texto(), "Log 10 (Pedidos): resolve ok; sem pendência")
      << resultados[1].tecnico;

  const console::ResultadoReexecucao& falha = resultados[2];
  EXPECT_EQ(falha.texto(),
            "Log 17 (EscalaAbate): falhou: o procedimento de resolução /api/escala-abate_RESOLVE "
            "falhou; continua pendente");
  EXPECT_NE(falha.tecnico.find("ORA-"), std::string::npos) << falha.tecnico;
  EXPECT_EQ(ReexecucaoLog::informacoesTecnicas(resultados),
            "Log 17 (EscalaAbate):\n" + falha.tecnico);
  const auto historico = console::HistoricoRecurso::ler(*session, Produtos);
  ASSERT_FALSE(historico.empty());
  EXPECT_EQ(historico[0].acao, "REEXECUTAR");
  EXPECT_EQ(historico[0].detalhe, "Log 13 (Produtos): resolve ok; sem pendência");
}

TEST_F(ReexecucaoTest, TheSearchWindowsReexecutarShowsThePlanAndRunsTheItemsOfAnEntry) {
  console::LogSearchCriteria c;
  c.api = kApiTervalis;
  c.inicio = at(2024, 5, 1);
  const ReexecucaoNaJanela visto = reexecutarTodos(c);
  const std::string &question = visto.pergunta, &report = visto.relatorio,
                    &details = visto.detalhes;
  EXPECT_EQ(question.rfind("Serão executados novamente:\nPedidos: 1\nProdutos: 1\nTotal: 2\n"
                           "Ignorados: 3 (3 já resolvidos)\n",
                           0),
            0u)
      << question;
  EXPECT_NE(report.find("\nLog 13 (Produtos): resolve ok; sem pendência"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\nLog 10 (Pedidos): resolve ok; sem pendência"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("ORA-"), std::string::npos) << report;
  EXPECT_EQ(details, "");
  EXPECT_FALSE(itemEmErro(130));
  EXPECT_FALSE(itemEmErro(132));
}

}  // namespace

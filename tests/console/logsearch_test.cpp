// The log search over every resource: its criteria, the text table kept by the database, the
// export, and the search window opened from the console and from the log viewer's search box.

#include "LogSearchFixture.h"
#include "ReexecutarNaJanela.h"
#include "RoutineDouble.h"

#include "console/ConsoleIntegracao.h"
#include "console/documento/Documento.h"
#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/LogSearchModel.h"
#include "console/logsearch/PesquisaLog.h"

#include "console/historico/HistoricoRecurso.h"
#include "db/Error.h"
#include "hostdb/CallArguments.h"
#include "hostdb/ProcedureRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <sstream>

using namespace logsearchtest;
using console::LogSearch;
using console::LogSearchCriteria;

namespace {

// Four entries over three resources with the clock fixed at 15 May 2024, 10:30. Their ids rise
// with their times, so a newest-first list of the whole log reads 4, 3, 2, 1. The window tests
// further down derive from this fixture, so a changed entry here moves their expected rows too.
class LogSearchCriteriaTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    // The three spellings matter: entry 1 has "Lote 4005", entry 2 "lote_4005" and entry 4 "LOTE
    // 4005". Together they tell a search that ignores case from one that treats the underscore as
    // a wildcard.
    doc({1, EscalaAbate, at(2024, 5, 1, 8), "{\"lote\": \"Lote 4005\", \"peso\": 510}"});
    doc({2, Pedidos, at(2024, 5, 10, 9), "{\"pedido\": \"lote_4005\"}", "{\"erro\": \"recusado\"}",
         "Pedido recusado: 100% duplicado", "Falha na Execução", 1});
    // The trailing 0 and 2 come out in the export as RESOLVE_INTEGRACAO 0 and
    // ID_RESOLVE_INTEGRACAO 2, so this entry is settled and stays out of the pending failures.
    doc({3, Pedidos, at(2024, 5, 14, 9), "{\"pedido\": 77}", "{\"result\": 1}", "ok", "Resolvido",
         0, 2});
    doc({4, Produtos, at(2024, 5, 15, 9), "{\"produto\": \"LOTE 4005\"}", "{}", "Tempo esgotado",
         "Falha na Execução", 1});
  }
  // Keeps the order in which the search returned the rows, so comparing the list checks the
  // newest-first order as well as the members.
  std::vector<int64_t> ids(const LogSearchCriteria& c) {
    std::vector<int64_t> list;
    for (const auto& r : LogSearch::run(*session, c).rows) list.push_back(r.id);
    return list;
  }
};

TEST_F(LogSearchCriteriaTest, EachCriterionNarrowsTheEntriesOfEveryResourceNewestFirst) {
  struct Case {
    const char* name;
    LogSearchCriteria criteria;
    std::vector<int64_t> expected;
  };
  // Starts from default criteria and applies one setter, so each case names only the fields it
  // changes and the others stay unrestricted.
  auto c = [](auto set) {
    LogSearchCriteria x;
    set(x);
    return x;
  };
  // Entry 2 is stamped exactly 10 May 09:00 and is expected both from that time and up to it: the
  // two ends of the period are inclusive. As a wildcard, the underscore in "lote_4005" would also
  // have matched the spaces in entries 1 and 4.
  const std::vector<Case> cases = {
      {"nothing: every resource", {}, {4, 3, 2, 1}},
      {"text ignores case, in sent documents", c([](auto& x) { x.texto = "lote 4005"; }), {4, 1}},
      {"text in the returned document", c([](auto& x) { x.texto = "RECUSADO\""; }), {2}},
      {"text in the message", c([](auto& x) { x.texto = "tempo esgot"; }), {4}},
      {"underscore is a plain character", c([](auto& x) { x.texto = "lote_4005"; }), {2}},
      {"percent is a plain character", c([](auto& x) { x.texto = "100%"; }), {2}},
      {"a text found nowhere", c([](auto& x) { x.texto = "lote 9999"; }), {}},
      {"situation", c([](auto& x) { x.situacao = "Falha na Execução"; }), {4, 2}},
      {"pending failures only", c([](auto& x) { x.somentePendentes = true; }), {4, 2}},
      {"resource", c([](auto& x) { x.recurso = Pedidos; }), {3, 2}},
      {"API", c([](auto& x) { x.api = kApiTervalis; }), {4, 3, 2}},
      {"from a time", c([](auto& x) { x.inicio = at(2024, 5, 10, 9); }), {4, 3, 2}},
      {"up to a time", c([](auto& x) { x.fim = at(2024, 5, 10, 9); }), {2, 1}},
      {"text, API and period together",
       c([](auto& x) {
         // "4005" alone is in entries 1, 2 and 4. The API drops entry 1 and the start on 12 May
         // drops entry 2, so leaving out one of these criteria would change the result.
         x.texto = "4005";
         x.api = kApiTervalis;
         x.inicio = at(2024, 5, 12);
       }),
       {4}},
      {"a set of ids",
       c([](auto& x) {
         // The ids are given in ascending order, yet the result is still newest first.
         x.ids = {1, 3};
       }),
       {3, 1}},
  };
  for (const Case& k : cases) EXPECT_EQ(ids(k.criteria), k.expected) << k.name;
}

TEST_F(LogSearchCriteriaTest, PendingFailuresIncludeAnEntryWithAnItemStillInError) {
  doc({5, Produtos, at(2024, 5, 15, 9, 30), "{\"produtos\": 3}"});
  item(51, 5, "5101", 0, "Success");
  item(52, 5, "5102", 1, "Produto sem NCM cadastrado");
  doc({6, Produtos, at(2024, 5, 15, 9, 40), "{\"produtos\": 1}"});
  item(61, 6, "5111", 0, "Success");
  LogSearchCriteria c;
  c.somentePendentes = true;
  EXPECT_EQ(ids(c), (std::vector<int64_t>{5, 4, 2}));
}

TEST_F(LogSearchCriteriaTest, TheLimitKeepsTheNewestAndSaysMoreMatched) {
  LogSearchCriteria c;
  // Four entries match. A limit of 2 keeps 4 and 3 and reports truncation, while a limit of 4 is
  // met exactly and must not: the flag means that more matched than were listed, not that the
  // limit was reached.
  c.limite = 2;
  const console::LogSearchResult r = LogSearch::run(*session, c);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].id, 4);
  EXPECT_TRUE(r.truncated);
  c.limite = 4;
  EXPECT_FALSE(LogSearch::run(*session, c).truncated);
}

// A text search reads the newest ids first, in windows that grow until one holds more than the
// limit, and within a period only the ids of the period's entries: what it lists and whether it
// says more matched are those of a search of the whole log.
TEST_F(LogSearchCriteriaTest, TheNewestFirstWindowsGiveWhatTheWholeLogGives) {
  // These ids lie far above the fixture's 1 to 4, so a search that walks the ids downwards has to
  // cross long stretches without an entry before it reaches the old ones.
  for (int64_t id : {25000, 25001, 40000})
    doc({id, Pedidos, at(2024, 5, 15, 9), "{\"lote\": 4005}"});
  // Written late with an early time: ids do not follow the times.
  doc({30000, Pedidos, at(2024, 5, 1, 10), "{\"lote\": 4005}"});
  // An empty optional, which leaves that end of the period open.
  const std::optional<db::DateTime> todos;
  struct Case {
    int limite;
    std::optional<db::DateTime> inicio, fim;
    std::vector<int64_t> ids;
    bool truncated;
  } cases[] = {
      {2, todos, todos, {40000, 30000}, true},  // the first window holds more than the limit
      {5, todos, todos, {40000, 30000, 25001, 25000, 4}, true},  // too few: the whole log is read
      {7, todos, todos, {40000, 30000, 25001, 25000, 4, 2, 1}, false},
      {1, at(2024, 5, 1), at(2024, 5, 2), {30000}, true},  // the day of ids 1 and 30000
      {3, at(2024, 5, 1), at(2024, 5, 2), {30000, 1}, false},
      {3, at(2024, 5, 15), todos, {40000, 25001, 25000}, true},
      {3, at(2024, 5, 2), at(2024, 5, 9), {}, false},  // no entry in the period
  };
  // Seven entries contain "4005": the four written here and the fixture's 1, 2 and 4. Hence limit
  // 5 is truncated and limit 7 is not. From 15 May on there are four matches (40000, 25001, 25000
  // and 4), so limit 3 is truncated. The lists follow the ids and not the times: 30000, dated 1
  // May, comes before 25001, dated 15 May.
  for (const Case& c : cases) {
    LogSearchCriteria criteria;
    criteria.texto = "4005";
    criteria.limite = c.limite;
    criteria.inicio = c.inicio;
    criteria.fim = c.fim;
    const console::LogSearchResult r = LogSearch::run(*session, criteria);
    std::vector<int64_t> listed;
    for (const auto& row : r.rows) listed.push_back(row.id);
    EXPECT_EQ(listed, c.ids) << "limit " << c.limite;
    EXPECT_EQ(r.truncated, c.truncated) << "limit " << c.limite;
  }
}

TEST_F(LogSearchCriteriaTest, AUserSeesOnlyTheLogOfTheApisHeBelongsTo) {
  // AUDITOR is made an ordinary member of API 2 only, so entry 1, which belongs to the other API,
  // must disappear from his list.
  exec(
      "INSERT INTO KOVRA_MAT.INTEGRACAO_USUARIO (ID_INTEGRACAO_API, USERNAME, ADMIN) VALUES (2, 'AUDITOR', 0)");
  auto auditor = backend->connect("AUDITOR");
  std::vector<int64_t> seen;
  // The criteria are empty, so what narrows the rows is the user of the session passed in.
  for (const auto& r : LogSearch::run(*auditor, {}).rows) seen.push_back(r.id);
  EXPECT_EQ(seen, (std::vector<int64_t>{4, 3, 2}));
  auto visitor = backend->connect(hostdb::DemoData::kUserWithoutApis);
  // A user without APIs gets an empty list, not an error.
  EXPECT_TRUE(LogSearch::run(*visitor, {}).rows.empty());
}

TEST_F(LogSearchCriteriaTest, TheTextTableFollowsChangedAndDeletedEntries) {
  // The entry is changed by plain SQL and nothing here refreshes the text table, so the new text
  // can only be found if the database keeps that table in step by itself.
  exec(
      "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET JSON_ENVIO = '{\"lote\": \"Lote 5006\"}' WHERE ID_INTEGRACAO_LOG = 1");
  LogSearchCriteria c;
  c.texto = "lote 5006";
  EXPECT_EQ(ids(c), (std::vector<int64_t>{1}));
  // Entry 1 must no longer be found by its old text. Entry 2 does not match either, because it has
  // an underscore where the search has a space, which leaves entry 4 until it is deleted below.
  c.texto = "lote 4005";
  EXPECT_EQ(ids(c), (std::vector<int64_t>{4}));
  exec("DELETE KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = 4");
  EXPECT_TRUE(ids(c).empty());
}

TEST_F(LogSearchCriteriaTest, AStartAfterTheEndIsRefused) {
  LogSearchCriteria c;
  c.inicio = at(2024, 5, 2);
  c.fim = at(2024, 5, 1);
  // A reversed period raises an error, so it cannot be mistaken for a search that found nothing.
  EXPECT_THROW(LogSearch::run(*session, c), db::Error);
}

// --- Export
// -----------------------------------------------------------------------------------------

TEST_F(LogSearchCriteriaTest, CsvQuotesWhatWouldBreakAFieldAndJsonKeepsEveryDocument) {
  LogSearchCriteria c;
  c.ids = {2, 3};
  exec(
      "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET INFORMACOES = 'linha 1' || CHR(10) || 'linha \"2\"; fim' "
      "WHERE ID_INTEGRACAO_LOG = 2");
  const auto rows = LogSearch::run(*session, c).rows;
  std::ostringstream csv;
  console::LogExport::write(csv, rows, console::LogExport::Format::Csv, false);
  std::istringstream lines(csv.str());
  std::string header;
  std::getline(lines, header);
  EXPECT_EQ(
      header,
      "\xEF\xBB\xBFId;Id API;API;Id Recurso;Recurso;Data/Hora do envio;Situação;Identificador;Chave;"
      "Resolve;Id Resolve;Mensagem Retorno;Informações Adicionais\r");
  EXPECT_NE(
      csv.str().find(
          "3;2;TERVALIS-API;4;Pedidos;14/05/2024 09:00:00;Resolvido;ENVIAR (Data);15/05/2024;0;2;ok;\r\n"),
      std::string::npos);
  EXPECT_NE(csv.str().find(";\"linha 1\nlinha \"\"2\"\"; fim\"\r\n"), std::string::npos);
  EXPECT_EQ(csv.str().find("lote_4005"), std::string::npos);  // no documents asked for

  std::ostringstream json;
  console::LogExport::write(json, rows, console::LogExport::Format::Json, true);
  const nlohmann::json parsed = nlohmann::json::parse(json.str());
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0]["ID_INTEGRACAO_LOG"], 3);
  EXPECT_EQ(parsed[0]["ID_RESOLVE_INTEGRACAO"], 2);
  EXPECT_TRUE(parsed[1]["ID_RESOLVE_INTEGRACAO"].is_null());
  EXPECT_EQ(parsed[1]["JSON_ENVIO"], "{\"pedido\": \"lote_4005\"}");
  EXPECT_EQ(parsed[1]["MENSAGEM_RETORNO"], "Pedido recusado: 100% duplicado");
}

TEST_F(LogSearchCriteriaTest, AnExportThatCannotBeWrittenFailsAndLeavesNoPartialFile) {
  // A folder where the file should go: written, then refused when it takes the file's place.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("saida.csv")));
  // Writing goes first to "saida.csv.part", which then takes the final name. The folder of that
  // name blocks the last step, so the partial file already exists when the export fails and has to
  // be removed.
  EXPECT_THROW(console::LogExport::writeFile(path("saida.csv").toStdString(), {},
                                             console::LogExport::Format::Csv, false),
               db::Error);
  EXPECT_FALSE(QFile::exists(path("saida.csv.part")));
  // Here the parent folder does not exist, so there is nowhere to create even the partial file.
  EXPECT_THROW(console::LogExport::writeFile(path("missing/log.csv").toStdString(), {},
                                             console::LogExport::Format::Csv, false),
               db::Error);
}

// --- The search window ---------------------------------------------------------------------------

class PesquisaLogWindowTest : public LogSearchCriteriaTest {
protected:
  void TearDown() override {
    // The window is freed before the base fixture is torn down, and the global pointer is cleared
    // so that a later test cannot reach a freed form. Tests that open no console leave
    // consoleWindow null and skip this.
    if (consoleWindow) {
      consoleWindow->free();
      console::F_ConsoleIntegracao = nullptr;
    }
    LogSearchCriteriaTest::TearDown();
  }
  console::TF_ConsoleIntegracao* consoleWindow = nullptr;
};

TEST_F(PesquisaLogWindowTest, TheConsolesPesquisarLogSearchesEveryResourceAndOpensADocument) {
  consoleWindow = ui::createForm<console::TF_ConsoleIntegracao>();
  console::F_ConsoleIntegracao = consoleWindow;
  uitest::showActive(consoleWindow);
  auto* button = consoleWindow->findChild<QAbstractButton*>(QStringLiteral("B_PesquisarLog"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text().toStdString(), "Pesquisar Log");

  std::vector<std::string> listed, documentLines;
  std::string total, caption, occurrences;
  // The handler must be in place before the button is clicked, because the click does not return
  // until the modal window closes. What it sees is copied into the locals above and checked
  // afterwards.
  uitest::whenModal([&](QWidget* modal) {
    auto* w = qobject_cast<console::TF_ConsoleIntegracaoPesquisaLog*>(modal);
    if (!w) {
      ADD_FAILURE() << "the modal window is not the log search";
      // An unexpected window has to be closed too, or the click that opened it would never return.
      modal->close();
      return;
    }
    // Opens on the week before today: entry 1 (1 May) is outside.
    w->B_Pesquisar->click();
    EXPECT_EQ(w->resultado()->rowCount(), 3);
    // Within that week only entry 4 matches: entry 1 is outside the period and entry 2 has an
    // underscore in place of the space.
    w->edtTexto->setText(QStringLiteral("Lote 4005"));
    w->B_Pesquisar->click();
    for (int r = 0; r < w->resultado()->rowCount(); ++r)
      listed.push_back(w->resultado()
                           ->index(r, console::LogSearchModel::Recurso)
                           .data()
                           .toString()
                           .toStdString());
    total = w->lblTotal->text().toStdString();
    uitest::saveScreenshot(w, QStringLiteral("pesquisa_log"));
    // A double click on the sent document opens it, indented.
    uitest::whenModal([&](QWidget* docWindow) {
      auto* d = qobject_cast<console::TF_ConsoleIntegracaoDocumento*>(docWindow);
      if (d) {
        caption = d->windowTitle().toStdString();
        documentLines = {};
        for (const QString& l : d->memoDocumento->toPlainText().split('\n'))
          documentLines.push_back(l.toStdString());
        // Setting the text is enough to update the count of occurrences; no button is pressed.
        d->edtPesquisa->setText(QStringLiteral("4005"));
        occurrences = d->lblOcorrencias->text().toStdString();
        uitest::saveScreenshot(d, QStringLiteral("documento"));
      }
      // Outside the type check, so whatever window came up is closed and the double click can
      // return.
      docWindow->close();
    });
    // The column of the cell decides which document opens: Envio gives the sent one, as the
    // caption checked below confirms.
    const QModelIndex cell = w->resultado()->index(0, console::LogSearchModel::Envio);
    emit w->grdResultado->doubleClicked(cell);
    w->B_Sair->click();
  });
  button->click();
  EXPECT_EQ(listed, (std::vector<std::string>{"Produtos"}));
  EXPECT_EQ(total, "1 registro encontrado.");
  EXPECT_EQ(caption, "Documento - Arquivo (Enviado) - Log 4");
  // The stored document is a single line; the window breaks it into three and indents the field by
  // two spaces.
  EXPECT_EQ(documentLines, (std::vector<std::string>{"{", "  \"produto\": \"LOTE 4005\"", "}"}));
  EXPECT_EQ(occurrences, "1 ocorrência");
  // Closing the search must also reset its global pointer.
  EXPECT_EQ(console::F_ConsoleIntegracaoPesquisaLog, nullptr);
}

TEST_F(PesquisaLogWindowTest,
       TheViewersSearchBoxSearchesItsResourceAndPeriodAndExportsWhatItShows) {
  open(Pedidos);
  period(4);  // "Mês Atual": 1 May to today's midnight
  viewer->B_Localiza->click();
  auto* box = viewer->findChild<QLineEdit*>(QStringLiteral("edtPesquisaLog"));
  ASSERT_NE(box, nullptr);
  box->setText(QStringLiteral("RECUSADO"));
  std::vector<int64_t> found;
  std::string resource;
  uitest::whenModal([&](QWidget* modal) {
    auto* w = qobject_cast<console::TF_ConsoleIntegracaoPesquisaLog*>(modal);
    if (w) {
      // No search button is pressed here: opened from the viewer, the window already holds its
      // results when it appears.
      for (const auto& r : w->resultado()->rows()) found.push_back(r.id);
      resource = w->cbRecurso->currentText().toStdString();
    }
    modal->close();
  });
  viewer->findChild<QToolButton*>(QStringLiteral("B_PesquisarLog"))->click();
  EXPECT_EQ(found, (std::vector<int64_t>{2}));
  EXPECT_EQ(resource, "Pedidos");

  // Export of the two entries listed, as JSON with their documents.
  console::Prompts::queueAnswer(path("pedidos.json"));
  // The file name and the Yes are both queued before the click, because the export asks its
  // questions while the click is still running.
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  viewer->findChild<QAbstractButton*>(QStringLiteral("B_Exportar"))->click();
  const nlohmann::json exported = nlohmann::json::parse(readFile(path("pedidos.json")));
  // The search for "RECUSADO" found only entry 2, but the viewer exports its own list, entries 3
  // and 2, which the search did not narrow.
  ASSERT_EQ(exported.size(), 2u);
  EXPECT_EQ(exported[0]["ID_INTEGRACAO_LOG"], 3);
  EXPECT_EQ(exported[1]["JSON_RETORNO"], "{\"erro\": \"recusado\"}");
  EXPECT_EQ(shown(ui::MessageIcon::Information).back(),
            "2 registros exportados para " + path("pedidos.json").toStdString() + ".");

  // A cancelled file question writes nothing and says nothing.
  ui::Dialogs::clearShown();
  // No file name is queued this time, which counts as cancelling the question. The messages were
  // cleared above so that the earlier success message is not taken for a new one.
  viewer->findChild<QAbstractButton*>(QStringLiteral("B_Exportar"))->click();
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(PesquisaLogWindowTest,
       ReexecutarRunsTheFrozenTickedSetAfterShowingItPerResourceAndReportsEachEntry) {
  // A resolve marks the entry resolved by a new one; Produtos's fails for its item 40.
  const char* const resolved =
      "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = 99 WHERE ID_INTEGRACAO_LOG = :id";
  consoletest::RoutineDouble pedidos(*backend, kPedidosResolve);
  consoletest::RoutineDouble produtos(*backend, kProdutosResolve, &pedidos);
  pedidos.record(std::nullopt, resolved);
  produtos.record({{"40", "ORA-20001: produto sem cadastro"}}, resolved);
  // Produtos writes log items: its resolve takes the ids of the entry's items in error.
  item(40, 4, "P1", 1, "recusado");
  console::LogSearchCriteria c;
  c.api = kApiTervalis;
  c.inicio = at(2024, 5, 1);
  const ReexecucaoNaJanela visto = reexecutarTodos(
      c,
      [](console::TF_ConsoleIntegracaoPesquisaLog& w) { w.B_Reexecutar->click(); },  // none ticked
      [this] {
        // Logged after the ticks: never part of the set.
        doc({5, Pedidos, at(2024, 5, 15, 10, 20), "{}", "{}", "x", "Falha na Execução", 1});
      });
  const std::string &question = visto.pergunta, &report = visto.relatorio,
                    &details = visto.detalhes;
  EXPECT_EQ(shown(ui::MessageIcon::Warning).front(),
            "É necessário selecionar ao menos um registro para execução.");
  // Entry 3 is resolved already: left out, and said why.
  EXPECT_EQ(question,
            "Serão executados novamente:\nPedidos: 1\nProdutos: 1\nTotal: 2\nIgnorados: 1 (1 já "
            "resolvidos)\nLog 3 (Pedidos): já resolvido pelo log 2\n\nDeseja continuar?");
  using Call = consoletest::RoutineDouble::Call;
  EXPECT_EQ(pedidos.log(),
            (std::vector<Call>{{kProdutosResolve, {"40"}}, {kPedidosResolve, {"2"}}}));
  std::vector<std::string> lines;
  for (const QString& l : QString::fromStdString(report).split('\n'))
    lines.push_back(l.toStdString());
  ASSERT_EQ(lines.size(), 4u) << report;
  EXPECT_EQ(lines[0], "Execução das integrações concluida.");
  // What failed in words on the entry's line; the database's text behind the details.
  EXPECT_EQ(lines[2], std::string("Log 4 (Produtos): falhou: o procedimento de resolução ") +
                          kProdutosResolve + " falhou em 1 de 1 itens; continua pendente");
  EXPECT_EQ(lines[3], "Log 2 (Pedidos): resolve ok; sem pendência");
  EXPECT_EQ(details.rfind("Log 4 (Produtos):\nitem 40: ORA-20001: produto sem cadastro", 0), 0u)
      << details;
  const auto history = console::HistoricoRecurso::ler(*session, Pedidos);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].acao, "REEXECUTAR");
  EXPECT_EQ(history[0].detalhe, "Log 2 (Pedidos): resolve ok; sem pendência");
}

}  // namespace

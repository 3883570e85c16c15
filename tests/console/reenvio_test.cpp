// "Comparar Reenvio" of the log viewer over the demo catalogue and plant: a failed entry whose
// data changed after it was sent shows the changed lines marked on both sides, unchanged data
// shows the documents equal, an entry whose re-send cannot be built is explained and writes
// nothing; and `ic-host resend-diff` over a demo folder.

#include "DetalheLogFixture.h"

#include "ConsoleCommands.h"
#include "console/reenvio/ComparaReenvio.h"
#include "webapi/VizodiruRid.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <sstream>

using namespace detalhelogtest;
using console::TF_ConsoleIntegracaoComparaReenvio;

namespace {

constexpr int64_t kRecebimento = 3;  // VIZODIRURID, "Recebimento"

class ReenvioTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }

  // A failed exchange of the slaughter-data API that sent what its re-send builds now.
  void falhaEnviada(int64_t id, int64_t recurso, const std::string& identificador,
                    const std::string& chave) {
    // The entry has to exist before montarReenvio can build from its id. The result is then stored
    // as the sent document, so the two sides start out equal, and a test that wants differences
    // must change the plant data after this call.
    entrada(
        {id, recurso, at(2024, 5, 15, 10, 0), chave, "Falha na Execução", 1, {}, identificador});
    webapi::tVizodiruRid api(db::Database::byName("Data_Base"));
    session->execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET JSON_ENVIO = :envio "
         " WHERE ID_INTEGRACAO_LOG = :id",
         {{"envio", api.montarReenvio(double(id))}, {"id", id}}});
  }
  // Taken before and after an action, the counts show that the comparison wrote nothing.
  int64_t contar(const char* tabela) {
    return scalar(std::string("select count(*) from KOVRA_MAT.") + tabela).toInt();
  }
  // The button works on the viewer's current entry, so a test selects one before it reads the
  // button's state or clicks it.
  void selecionar(int64_t id) {
    viewer->grid_log->setCurrentIndex(model().entryIndex(entryOf(id), column("CHAVE")));
  }
  QAbstractButton* botao() const {
    return viewer->findChild<QAbstractButton*>(QStringLiteral("B_CompararReenvio"));
  }

  // What the comparison window showed.
  struct Visto {
    std::string titulo, resumo;
    std::vector<std::string> esquerda, direita;
    // The maps are ordered by row, so begin() gives the first marked row.
    std::map<int, QColor> marcasEsquerda, marcasDireita;  // row -> background
    bool proximaHabilitada = false;
    // Both stay at -1 if the window never opened, and the second also when there is no next
    // difference to go to.
    int linhaAoAbrir = -1, linhaAposProxima = -1;
  };
  // Reads the colours back from the memo's extra selections, keyed by line number. An unmarked row
  // has no key, so count() tells whether a row is marked.
  static std::map<int, QColor> marcas(QPlainTextEdit* memo) {
    std::map<int, QColor> m;
    for (const QTextEdit::ExtraSelection& s : memo->extraSelections())
      m[s.cursor.blockNumber()] = s.format.background().color();
    return m;
  }
  Visto comparar(const char* foto = nullptr) {
    Visto v;
    // Set before the click because the window is modal. The contents are copied into v, since the
    // widgets are not to be used once the window has closed.
    uitest::whenModal([&](QWidget* modal) {
      auto* w = qobject_cast<TF_ConsoleIntegracaoComparaReenvio*>(modal);
      if (!w) {
        ADD_FAILURE() << "the modal window is not the comparison";
        modal->close();
        return;
      }
      v.titulo = w->windowTitle().toStdString();
      v.resumo = w->lblDiferencas->text().toStdString();
      for (const QString& l : w->memoEnviado->toPlainText().split('\n'))
        v.esquerda.push_back(l.toStdString());
      for (const QString& l : w->memoReenvio->toPlainText().split('\n'))
        v.direita.push_back(l.toStdString());
      v.marcasEsquerda = marcas(w->memoEnviado);
      v.marcasDireita = marcas(w->memoReenvio);
      // Read before the button moves the cursor, otherwise the row on which the window opened
      // would be lost.
      v.linhaAoAbrir = w->memoEnviado->textCursor().blockNumber();
      v.proximaHabilitada = w->B_ProximaDiferenca->isEnabled();
      if (v.proximaHabilitada) {
        w->B_ProximaDiferenca->click();
        // Read from the right-hand memo, although the opening row came from the left: the move
        // must reach both sides.
        v.linhaAposProxima = w->memoReenvio->textCursor().blockNumber();
      }
      if (foto) uitest::saveScreenshot(w, QString::fromUtf8(foto));
      w->B_Sair->click();
    });
    botao()->click();
    return v;
  }
};

TEST_F(ReenvioTest, ChangedDataAfterTheFailureShowsTheChangedLinesMarkedOnBothSides) {
  falhaEnviada(1, EscalaAbate, "enviarEscalaAbate (Data Abate)", "15/05/2024");
  // Fixed after the failure: the fat of lot 101, and lot 102 taken out of the day.
  exec("UPDATE KOVRA_PEC.LOTE_ABATE SET QTDE_GRAXA_BOI = 14 WHERE ID_LOTE_ABATE = 4001");
  // The documents are built for the day in the key, 15/05/2024. Ten days later the lot falls
  // outside that day, so the re-send leaves it out.
  exec("UPDATE KOVRA_PEC.LOTE_ABATE SET DATA = DATA + 10 WHERE ID_LOTE_ABATE = 4002");
  // Counted after the failed entry was written, so only what the comparison itself adds would
  // show.
  const int64_t logs = contar("INTEGRACAO_LOG");
  open(EscalaAbate);
  selecionar(1);
  ASSERT_TRUE(botao()->isEnabled());

  const Visto v = comparar("comparar_reenvio");
  EXPECT_EQ(v.titulo, "Documento Enviado x Reenvio - Log 1");
  // Rows missing on one side are filled with blanks, so the same index means the same row in both
  // memos. The checks below depend on this.
  ASSERT_EQ(v.esquerda.size(), v.direita.size());  // row against row
  // The fat: one changed row, yellow on both sides.
  int graxa = -1;
  for (size_t r = 0; r < v.esquerda.size(); ++r)
    if (v.esquerda[r].find("qtde_graxa_boi") != std::string::npos &&
        v.esquerda[r].find("12.5") != std::string::npos)
      graxa = int(r);
  ASSERT_GE(graxa, 0);
  EXPECT_NE(v.direita[size_t(graxa)].find("14"), std::string::npos) << v.direita[size_t(graxa)];
  // at() throws when the row has no mark, so an unmarked row fails the test instead of comparing
  // as an empty colour.
  EXPECT_EQ(v.marcasEsquerda.at(graxa), TF_ConsoleIntegracaoComparaReenvio::corAlterada());
  EXPECT_EQ(v.marcasDireita.at(graxa), TF_ConsoleIntegracaoComparaReenvio::corAlterada());
  // Lot 102 is only in what was sent: red on the left, a grey blank on the right.
  int lote102 = -1;
  for (size_t r = 0; r < v.esquerda.size(); ++r)
    if (v.esquerda[r].find("\"numero_lote\": 102") != std::string::npos) lote102 = int(r);
  ASSERT_GE(lote102, 0);
  EXPECT_EQ(v.direita[size_t(lote102)], "");
  EXPECT_EQ(v.marcasEsquerda.at(lote102), TF_ConsoleIntegracaoComparaReenvio::corRemovida());
  EXPECT_EQ(v.marcasDireita.at(lote102), TF_ConsoleIntegracaoComparaReenvio::corAusente());
  // Every marked row differs, every unmarked row is equal, and the count says how many.
  int marcadas = 0;
  for (size_t r = 0; r < v.esquerda.size(); ++r) {
    const bool marcada = v.marcasEsquerda.count(int(r)) > 0;
    // Checked for every row, so a mark on an equal row fails just as a difference without a mark
    // does.
    EXPECT_EQ(marcada, v.esquerda[r] != v.direita[r]) << r << ": " << v.esquerda[r];
    marcadas += marcada;
  }
  EXPECT_EQ(v.resumo, std::to_string(marcadas) + " diferenças");
  // It opens on the first difference; "Próxima Diferença" goes on to the next run.
  EXPECT_EQ(v.linhaAoAbrir, v.marcasEsquerda.begin()->first);
  EXPECT_TRUE(v.proximaHabilitada);
  // A strictly later row: the button must leave the run of differences on which the window opened.
  EXPECT_GT(v.linhaAposProxima, v.linhaAoAbrir);
  EXPECT_TRUE(v.marcasEsquerda.count(v.linhaAposProxima)) << v.linhaAposProxima;
  // Only read: nothing logged, nothing sent.
  EXPECT_EQ(contar("INTEGRACAO_LOG"), logs);
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(ReenvioTest, UnchangedDataShowsTheDocumentsEqual) {
  falhaEnviada(1, EscalaAbate, "enviarEscalaAbate (Data Abate)", "15/05/2024");
  entrada({2,
           EscalaAbate,
           at(2024, 5, 15, 10, 5),
           "15/05/2024",
           "Executada",
           0,
           {},
           "enviarEscalaAbate (Data Abate)"});
  open(EscalaAbate);
  selecionar(2);
  EXPECT_FALSE(botao()->isEnabled());  // executed: nothing to compare
  // Moving the selection back to the failed entry must enable the button again, so its state
  // follows the current entry.
  selecionar(1);
  ASSERT_TRUE(botao()->isEnabled());
  const Visto v = comparar();
  EXPECT_EQ(v.resumo, "Documentos iguais");
  EXPECT_EQ(v.esquerda, v.direita);
  // Without this, two empty documents would also pass as equal.
  EXPECT_GT(v.esquerda.size(), 3u);
  EXPECT_EQ(v.esquerda[0], "{");
  EXPECT_EQ(v.esquerda[1], "  \"lote_abate\": [");  // indented as the document window does
  EXPECT_TRUE(v.marcasEsquerda.empty());
  EXPECT_TRUE(v.marcasDireita.empty());
  EXPECT_FALSE(v.proximaHabilitada);
}

struct SemReenvio {
  // Also used as the name of the generated test, so it must be unique and hold only letters,
  // digits and underscores.
  const char* nome;
  int64_t recurso;
  const char* identificador;
  const char* chave;
  const char* motivo;  // part of the warning
};

class ReenvioRecusado : public ReenvioTest, public ::testing::WithParamInterface<SemReenvio> {};

TEST_P(ReenvioRecusado, TheButtonSaysWhyAndWritesNothing) {
  const SemReenvio& c = GetParam();
  entrada(
      {7, c.recurso, at(2024, 5, 15, 10, 0), c.chave, "Falha na Execução", 1, {}, c.identificador});
  // The history is counted along with the log, because a refused comparison must leave no trace in
  // either.
  const int64_t logs = contar("INTEGRACAO_LOG"), historico = contar("INTEGRACAO_RECURSO_HISTORICO");
  open(c.recurso);
  selecionar(7);
  // The button does not know beforehand that the re-send will fail. The reason appears only on the
  // click.
  ASSERT_TRUE(botao()->isEnabled());
  bool abriu = false;
  // No window is expected, so a handler that waits for one does not fit. If the comparison did
  // open, its modal loop would let this timer run and close it, and the test would fail instead of
  // hanging.
  QTimer vigia;
  vigia.setInterval(5);
  QObject::connect(&vigia, &QTimer::timeout, [&abriu] {
    if (auto* w =
            qobject_cast<TF_ConsoleIntegracaoComparaReenvio*>(QApplication::activeModalWidget())) {
      abriu = true;
      w->close();
    }
  });
  vigia.start();
  botao()->click();
  vigia.stop();
  EXPECT_FALSE(abriu);
  const auto avisos = shown(ui::MessageIcon::Warning);
  // Exactly one warning, which names the entry and gives the reason from the case.
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_EQ(avisos[0].rfind("Não é possível comparar o reenvio do log 7:\n", 0), 0u) << avisos[0];
  EXPECT_NE(avisos[0].find(c.motivo), std::string::npos) << avisos[0];
  EXPECT_EQ(contar("INTEGRACAO_LOG"), logs);
  EXPECT_EQ(contar("INTEGRACAO_RECURSO_HISTORICO"), historico);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ReenvioRecusado,
    ::testing::Values(
        SemReenvio{"OutraApi", Pedidos, "ENVIAR (Data)", "15/05/2024",
                   "Somente as integrações da API VizodiruRID têm reenvio; este registro é da API "
                   "TERVALIS-API."},
        SemReenvio{"IntegracaoSemReenvio", EscalaAbate, "enviarOutraCoisa (Data Abate)",
                   "15/05/2024", "A integração \"enviarOutraCoisa (Data Abate)\" não tem reenvio."},
        SemReenvio{"OrdemRemovida", kRecebimento, "enviarRecebimento (Ordem Compra Gado)", "9999",
                   "Ordem de Compra Integração não Informada!"},
        SemReenvio{"ChaveInvalida", EscalaAbate, "enviarEscalaAbate (Data Abate)", "ontem",
                   "O documento do reenvio não pôde ser montado com a chave \"ontem\""},
        // No lot on that day any more: the re-send would go out with an empty main list.
        SemReenvio{"DocumentoVazio", EscalaAbate, "enviarEscalaAbate (Data Abate)", "01/01/2000",
                   "a lista \"lote_abate\" do documento sairia vazia"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The command over a demo folder: the differences in unified form or as JSON, and the exit codes.
TEST(ResendDiffCommand, PrintsTheDifferencesOrRefusesWithExitCodes) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const std::string dir = pasta.path().toStdString();
  {
    auto host = hostdb::HostDatabase::create(dir);
    host->setFixedNow(at(2024, 5, 15, 10, 30));
    hostdb::DemoData::create(*host);
    auto s = host->connect(hostdb::DemoData::kAdminUser);
    db::Database database("Data_Base");
    database.adopt(s.get());
    s->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
         "DATA_CRIACAO_LOG, IDENTIFICADOR, CHAVE_CARACTER, SITUACAO, RESOLVE_INTEGRACAO) "
         "VALUES (900001, 1, SYSDATE, 'enviarEscalaAbate (Data Abate)', '15/05/2024', "
         "'Falha na Execução', 1)",
         {}});
    webapi::tVizodiruRid api(database);
    s->execute(
        {"UPDATE KOVRA_MAT.INTEGRACAO_LOG SET JSON_ENVIO = :e WHERE ID_INTEGRACAO_LOG = 900001",
         {{"e", api.montarReenvio(900001)}}});
    s->execute(
        {"UPDATE KOVRA_PEC.LOTE_ABATE SET QTDE_GRAXA_BOI = 14 WHERE ID_LOTE_ABATE = 4001", {}});
    // A day without lots: its re-send would go out empty.
    s->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, "
         "DATA_CRIACAO_LOG, IDENTIFICADOR, CHAVE_CARACTER, SITUACAO, RESOLVE_INTEGRACAO) "
         "VALUES (900002, 1, SYSDATE, 'enviarEscalaAbate (Data Abate)', '01/01/2000', "
         "'Falha na Execução', 1)",
         {}});
  }
  const auto run = [&dir](std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), dir);
    std::ostringstream o, e;
    const int code = host::runResendDiffCommand(args, o, e);
    out = o.str();
    err = e.str();
    return code;
  };
  std::string out, err;
  ASSERT_EQ(run({"--id", "900001"}, out, err), 0) << err;
  EXPECT_EQ(out.rfind("Log 900001 (EscalaAbate, enviarEscalaAbate (Data Abate)): 1 diferença\n"
                      "--- Log 900001 (enviado)\n+++ Log 900001 (reenvio)\n@@ ",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("\n-      \"qtde_graxa_boi\": 12.5,\n+      \"qtde_graxa_boi\": 14"),
            std::string::npos)
      << out;

  ASSERT_EQ(run({"--id", "900001", "--json"}, out, err), 0) << err;
  const nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["iguais"], false);
  EXPECT_EQ(j["diferencas"], 1);
  ASSERT_EQ(j["linhas"].size(), 1u);
  EXPECT_EQ(j["linhas"][0]["tipo"], "alterada");
  EXPECT_EQ(j["linhas"][0]["enviado"], "      \"qtde_graxa_boi\": 12.5,");
  EXPECT_EQ(j["linhas"][0]["linhaEnviado"], j["linhas"][0]["linhaReenvio"]);

  // An entry of another API: refused, exit 1, the reason on stderr.
  EXPECT_EQ(run({"--id", "999999"}, out, err), 1);
  EXPECT_NE(err.find("não existe"), std::string::npos) << err;
  EXPECT_EQ(run({"--id", "900002"}, out, err), 1);
  EXPECT_NE(err.find("a lista \"lote_abate\" do documento sairia vazia"), std::string::npos) << err;
  EXPECT_EQ(run({}, out, err), 2);
  EXPECT_NE(err.find("usage: ic-host resend-diff"), std::string::npos) << err;
  EXPECT_EQ(run({"--id", "x"}, out, err), 2);
}

}  // namespace

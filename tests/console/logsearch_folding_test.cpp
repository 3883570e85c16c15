// The log search compares texts in lower case and without accents, the same on both backends:
// the database's folding of the text table against db::TextFolding, the search's table of typed
// texts, the search window's Enter and the document window's marks.

#include "LogSearchFixture.h"

#include "console/documento/Documento.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/LogSearchModel.h"
#include "console/logsearch/PesquisaLog.h"

#include "db/QueryValue.h"
#include "db/TextFolding.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace logsearchtest;

namespace {

class LogSearchFoldingTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    doc({1, EscalaAbate, at(2024, 5, 15, 8), "{\"tipo\": \"AÇÃO\"}"});
    doc({2, Pedidos, at(2024, 5, 15, 8), "{}", "{}", "Programação não encontrada"});
    doc({3, Pedidos, at(2024, 5, 15, 8), "{}", "{\"r\": \"acao\"}"});
    doc({4, Produtos, at(2024, 5, 15, 8), "{\"plano\": \"PROGRAMAÇÃO ANUAL\"}"});
    doc({5, Pedidos, at(2024, 5, 15, 8), "{}", "{}", "desconto de 50% aplicado"});
    doc({6, Pedidos, at(2024, 5, 15, 8), "{}", "{}", "lote 5000"});
    doc({7, Produtos, at(2024, 5, 15, 8), "{\"item\": \"a_b\"}"});
    doc({8, Produtos, at(2024, 5, 15, 8), "{\"item\": \"axb\"}"});
  }
  std::vector<int64_t> ids(const std::string& texto, bool comDocumentos = true) {
    console::LogSearchCriteria c;
    c.texto = texto;
    c.comDocumentos = comDocumentos;
    std::vector<int64_t> list;
    for (const auto& r : console::LogSearch::run(*session, c).rows) list.push_back(r.id);
    return list;
  }
};

TEST_F(LogSearchFoldingTest, TheDatabaseFoldsTextsAsTheConsoleDoes) {
  std::vector<std::string> texts = {"AÇÃO ação acao", "NÃO ENCONTRADA", "Ñandú Øresund ÆÐÞß ×÷ ÿ Ý",
                                    "50% a_b \\ 'x'", "Āā ẞ € 日本",    ""};
  std::string latin1;  // every character of U+00A0..U+00FF
  for (char32_t cp = 0xA0; cp <= 0xFF; ++cp) {
    latin1 += char(0xC0 | (cp >> 6));
    latin1 += char(0x80 | (cp & 0x3F));
  }
  texts.push_back(latin1);
  std::string ascii;
  for (char c = ' '; c <= '~'; ++c) ascii += c;
  texts.push_back(ascii);
  for (const std::string& t : texts) {
    const db::Variant v =
        db::queryValue(*session, {"SELECT TEXTO_PESQUISA(:t) FROM DUAL", {{"t", db::Variant(t)}}});
    // An empty text is NULL to the host's database.
    EXPECT_EQ(v.isNull() ? std::string() : v.toString(), db::TextFolding::fold(t)) << t;
  }
  EXPECT_EQ(db::TextFolding::fold("AÇÃO Não PROGRAMAÇÃO"), "acao nao programacao");
}

TEST_F(LogSearchFoldingTest, ATypedTextFindsItsEntriesWhateverTheirCaseAndAccents) {
  struct Case {
    const char* texto;
    std::vector<int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"AÇÃO", {4, 3, 2, 1}},
      {"ação", {4, 3, 2, 1}},
      {"acao", {4, 3, 2, 1}},
      {"NÃO ENCONTRADA", {2}},
      {"PROGRAMAÇÃO", {4, 2}},
      {"çã", {5, 4, 3, 2, 1}},  // two letters: below the trigram index, read by a scan
      {"50%", {5}},
      {"a_b", {7}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ids(k.texto), k.expected) << k.texto;
    // The log viewer's search box reads no documents and must find the same.
    EXPECT_EQ(ids(k.texto, false), k.expected) << k.texto << " without documents";
  }
}

TEST_F(LogSearchFoldingTest, EnterInTextoSearchesAndKeepsTheWindowOpen) {
  int rows = -1;
  bool openAfterEnter = false;
  uitest::whenModal([&](QWidget* modal) {
    auto* w = qobject_cast<console::TF_ConsoleIntegracaoPesquisaLog*>(modal);
    if (w) {
      w->edtTexto->setText(QStringLiteral("PROGRAMAÇÃO"));
      QTest::keyClick(w->edtTexto, Qt::Key_Return);
      rows = w->resultado()->rowCount();
      openAfterEnter = w->isVisible();
    }
    modal->close();
  });
  auto* w = ui::createForm<console::TF_ConsoleIntegracaoPesquisaLog>();
  w->showModal();
  w->free();
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(openAfterEnter);
}

TEST_F(LogSearchFoldingTest, TheDocumentWindowMarksAndSelectsTheTextWhateverItsAccents) {
  console::TF_ConsoleIntegracaoDocumento janela(QStringLiteral("Arquivo (Enviado) - Log 2"),
                                                "Programação: AÇÃO, acao e ação.");
  janela.edtPesquisa->setText(QStringLiteral("AÇÃO"));
  EXPECT_EQ(janela.lblOcorrencias->text().toStdString(), "4 ocorrências");
  EXPECT_EQ(janela.memoDocumento->extraSelections().size(), 4);
  std::vector<std::string> selected;
  for (int k = 0; k < 5; ++k) {
    janela.B_Proximo->click();
    selected.push_back(janela.memoDocumento->textCursor().selectedText().toStdString());
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"ação", "AÇÃO", "acao", "ação", "ação"}));
}

}  // namespace

// The line comparison of the re-send window and command: equal, inserted, removed and changed
// lines, empty texts, a shortest script (checked against a plain LCS table on random texts), and
// the unified form.

#include "console/reenvio/DiferencaLinhas.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using console::DiferencaLinhas;
using console::LinhaComparada;
using T = LinhaComparada::Tipo;
using Linhas = std::vector<std::string>;

// The rows as "=a", "-a", "+b", "~a>b".
std::vector<std::string> mostrar(const Linhas& a, const Linhas& b) {
  std::vector<std::string> r;
  // A row without a line on one side carries a negative index there, which as a size_t is past the
  // end, so at() throws on a row of the wrong kind.
  for (const LinhaComparada& l : DiferencaLinhas::comparar(a, b)) {
    switch (l.tipo) {
      case T::Igual: r.push_back("=" + a.at(size_t(l.esquerda))); break;
      case T::Removida: r.push_back("-" + a.at(size_t(l.esquerda))); break;
      case T::Inserida: r.push_back("+" + b.at(size_t(l.direita))); break;
      case T::Alterada:
        r.push_back("~" + a.at(size_t(l.esquerda)) + ">" + b.at(size_t(l.direita)));
        break;
    }
  }
  return r;
}

// enviado is the left side and reenvio the right, in the order comparar takes them; esperado uses
// the notation of mostrar.
struct Caso {
  const char* nome;
  Linhas enviado, reenvio;
  std::vector<std::string> esperado;
};

class DiferencaLinhasCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(DiferencaLinhasCasos, LaysTheLinesOutSideBySide) {
  const Caso& c = GetParam();
  EXPECT_EQ(mostrar(c.enviado, c.reenvio), c.esperado);
}

// In LinhasRepetidas all three braces must stay matched, with only x inserted; pairing a brace
// with x would give up a match.
INSTANTIATE_TEST_SUITE_P(
    Casos, DiferencaLinhasCasos,
    ::testing::Values(
        Caso{"Iguais", {"{", "a", "}"}, {"{", "a", "}"}, {"={", "=a", "=}"}},
        Caso{"VaziosAmbos", {}, {}, {}}, Caso{"EnviadoVazio", {}, {"{", "}"}, {"+{", "+}"}},
        Caso{"ReenvioVazio", {"{", "}"}, {}, {"-{", "-}"}},
        Caso{"Inserida", {"{", "a", "}"}, {"{", "a", "b", "}"}, {"={", "=a", "+b", "=}"}},
        Caso{"Removida", {"{", "a", "b", "}"}, {"{", "b", "}"}, {"={", "-a", "=b", "=}"}},
        Caso{"Alterada",
             {"{", "\"peso\": 510", "\"lote\": 4", "}"},
             {"{", "\"peso\": 498", "\"lote\": 4", "}"},
             {"={", "~\"peso\": 510>\"peso\": 498", "=\"lote\": 4", "=}"}},
        // Two removed facing one inserted: one changed row, one removed row.
        Caso{
            "AlteradaERemovida", {"x", "a", "b", "y"}, {"x", "c", "y"}, {"=x", "~a>c", "-b", "=y"}},
        Caso{"PrimeiraEUltima", {"a", "m", "z"}, {"b", "m", "w"}, {"~a>b", "=m", "~z>w"}},
        Caso{"LinhasRepetidas", {"}", "}", "}"}, {"}", "x", "}", "}"}, {"=}", "+x", "=}", "=}"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The longest common subsequence by the plain table, to check the script is a shortest one.
size_t lcs(const Linhas& a, const Linhas& b) {
  // t[i][j] is the length for the first i lines of a and the first j of b. Row 0 and column 0
  // stand for an empty text and stay 0, so the loops need no border case. For x a b y against x c
  // y the last cell is 2.
  std::vector<std::vector<size_t>> t(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j)
      t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
  return t[a.size()][b.size()];
}

TEST(DiferencaLinhas, RandomTextsGetAShortestScriptThatRebuildsBothSides) {
  // The fixed seed gives the same texts on every run, so a failing rodada can be reproduced.
  std::mt19937 gerador(15);
  for (int rodada = 0; rodada < 200; ++rodada) {
    Linhas a, b;
    const auto texto = [&](Linhas& t) {
      const int n = int(gerador() % 40);
      for (int i = 0; i < n; ++i) t.push_back(std::string(1, char('a' + gerador() % 5)));
    };
    texto(a);
    texto(b);
    const auto linhas = DiferencaLinhas::comparar(a, b);
    Linhas esquerda, direita;
    size_t soEsquerda = 0, soDireita = 0;
    for (const LinhaComparada& l : linhas) {
      if (l.esquerda >= 0) esquerda.push_back(a.at(size_t(l.esquerda)));
      if (l.direita >= 0) direita.push_back(b.at(size_t(l.direita)));
      if (l.tipo == T::Igual) {
        EXPECT_EQ(a.at(size_t(l.esquerda)), b.at(size_t(l.direita)));
      }
      // A changed row stands for one removal and one insertion, so it counts on both sides.
      soEsquerda += l.tipo == T::Removida || l.tipo == T::Alterada;
      soDireita += l.tipo == T::Inserida || l.tipo == T::Alterada;
    }
    // The counts below mean something only if the rows rebuild both texts, so a wrong rebuild ends
    // the test here.
    ASSERT_EQ(esquerda, a) << rodada;
    ASSERT_EQ(direita, b) << rodada;
    const size_t comum = lcs(a, b);
    // Lines outside the common subsequence have to be edited: 4 lines against 3 with 2 in common
    // give 2 on the left and 1 on the right. A higher count means a missed match.
    EXPECT_EQ(soEsquerda, a.size() - comum) << rodada;
    EXPECT_EQ(soDireita, b.size() - comum) << rodada;
  }
}

TEST(DiferencaLinhas, TheUnifiedFormHasHunksWithTheirContextAndLineNumbers) {
  Linhas a, b;
  for (int i = 1; i <= 20; ++i) a.push_back("l" + std::to_string(i));
  b = a;
  b[1] = "L2";              // changed line 2
  b.erase(b.begin() + 14);  // line 15 removed
  b.push_back("l21");       // a line added at the end
  const auto linhas = DiferencaLinhas::comparar(a, b);
  EXPECT_EQ(DiferencaLinhas::diferencas(linhas), 3);
  EXPECT_EQ(DiferencaLinhas::unificada(a, b, linhas, "enviado", "reenvio", 2),
            "--- enviado\n+++ reenvio\n"
            "@@ -1,4 +1,4 @@\n l1\n-l2\n+L2\n l3\n l4\n"
            "@@ -13,5 +13,4 @@\n l13\n l14\n-l15\n l16\n l17\n"
            "@@ -19,2 +18,3 @@\n l19\n l20\n+l21\n");
  EXPECT_EQ(DiferencaLinhas::unificada(a, a, DiferencaLinhas::comparar(a, a), "x", "y"), "");
  // Against an empty text every line is one side's.
  EXPECT_EQ(DiferencaLinhas::unificada({}, {"a"}, DiferencaLinhas::comparar({}, {"a"}), "x", "y"),
            "--- x\n+++ y\n@@ -0,0 +1,1 @@\n+a\n");
}

TEST(DiferencaLinhas, LinesSplitAtLineBreaksWithoutCarriageReturns) {
  // An empty text has no lines, not one empty line, and a final line break adds none.
  EXPECT_EQ(DiferencaLinhas::linhas(""), Linhas{});
  EXPECT_EQ(DiferencaLinhas::linhas("a\r\nb\n"), (Linhas{"a", "b"}));
  EXPECT_EQ(DiferencaLinhas::linhas("a\n\nb"), (Linhas{"a", "", "b"}));
}

TEST(DiferencaLinhas, ALongDocumentWithAFewChangesIsComparedLineByLine) {
  // A lot's weighings: tens of thousands of lines, two of them changed far apart.
  Linhas a;
  // Values repeat every 97 lines, so each line has hundreds of equal candidates, while -1 and -2
  // match nothing. The table of lcs would need about 3.6 billion cells here.
  for (int i = 0; i < 60000; ++i) a.push_back("\"peso\": " + std::to_string(i % 97));
  Linhas b = a;
  b[100] = "\"peso\": -1";
  b[50000] = "\"peso\": -2";
  const auto linhas = DiferencaLinhas::comparar(a, b);
  // A change split into a removal and an insertion would add a row and shift the indexes checked
  // below.
  EXPECT_EQ(linhas.size(), a.size());
  EXPECT_EQ(DiferencaLinhas::diferencas(linhas), 2);
  EXPECT_EQ(linhas[100].tipo, T::Alterada);
  EXPECT_EQ(linhas[50000].tipo, T::Alterada);
}

}  // namespace

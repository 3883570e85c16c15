// What the stand-in's log text index takes for an entry: a short entry's folded text, and a long
// one's distinct trigrams, which must be exactly the trigrams of its folded text (the index finds
// an entry only through them).

#include "hostdb/LogTextIndex.h"

#include "db/TextFolding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The code points of a valid UTF-8 text, each as its bytes.
std::vector<std::string> codePoints(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::set<std::string> trigramsOf(const std::string& text) {
  const std::vector<std::string> cps = codePoints(text);
  std::set<std::string> out;
  for (std::size_t i = 2; i < cps.size(); ++i) out.insert(cps[i - 2] + cps[i - 1] + cps[i]);
  return out;
}

TEST(LogTextIndexTest, AShortEntryIsItsFoldedTextAndALongOneTheDistinctTrigramsOfIt) {
  EXPECT_EQ(hostdb::LogTextIndex::indexedText("{\"Tipo\": \"AÇÃO\"}", "", "Não ENCONTRADA"),
            "{\"tipo\": \"acao\"}\n\nnao encontrada");

  // Accented capitals, letters of two, three and four bytes, and texts that meet at the joins.
  std::string envio = "{\"Lote\": 4005, \"Situação\": \"PESADA\"";
  for (int i = 0; envio.size() <= hostdb::LogTextIndex::kLongText; ++i)
    envio +=
        ", {\"Peso\": " + std::to_string(i * 37 % 100000) + ", \"Obs\": \"ÇÃO Ñandú € 日本 🐂 ß\"}";
  envio += "ÉÇ";
  const std::vector<std::vector<std::string>> cases = {
      {envio, "Retorno ÁGUA", "Mensagem"},
      {"ÀB", envio, ""},
      {"", "", envio},
  };
  for (const auto& texts : cases) {
    const std::string indexed = hostdb::LogTextIndex::indexedText(texts[0], texts[1], texts[2]);
    const std::vector<std::string> cps = codePoints(indexed);
    ASSERT_EQ(cps.size() % 3, 0u);
    std::set<std::string> listed;
    for (std::size_t i = 0; i < cps.size(); i += 3)
      EXPECT_TRUE(listed.insert(cps[i] + cps[i + 1] + cps[i + 2]).second) << "listed twice";
    const std::string folded = db::TextFolding::fold(texts[0]) + "\n" +
                               db::TextFolding::fold(texts[1]) + "\n" +
                               db::TextFolding::fold(texts[2]);
    EXPECT_EQ(listed, trigramsOf(folded));
    EXPECT_LT(indexed.size(), 20000u);
  }
}

}  // namespace

#pragma once
// What the stand-in's text index of the log (schema 61_kovra_mat_log_text.sql, an FTS5 table with
// the trigram tokenizer) takes for an entry: the SQL function TEXTO_INDICE_LOG(JSON_ENVIO,
// JSON_RETORNO, MENSAGEM_RETORNO), registered by SqlFunctions.
//
// The index only finds candidates: the search then compares the pattern with each candidate's
// whole folded text. So the index needs every trigram of that text, not the text itself. Texts
// up to kLongText bytes go in as they are. A longer one (an exchange logs documents of tens of
// megabytes, whose trigrams cost several times the exchange) goes in as its distinct trigrams,
// one after the other: each still appears as three consecutive characters, and a document of a
// few thousand distinct trigrams is indexed as a text of a few kilobytes. A long text is folded
// as its trigrams are taken, never held folded whole (an exchange's time and memory include it).
//
//   hostdb::LogTextIndex::indexedText("{\"a\": 1}", "", "ok");  // "{\"a\": 1}\n\nok"

#include <cstddef>
#include <string>
#include <string_view>

namespace hostdb {

class LogTextIndex {
public:
  static constexpr std::size_t kLongText = 65536;

  // The text indexed for an entry's three texts (folded by db::TextFolding, joined by line
  // breaks): the text itself, or its distinct trigrams when the three hold more than kLongText.
  static std::string indexedText(std::string_view envio, std::string_view retorno,
                                 std::string_view mensagem);
};

}  // namespace hostdb

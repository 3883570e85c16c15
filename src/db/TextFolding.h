#pragma once
// The form in which the log search compares texts: lower case (db::LetterCase) and without the
// accents of the Latin-1 letters ("AÇÃO", "ação" and "acao" all become "acao"). Each code point
// becomes one code point, so a position in the folded text is the position in the original.
// Letters that are not a base letter with an accent (æ, ð, þ, ß) stay as they are.
//
// The stand-in registers this as the SQL function TEXTO_PESQUISA; the server writes the same
// table in ic.texto_pesquisa (src/pgdb/server/50_log_text.sql). The two must agree: the log's
// text table is kept in this form by the database and searched with a text folded here.

#include <string>
#include <string_view>

namespace db {

class TextFolding {
public:
  static std::string fold(std::string_view text);
  static char32_t fold(char32_t codePoint);
};

}  // namespace db

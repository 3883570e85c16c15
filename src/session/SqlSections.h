#pragma once
// Optional sections of a statement's text, switched on and off by tag. A section of tag T is
//   switched on:  /*T(I)*/ live SQL, parameters written :name /*T(F)*/
//   switched off: /*T(R) the same text inside one comment, every colon doubled T(R)*/
// A doubled colon is the query's escape for a literal colon, so a switched-off section declares
// no parameter; switching it on again brings the parameter back.

#include <string>
#include <string_view>
#include <vector>

namespace db {
class Query;
}

namespace session {

// Replaces every occurrence of oldText by newText, left to right, without overlap and with
// regard to case; an empty oldText changes nothing.
std::string SubstituiTodos(std::string_view text, std::string_view oldText,
                           std::string_view newText);

// Switches every section of each tag, in the order given, on (ativar) or off. A section already
// in the wanted form is left as it is; a closing marker with no opening marker before it is left
// alone.
std::string AtivaTrechoSQL(std::string sql, const std::vector<std::string>& tags, bool ativar);

// The same on a query's SQL (its lines joined by CR LF); the query re-reads its parameters.
void AtivaTrechoSQL(db::Query& query, const std::vector<std::string>& tags, bool ativar);

}  // namespace session

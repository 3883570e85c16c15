/*
 * Rewrites tagged sections of SQL text between a live form and a commented-out form. Both
 * directions run the same loop with the sought and written markers swapped, and build on the plain
 * text replacement. The query overload passes the query's text through the string version and sets
 * the result back.
 */
#include "session/SqlSections.h"

#include "db/Query.h"

namespace session {

std::string SubstituiTodos(std::string_view text, std::string_view oldText,
                           std::string_view newText) {
  if (oldText.empty()) return std::string(text);
  std::string result;
  result.reserve(text.size());
  size_t from = 0;
  // The search resumes after the matched text in the source and never looks at inserted text, so
  // replacing ":" by "::" ends: "a:b" gives "a::b".
  for (size_t at; (at = text.find(oldText, from)) != std::string_view::npos;
       from = at + oldText.size()) {
    result.append(text, from, at - from);
    result.append(newText);
  }
  result.append(text, from);
  return result;
}

std::string AtivaTrechoSQL(std::string sql, const std::vector<std::string>& tags, bool ativar) {
  for (const std::string& tag : tags) {
    const std::string onOpen = "/*" + tag + "(I)*/", onClose = "/*" + tag + "(F)*/";
    const std::string offOpen = "/*" + tag + "(R)", offClose = tag + "(R)*/";
    const std::string& openSought = ativar ? offOpen : onOpen;
    const std::string& closeSought = ativar ? offClose : onClose;
    const std::string& openWritten = ativar ? onOpen : offOpen;
    const std::string& closeWritten = ativar ? onClose : offClose;

    // Each pass switches one section and goes on after it, so the loop ends on any text, even
    // one whose closing marker comes before its opening marker.
    size_t from = 0;
    while (true) {
      size_t open = sql.find(openSought, from);
      if (open == std::string::npos) break;
      // An opening marker with no closing marker after it ends the work on this tag; the next tag
      // is still handled.
      size_t close = sql.find(closeSought, open + openSought.size());
      if (close == std::string::npos) break;
      size_t end = close + closeSought.size();

      std::string segment = sql.substr(open, end - open);
      segment = SubstituiTodos(segment, openSought, openWritten);
      segment = SubstituiTodos(segment, closeSought, closeWritten);
      segment = ativar ? SubstituiTodos(segment, "::", ":") : SubstituiTodos(segment, ":", "::");

      sql = sql.substr(0, open) + segment + sql.substr(end);
      from = open + segment.size();
    }
  }
  return sql;
}

void AtivaTrechoSQL(db::Query& query, const std::vector<std::string>& tags, bool ativar) {
  query.setSqlText(AtivaTrechoSQL(query.sqlText(), tags, ativar));
}

}  // namespace session

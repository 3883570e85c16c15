// The query's parameter parser and AtivaTrechoSQL over any statement text. Input: a first line of
// comma-separated tags, then the statement.

#include "FuzzCheck.h"

#include "db/SqlParser.h"
#include "session/SqlSections.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Sections of real statements carry identifier tags and markers that stand apart. Where a tag is
// part of another tag, or two markers share a star ("/*T(R)*/*T(R)"), a switched section can make
// a new marker out of its neighbour's characters; what AtivaTrechoSQL does then is the host
// function's own (one pass, left to right) and is not a property to hold.
bool markersStandApart(const std::string& sql, const std::vector<std::string>& tags) {
  if (sql.find("*/*") != std::string::npos || sql.find("/*/") != std::string::npos) return false;
  for (const std::string& tag : tags) {
    if (tag.empty()) return false;
    for (unsigned char c : tag)
      if (!std::isalnum(c) && c != '_') return false;
    for (const std::string& other : tags)
      if (&other != &tag && other.find(tag) != std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::text(data, size);
  std::vector<std::string> tags;
  const size_t lineEnd = input.find('\n');
  if (lineEnd != std::string_view::npos) {
    std::string_view list = input.substr(0, lineEnd);
    input.remove_prefix(lineEnd + 1);
    for (size_t start = 0; start <= list.size();) {
      const size_t comma = std::min(list.find(',', start), list.size());
      tags.emplace_back(list.substr(start, comma - start));
      start = comma + 1;
    }
  }
  const std::string sql(input);

  const std::string on = session::AtivaTrechoSQL(sql, tags, true);
  const std::string off = session::AtivaTrechoSQL(on, tags, false);
  // A section already in the wanted form is left as it is.
  if (markersStandApart(sql, tags)) {
    FUZZ_CHECK(session::AtivaTrechoSQL(on, tags, true) == on);
    FUZZ_CHECK(session::AtivaTrechoSQL(off, tags, false) == off);
  }

  for (const std::string* text : {&sql, &on, &off}) {
    const db::ParsedSql parsed = db::SqlParser::parse(*text);
    FUZZ_CHECK(parsed.names.size() == parsed.live.size());
    for (const std::string& name : parsed.names) FUZZ_CHECK(!name.empty());
  }
  if (!tags.empty()) session::SubstituiTodos(sql, tags.front(), "x");
  db::SqlParser::splitLines(sql);
  return 0;
}

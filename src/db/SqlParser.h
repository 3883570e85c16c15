#pragma once
// Reads the parameters of SQL written with ":name" markers. "::" stands for a literal colon.
// Markers are recognised outside quoted literals ('...') and quoted names ("..."), inside comments
// too: that is how a section switched off into a comment hides its parameters (their colons are
// doubled). A colon followed by anything else (":=" in PL/SQL) stays as it is.

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct ParsedSql {
  std::string text;                // markers kept as ":name", "::" turned into ":"
  std::vector<std::string> names;  // distinct names (without regard to case), first appearance
  std::vector<bool> live;          // per name: it occurs outside comments
  bool hasCode = false;            // something besides comments, blanks and ';'
};

class SqlParser {
public:
  static ParsedSql parse(std::string_view sql);
  // Names and identifiers compare without regard to case (ASCII letters).
  static bool sameName(std::string_view a, std::string_view b);
  // Splits a text into lines at CR LF, CR or LF (a statement's or a parameter list's lines).
  static std::vector<std::string> splitLines(std::string_view text);
};

}  // namespace db

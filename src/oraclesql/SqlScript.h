#pragma once
// Splits a script of Oracle statements, each ended by ";", into the statements to run one by
// one. An anonymous block "BEGIN ... END;" (or a CREATE TRIGGER ... END;) stays whole and keeps
// its final ";"; a SQL statement is returned without it. A "/" line between statements (SQL*Plus)
// is skipped. Literals and comments never end a statement.

#include <string>
#include <string_view>
#include <vector>

namespace oraclesql {

class SqlScript {
public:
  static std::vector<std::string> split(std::string_view script);
};

}  // namespace oraclesql

#pragma once
// The SQL scripts of the stand-in, embedded at build time (cmake/EmbedSql.cmake), each list in file
// name order.

#include <string_view>
#include <vector>

namespace hostdb {

struct EmbeddedScript {
  std::string_view name;  // file name, e.g. "10_kovra.sql"
  std::string_view text;
};

// The host's tables (src/hostdb/schema/*.sql).
const std::vector<EmbeddedScript>& schemaScripts();
// The demo data set (src/hostdb/demo/*.sql).
const std::vector<EmbeddedScript>& demoScripts();

}  // namespace hostdb

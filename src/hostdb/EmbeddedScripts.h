#pragma once
// The SQL scripts of the stand-in, embedded at build time: "schema" holds the host's tables
// (src/hostdb/schema/*.sql), "demo" the demo data set (src/hostdb/demo/*.sql), each in file name
// order.

#include <string_view>
#include <vector>

namespace hostdb {

struct EmbeddedScript {
  std::string_view name;  // file name, e.g. "10_kovra.sql"
  std::string_view text;
};

// The scripts of one folder ("schema" or "demo"); empty for another name.
const std::vector<EmbeddedScript>& embeddedScripts(std::string_view folder);

}  // namespace hostdb

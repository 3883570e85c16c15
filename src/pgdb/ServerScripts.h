#pragma once
// The server's own SQL (src/pgdb/server/*.sql, in file name order), embedded at build time
// (cmake/EmbedSql.cmake): the Oracle compatibility pieces, the host's routines, the job queue, the
// catalogue packages and the demo resources' procedures.

#include <string_view>
#include <vector>

namespace pgdb {

struct ServerScript {
  std::string_view name;
  std::string_view text;
};

const std::vector<ServerScript>& serverScripts();

}  // namespace pgdb

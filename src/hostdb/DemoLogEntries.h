#pragma once
// The demo's integration log: three weeks of entries before the server clock, for the resources
// of demo/10_catalogue.sql. Among them, on purpose:
//   - entries still in error (RESOLVE_INTEGRACAO 1, no ID_RESOLVE_INTEGRACAO), one of them of
//     "EscalaAbate" twenty minutes before the clock, so "Hoje" in the log viewer shows it;
//   - entries adjusted by a resolve (RESOLVE_INTEGRACAO 0, ID_RESOLVE_INTEGRACAO = the entry
//     that resolved them);
//   - entries of "Produtos" with sub-items in INTEGRACAO_LOG_ITEM, one item still in error;
//   - slaughter API exchanges that match the plant's demo data (today's schedule, lot 4005,
//     orders 1003 and 1004), among them an "Offline" one of the line that works offline and
//     one recorded during a contingency.

#include "db/Connection.h"
#include "db/DateTime.h"

namespace hostdb {

class DemoLogEntries {
public:
  static constexpr int kDays = 21;

  // Writes the entries relative to `now` (the same rows for the same `now`), through a session of
  // either backend.
  static void write(db::Connection& session, db::DateTime now);
};

}  // namespace hostdb

/*
 * Backs three subcommands of the ic-host tool: running one SQL statement, creating the demo
 * database and running the due jobs. Each checks its arguments first and returns 2 with a message
 * on `err` before any database is touched. The work then runs inside a try block, so a standard
 * exception becomes its text on `err` and exit code 1. For a statement, the leading keyword
 * decides between a query, printed as tab-separated lines under a header, and an execution, which
 * prints the row count.
 */
#include "SqlCommand.h"

#include "HostBackend.h"
#include "db/AsciiText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/SqlFunctions.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace host {

namespace {

// One value per cell, on one line: tabs and line breaks inside texts are written as \t, \n, \r.
std::string cellText(const db::CellView& cell, db::FieldType type) {
  // A null cell and an empty text both print as nothing, so the output does not tell them apart.
  switch (cell.kind) {
    case db::CellView::Kind::Null: return {};
    case db::CellView::Kind::Integer:
    case db::CellView::Kind::Float: {
      // The double serves dates and real numbers; a plain integer is printed from `cell.integer`
      // below, since a double cannot hold every integer above 2^53 exactly.
      const double v =
          cell.kind == db::CellView::Kind::Integer ? static_cast<double>(cell.integer) : cell.real;
      if (type == db::FieldType::DateTime) {
        // The fraction of a date value is its time of day: 45000.0 prints as a date alone, 45000.5
        // also gets hours, minutes and seconds.
        const bool midnight = v == std::floor(v);
        return hostdb::OracleCalendar::format(v, midnight ? "DD/MM/YYYY" : "DD/MM/YYYY HH24:MI:SS");
      }
      return cell.kind == db::CellView::Kind::Integer ? std::to_string(cell.integer)
                                                      : hostdb::SqlFunctions::numberText(v);
    }
    case db::CellView::Kind::Text: {
      std::string out;
      for (char c : cell.bytes) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
    case db::CellView::Kind::Blob: return "<BLOB " + std::to_string(cell.bytes.size()) + " bytes>";
  }
  return {};
}

bool isQuery(const std::string& sql) {
  // Opening parentheses are skipped along with blanks, so "(select 1)" yields the head SELECT. A
  // statement of nothing but these characters is not a query and goes to execute().
  std::size_t i = sql.find_first_not_of(" \t\r\n(");
  if (i == std::string::npos) return false;
  std::size_t end = i;
  while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
  const std::string head = db::AsciiText::upper(std::string_view(sql).substr(i, end - i));
  return head == "SELECT" || head == "WITH";
}

}  // namespace

int runSqlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string folder, user = "DEMO", sql;
  db::ParamList params;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--user" && i + 1 < args.size()) {
      // Advancing `i` here consumes the value, so the loop does not take it for the folder or the
      // statement.
      user = args[++i];
    } else if (a == "--param" && i + 1 < args.size()) {
      const std::string& p = args[++i];
      // Only the first "=" separates: "A=b=c" binds "b=c" to A, and "A=" binds an empty text. The
      // value is always passed as text, even when it looks like a number.
      const std::size_t eq = p.find('=');
      if (eq == std::string::npos) {
        err << "ic-host sql: --param takes NAME=VALUE\n";
        return 2;
      }
      params.emplace_back(p.substr(0, eq), db::Variant(p.substr(eq + 1)));
    } else if (folder.empty()) {
      folder = a;
    } else if (sql.empty()) {
      sql = a;
    } else {
      err << "ic-host sql: unexpected argument '" << a << "'\n";
      return 2;
    }
  }
  if (folder.empty() || sql.empty()) {
    err << "usage: ic-host sql DIR [--user NAME] [--param NAME=VALUE ...] \"STATEMENT\"\n";
    return 2;
  }
  try {
    auto database = HostBackend::open(folder);
    auto session = database->connect(user);
    if (!isQuery(sql)) {
      // The count comes from the session, and the result set path below is not entered.
      const int64_t rows = session->execute({sql, params});
      out << rows << (rows == 1 ? " row" : " rows") << " affected\n";
      return 0;
    }
    auto rs = session->query({sql, params});
    const auto& columns = rs->columns();
    // The header is written before the first fetch, so a query without rows still shows its column
    // names.
    for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "\t" : "") << columns[c].name;
    out << "\n";
    while (rs->next()) {
      for (std::size_t c = 0; c < columns.size(); ++c)
        out << (c ? "\t" : "") << cellText(rs->cell(static_cast<int>(c)), columns[c].type);
      out << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

int runCreateDemoCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: ic-host create-demo DIR\n";
    return 2;
  }
  try {
    HostBackend::createDemo(args[0]);
    out << "Created the demo host database in " << args[0] << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

int runJobsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: ic-host run-jobs DIR\n";
    return 2;
  }
  try {
    auto database = HostBackend::open(args[0]);
    const HostBackend::JobTick tick = database->runDueJobs();
    auto jobs = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); };
    // A non-negative count means the server ran the jobs; otherwise the details are in `standIn`.
    if (tick.serverRuns >= 0) {
      // The server's runner counts its runs; failures stay in DBA_JOBS.FAILURES and the log.
      out << jobs(static_cast<std::size_t>(tick.serverRuns)) << " run\n";
      return 0;
    }
    const hostdb::JobRunSummary& summary = tick.standIn;
    if (summary.queueBusy) {
      err << "The job queue is busy (another program holds the database's lock): no job was run\n";
      return 4;
    }
    out << jobs(summary.succeeded.size()) << " run, " << summary.failed.size() << " failed, "
        << summary.busy.size() << " skipped because the database was busy\n";
    for (const auto& [job, error] : summary.failed)
      err << "Job " << job << " failed: " << error << "\n";
    for (int64_t job : summary.busy)
      err << "Job " << job << " skipped: the database was busy; it stays due\n";
    // A failure outranks a busy skip: with one job failed and one skipped, both are reported but
    // the exit code is 3.
    if (!summary.failed.empty()) return 3;
    return summary.busy.empty() ? 0 : 4;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace host

#include "SqlCommand.h"

#include "CommandOptions.h"
#include "ExitCode.h"
#include "HostBackend.h"
#include "ServerAddress.h"
#include "db/AsciiText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/SqlFunctions.h"

#include <cmath>
#include <functional>
#include <memory>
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

struct SqlArgs {
  std::string database;
  std::string user = "DEMO";
  std::vector<std::string> params;  // NAME=VALUE
  std::string sql;
};

int runSql(const SqlArgs& a, std::ostream& out) {
  db::ParamList params;
  for (const std::string& p : a.params) {
    const std::size_t eq = p.find('=');
    params.emplace_back(p.substr(0, eq), db::Variant(p.substr(eq + 1)));
  }
  auto database = HostBackend::open(a.database);
  auto session = database->connect(a.user);
  if (!isQuery(a.sql)) {
    const int64_t rows = session->execute({a.sql, params});
    out << rows << (rows == 1 ? " row" : " rows") << " affected\n";
    return ExitCode::Done;
  }
  auto rs = session->query({a.sql, params});
  const auto& columns = rs->columns();
  for (std::size_t c = 0; c < columns.size(); ++c) out << (c ? "\t" : "") << columns[c].name;
  out << "\n";
  while (rs->next()) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      out << (c ? "\t" : "") << cellText(rs->cell(static_cast<int>(c)), columns[c].type);
    out << "\n";
  }
  return ExitCode::Done;
}

int runJobs(const std::string& folder, std::ostream& out, std::ostream& err) {
  auto database = HostBackend::open(folder);
  const db::JobRunSummary summary = database->runDueJobs();
  auto jobs = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " job" : " jobs"); };
  if (summary.queueBusy) {
    err << "The job queue is busy (another program holds the database's lock): no job was run\n";
    return ExitCode::SkippedAsBusy;
  }
  out << jobs(summary.succeeded.size()) << " run, " << summary.failed.size() << " failed, "
      << summary.busy.size() << " skipped because the database was busy\n";
  for (const auto& [job, error] : summary.failed)
    err << "Job " << job << " failed: " << error << "\n";
  for (int64_t job : summary.busy)
    err << "Job " << job << " skipped: the database was busy; it stays due\n";
  if (!summary.failed.empty()) return ExitCode::RunWithFailures;
  return summary.busy.empty() ? ExitCode::Done : ExitCode::SkippedAsBusy;
}

// A command whose only argument is the database.
Command databaseOnlyCommand(const char* name, const char* description,
                            const std::function<int(const std::string& folder, std::ostream& out,
                                                    std::ostream& err)>& body) {
  return {name, description,
          [body](CLI::App& app, const std::optional<std::string>& server) -> CommandAction {
            auto folder = std::make_shared<std::string>();
            addDatabaseArgument(app, *folder, server);
            return [folder, body](std::ostream& out, std::ostream& err) {
              return body(*folder, out, err);
            };
          }};
}

}  // namespace

Command sqlCommand() {
  return {
      "sql",
      "runs one statement as the library sends it; prints a header line and tab-separated rows "
      "(role password from IC_ROLE_PASSWORD)",
      [](CLI::App& app, const std::optional<std::string>& server) -> CommandAction {
        auto a = std::make_shared<SqlArgs>();
        addDatabaseArgument(app, a->database, server);
        app.add_option("--user", a->user, "the database user (DEMO by default)")->type_name("NAME");
        app.add_option("--param", a->params, "a value for the statement's :NAME (repeatable)")
            ->type_name("NAME=VALUE")
            ->allow_extra_args(false)
            ->check(CLI::Validator(
                [](std::string& p) -> std::string {
                  return p.find('=') == std::string::npos ? "takes NAME=VALUE, got '" + p + "'"
                                                          : std::string();
                },
                "", "NAME=VALUE"));
        app.add_option("STATEMENT", a->sql, "the statement (after `--` when it starts with -)")
            ->required();
        return [a](std::ostream& out, std::ostream&) { return runSql(*a, out); };
      }};
}

Command createDemoCommand() {
  return databaseOnlyCommand(
      "create-demo",
      "creates the demo host database (schemas and demo data) in a folder or on a PostgreSQL "
      "server",
      [](const std::string& folder, std::ostream& out, std::ostream&) {
        HostBackend::createDemo(folder);
        out << "Created the demo host database in " << ServerAddress::shown(folder) << "\n";
        return ExitCode::Done;
      });
}

Command runJobsCommand() {
  return databaseOnlyCommand("run-jobs",
                             "runs the database jobs that are due now, once (exit 3: one failed, "
                             "4: one was skipped as busy and stays due)",
                             runJobs);
}

}  // namespace host

#include "SqlCommand.h"

#include "db/AsciiText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/JobQueue.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/SqlFunctions.h"

#include <cstdlib>
#include <ostream>

namespace host {

namespace {

// The role password of the stand-in comes from the environment, never from the command line
// (where other users of the machine could read it).
void configure(hostdb::HostDatabase& database) {
  if (const char* password = std::getenv("IC_ROLE_PASSWORD")) database.setRolePassword("KOVRA_USER", password);
  hostdb::DemoData::registerRoutines(database);
}

// One value per cell, on one line: tabs and line breaks inside texts are written as \t, \n, \r.
std::string cellText(const db::CellView& cell, db::FieldType type) {
  switch (cell.kind) {
    case db::CellView::Kind::Null: return {};
    case db::CellView::Kind::Integer:
    case db::CellView::Kind::Float: {
      const double v = cell.kind == db::CellView::Kind::Integer ? static_cast<double>(cell.integer) : cell.real;
      if (type == db::FieldType::DateTime) {
        const bool midnight = v == static_cast<double>(static_cast<long long>(v));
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
      user = args[++i];
    } else if (a == "--param" && i + 1 < args.size()) {
      const std::string& p = args[++i];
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
    auto database = hostdb::HostDatabase::open(folder);
    configure(*database);
    auto session = database->connect(user);
    if (!isQuery(sql)) {
      const int64_t rows = session->execute({sql, params});
      out << rows << (rows == 1 ? " row" : " rows") << " affected\n";
      return 0;
    }
    auto rs = session->query({sql, params});
    const auto& columns = rs->columns();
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

int runCreateDemoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "usage: ic-host create-demo DIR\n";
    return 2;
  }
  try {
    auto database = hostdb::HostDatabase::create(args[0]);
    configure(*database);
    hostdb::DemoData::create(*database);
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
    auto database = hostdb::HostDatabase::open(args[0]);
    configure(*database);
    const int runs = database->jobs().runDueJobs();
    out << runs << (runs == 1 ? " job" : " jobs") << " run\n";
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace host

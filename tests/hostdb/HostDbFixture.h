#pragma once
// Fixture of the stand-in's engine tests: a database in memory at a fixed server clock with a
// few small tables, a session of user ANA, and helpers that read one value or one row.

#include "db/Connection.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "db/Variant.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hostdbtest {

// Thursday 14/03/2024 10:30:00.
inline db::DateTime at(int y, int m, int d, int hh = 0, int mi = 0, int ss = 0) {
  return db::DateTime(hostdb::OracleCalendar::fromCivil({y, m, d, hh, mi, ss, 0}));
}
inline db::DateTime serverNow() { return at(2024, 3, 14, 10, 30); }

inline std::string dateText(double days) {
  return hostdb::OracleCalendar::format(days, "DD/MM/YYYY HH24:MI:SS");
}

class HostDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->setFixedNow(serverNow());
    host->executeNative(
        "CREATE TABLE KOVRA.PESSOA (ID NUMBER PRIMARY KEY, NOME VARCHAR2(60), NASCIMENTO DATE, OBS CLOB, FOTO BLOB);"
        "CREATE TABLE KOVRA_MAT.EVENTO (ID INTEGER PRIMARY KEY AUTOINCREMENT, TEXTO VARCHAR2(100), QUANDO DATE);");
    session = host->connect("ana");
  }

  // The first column of the first row, converted as the engine types it.
  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return session->queryValue({sql, std::move(params)});
  }
  // The first column as text: dates as dd/mm/yyyy hh24:mi:ss, numbers as Oracle writes them.
  std::string text(const std::string& sql, db::ParamList params = {}) {
    auto rs = session->query({sql, std::move(params)});
    if (!rs->next()) return "<no row>";
    const db::CellView c = rs->cell(0);
    switch (c.kind) {
      case db::CellView::Kind::Null: return "<null>";
      case db::CellView::Kind::Text: return std::string(c.bytes);
      case db::CellView::Kind::Integer:
        return rs->columns()[0].type == db::FieldType::DateTime ? dateText(double(c.integer))
                                                                : std::to_string(c.integer);
      case db::CellView::Kind::Float: {
        if (rs->columns()[0].type == db::FieldType::DateTime) return dateText(c.real);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10g", c.real);
        return buf;
      }
      case db::CellView::Kind::Blob: return "<blob>";
    }
    return {};
  }
  int64_t count(const std::string& table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }
  // The error message of a statement that must fail.
  std::string failure(const std::string& sql, db::ParamList params = {}) {
    try {
      session->execute({sql, std::move(params)});
    } catch (const db::Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from: " << sql;
    return {};
  }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

}  // namespace hostdbtest

// What the demo host's windows list, in the order they list it, is the same on the stand-in and
// on the server: every browse window, every search dialog of "Localiza" and of a field's "...",
// and the multi-select search of the listing of lots by company, each statement run as its window
// wraps it, over the same demo data on both backends.

#include "windows/LotesPorEmpresa.h"
#include "windows/PlantTables.h"

#include "forms/StatementClauses.h"
#include "pgdb/HostBackend.h"
#include "pgdb/PgServerFixture.h"

#include "hostdb/DemoData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Listed {
  std::string window;  // what lists it
  std::string sql;
  int keyColumn = 0;  // from 0: the column that tells the rows apart
  db::ParamList params;
};

// A lookup's statement as its search dialog runs it.
Listed lookupList(const std::string& window, const hostwin::Lookup& lookup) {
  const std::string sql = forms::joinLines(lookup.sql);
  if (lookup.variant == 1)  // filters by :WordSearch itself; "%" lists every row
    return {window, sql, lookup.resultField - 1, {{"WordSearch", db::Variant("%")}}};
  return {window, forms::joinLines(forms::wrapSearchStatement(sql)), lookup.resultField - 1, {}};
}

std::vector<Listed> demoHostLists() {
  std::vector<Listed> lists;
  for (const hostwin::PlantTable& t : hostwin::plantTables()) {
    const std::string name = t.objectName.toStdString();
    lists.push_back({name, forms::joinLines(t.sql), 0, {}});
    if (t.find.variant != 0) lists.push_back(lookupList(name + " Localiza", t.find));
    for (const hostwin::EditField& f : t.fields)
      if (f.lookup.variant != 0)
        lists.push_back(lookupList(name + " " + f.field.toStdString(), f.lookup));
  }
  // The multi-select search wraps its caller's statement as its own MontaSql does.
  lists.push_back({"F_PesquisaGlobal5Report (Lotes de Abate por Empresa)",
                   forms::joinLines({"SELECT T.*  FROM (", hostwin::LotesPorEmpresa::kCompanies,
                                     ") T ", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}),
                   1,
                   {}});
  return lists;
}

// The key of every row, in the order the backend lists them.
std::vector<std::string> keys(db::Connection& session, const Listed& list) {
  std::vector<std::string> out;
  auto rows = session.query({list.sql, list.params});
  while (rows->next()) {
    const db::CellView c = rows->cell(list.keyColumn);
    switch (c.kind) {
      case db::CellView::Kind::Integer: out.push_back(std::to_string(c.integer)); break;
      case db::CellView::Kind::Float:
        out.push_back(c.real == std::floor(c.real) ? std::to_string(int64_t(c.real))
                                                   : std::to_string(c.real));
        break;
      case db::CellView::Kind::Null: out.emplace_back(); break;
      default: out.emplace_back(c.bytes); break;
    }
  }
  return out;
}

TEST(DemoListsTest, BothBackendsListTheSameRowsInTheSameOrder) {
  if (pgdbtest::serverAddress().empty())
    GTEST_SKIP() << "compares the stand-in with the server, and IC_PG_URL names no server";
  const auto open = [](bool server) {
    return std::make_unique<pgdbtest::HostBackend>(
        hostdb::DemoData::kAdminUser,
        pgdbtest::HostBackend::Options{
            .demoRows = true, .sessionDatabase = false, .useServer = server});
  };
  auto standIn = open(false);
  auto server = open(true);
  for (const Listed& list : demoHostLists()) {
    const std::vector<std::string> listed = keys(standIn->session(), list);
    EXPECT_GT(listed.size(), 1u) << list.window << " lists too few rows to show an order";
    EXPECT_EQ(keys(server->session(), list), listed) << list.window << "\n" << list.sql;
  }
}

}  // namespace

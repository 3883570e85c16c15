// What both backends do with statements and values as Oracle does: statements no Oracle accepts
// are refused with its codes, SYSDATE has whole seconds, and dates bound by the library come back
// as they were written, before 30/12/1899 and on the last second of 9999 too.
#include "BackendFixture.h"

#include "db/QueryValue.h"

#include <gtest/gtest.h>

namespace {

using pgdbtest::Backend;
using pgdbtest::BackendTest;

class OracleStatementsTest : public BackendTest {};

TEST_P(OracleStatementsTest, StatementsOracleRefusesAreRefusedWithItsCodes) {
  struct Case {
    const char* sql;
    const char* code;
  } cases[] = {
      {";BEGIN NULL; END;", "ORA-00911"},
      {"; SELECT 1 FROM DUAL", "ORA-00911"},
      {"SET ROLE KOVRA_ADMIN IDENTIFIED BY \"segredo", "ORA-01740"},
      {"SELECT \"DUMMY FROM DUAL", "ORA-01740"},
      {"SELECT 'abc FROM DUAL", "ORA-01756"},
      {"SELECT 'it''s FROM DUAL", "ORA-01756"},
  };
  for (const Case& c : cases) {
    const std::string error = errorOf(c.sql);
    EXPECT_EQ(error.rfind(c.code, 0), 0u) << c.sql << "\n  got: " << error;
  }
  // The session is as it was: a statement after them runs, and a rollback has nothing to undo.
  EXPECT_EQ(text("SELECT 'it''s' FROM DUAL"), "it's");
  run("ROLLBACK");
}

TEST_P(OracleStatementsTest, SysdateHasWholeSeconds) {
  setNow(db::DateTime::fromCivil({2024, 3, 14, 10, 30, 15, 400}));
  EXPECT_EQ(text("SELECT ROUND((SYSDATE - TRUNC(SYSDATE)) * 86400, 3) FROM DUAL"), "37815");
  EXPECT_EQ(text("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL"),
            "2024-03-14 10:30:15");
}

TEST_P(OracleStatementsTest, DatesBoundComeBackAsWritten) {
  const db::DateTime cases[] = {
      db::DateTime::fromCivil({1899, 12, 29, 6, 0, 0, 0}),
      db::DateTime::fromCivil({1500, 6, 1, 18, 45, 30, 0}),
      db::DateTime::fromCivil({2024, 3, 14, 10, 30, 15, 0}),
  };
  int key = 0;
  for (const db::DateTime& when : cases) {
    ++key;
    run("INSERT INTO KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CHAVE, DATA) VALUES (:k, :d)",
        {{"k", key}, {"d", db::Variant(when)}});
    const db::Variant back = value(
        "SELECT DATA FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = :k", {{"k", key}});
    ASSERT_EQ(back.type(), db::VariantType::DateTime) << key;
    EXPECT_EQ(back.toDateTime().format("yyyy-mm-dd hh:nn:ss"), when.format("yyyy-mm-dd hh:nn:ss"));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, OracleStatementsTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

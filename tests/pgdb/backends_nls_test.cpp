// The host's language settings (KOVRA.SET_NLS_PARAMETERS, run when the library connects by
// itself) on both backends: dates written and read day first, Portuguese names of days and
// months, a decimal comma.
#include "BackendFixture.h"

#include "db/QueryValue.h"

#include <gtest/gtest.h>

namespace {

using pgdbtest::Backend;
using pgdbtest::BackendTest;

class BrazilianSettingsTest : public BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    run("BEGIN KOVRA.SET_NLS_PARAMETERS; END;");
  }
  std::string text(const std::string& sql, db::ParamList params = {}) {
    const db::Variant v = value(sql, std::move(params));
    return v.isNull() ? "<null>" : v.toString();
  }
};

TEST_P(BrazilianSettingsTest, DatesAndNumbersReadAndWriteAsInBrazil) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT TO_CHAR(TO_DATE('05/01/2027 10:11:12', 'DD/MM/YYYY HH24:MI:SS')) FROM DUAL",
       "05/01/2027 10:11:12"},
      {"SELECT TO_CHAR(TO_DATE('05/01/2027'), 'YYYY-MM-DD') FROM DUAL", "2027-01-05"},
      {"SELECT TO_NUMBER('7,5') * 2 FROM DUAL", "15"},
      {"SELECT TO_NUMBER('-0,25') FROM DUAL", "-0.25"},
      {"SELECT TO_NUMBER('7.5') FROM DUAL", "7.5"},
      // Names in the case the element is written; MONTH and DAY filled to the longest name.
      {"SELECT TO_CHAR(TO_DATE('05/01/2027', 'DD/MM/YYYY'), 'Day Month DY MON') FROM DUAL",
       "Terça-feira   Janeiro   TER JAN"},
      {"SELECT TO_CHAR(TO_DATE('06/03/2027', 'DD/MM/YYYY'), 'DAY, DD \"de\" month \"de\" YYYY') "
       "FROM DUAL",
       "SÁBADO       , 06 de março     de 2027"},
      {"SELECT TO_CHAR(TO_DATE('01/02/2027', 'DD/MM/YYYY'), 'dy mon') FROM DUAL", "seg fev"},
      // FM switches the filling off, and on again, for the rest of the format.
      {"SELECT TO_CHAR(TO_DATE('05/01/2027', 'DD/MM/YYYY'), "
       "'fmDay, DD \"de\" fmMonth \"de\" YYYY') FROM DUAL",
       "Terça-feira, 5 de Janeiro   de 2027"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.sql), c.expected) << c.sql;
}

TEST_P(BrazilianSettingsTest, ATextBoundAsADateIsReadDayFirst) {
  const db::Variant when(std::string("05/01/2027 10:11:12"));
  run("INSERT INTO KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CHAVE, DATA) VALUES (1, :d)",
      {{"d", when}});
  EXPECT_EQ(text("SELECT TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') FROM "
                 "KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = 1"),
            "2027-01-05 10:11:12");
  EXPECT_EQ(text("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE DATA = :d",
                 {{"d", when}}),
            "1");
}

INSTANTIATE_TEST_SUITE_P(Backends, BrazilianSettingsTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

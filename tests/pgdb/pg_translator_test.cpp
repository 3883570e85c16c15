// The translation of Oracle statements into PostgreSQL, one row per rewrite, with no server: the
// text sent, the bind names in the order of $1, $2 ..., the names kept quoted and the procedure
// calls of blocks.
#include "pgdb/PgTranslator.h"

#include "db/Error.h"

#include <gtest/gtest.h>

namespace {

using pgdb::PgStatement;
using pgdb::PgTranslator;

const pgdb::RoutineCatalog& routines() {
  static const pgdb::RoutineCatalog catalog = {{"KOVRA.PKG_KOVRA.GET_EMPRESA", 'f'},
                                               {"KOVRA.PKG_KOVRA.SET_EMPRESA", 'p'},
                                               {"KOVRA.SO_NUMERO", 'f'},
                                               {"IC.RUN_DUE_JOBS", 'p'}};
  return catalog;
}

std::string literalOf(const db::Variant& v) { return "'" + v.toString() + "'"; }

PgStatement translate(const std::string& sql, const db::ParamList& params = {}) {
  return PgTranslator(routines()).translate(sql, params, literalOf);
}

struct TranslationCase {
  std::string oracle;
  std::string server;
  std::vector<std::string> binds = {};
  std::vector<std::string> quotedNames = {};
};

class PgTranslatorTable : public testing::TestWithParam<TranslationCase> {};

TEST_P(PgTranslatorTable, TranslatesTheStatement) {
  const TranslationCase& c = GetParam();
  const PgStatement st = translate(c.oracle, {{"a", db::Variant(int64_t(1))}});
  EXPECT_EQ(st.sql, c.server);
  EXPECT_EQ(st.binds, c.binds);
  EXPECT_EQ(st.quotedNames, c.quotedNames);
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, PgTranslatorTable,
    testing::Values(
        // The server's clock and user; an unaliased one in a select list keeps Oracle's name.
        TranslationCase{"select sysdate from dual",
                        "select ic.sysdate() AS \"SYSDATE\" from dual",
                        {},
                        {"SYSDATE"}},
        TranslationCase{"SELECT SYSTIMESTAMP, CURRENT_DATE d FROM DUAL",
                        "SELECT ic.sysdate() AS \"SYSTIMESTAMP\", ic.sysdate() d FROM DUAL",
                        {},
                        {"SYSTIMESTAMP"}},
        TranslationCase{"select a from t where u = user and d < sysdate",
                        "select a from t where u = current_user and d < ic.sysdate()"},
        TranslationCase{"select user, (sysdate) from dual",
                        "select current_user AS \"USER\", (ic.sysdate()) from dual",
                        {},
                        {"USER"}},
        // DELETE without FROM, an empty text, MINUS.
        TranslationCase{"delete t where a = 1", "delete FROM t where a = 1"},
        TranslationCase{"delete from t where a = 1", "delete from t where a = 1"},
        TranslationCase{"update t set a = '', b = 'x' where c = ''''",
                        "update t set a = NULL, b = 'x' where c = ''''"},
        TranslationCase{"select a from t minus select a from u",
                        "select a from t EXCEPT select a from u"},
        // Quoted names: upper case folds, mixed case is kept and reported.
        TranslationCase{"select \"NOME\", \"Nome\", \"A\"\"B\" from t",
                        "select \"nome\", \"Nome\", \"A\"\"B\" from t",
                        {},
                        {"Nome"}},
        // Package routines of the server; other chains stay.
        TranslationCase{
            "select kovra.pkg_kovra.get_empresa from dual",
            "select kovra.pkg_kovra$get_empresa() AS \"KOVRA.PKG_KOVRA.GET_EMPRESA\" from dual",
            {},
            {"KOVRA.PKG_KOVRA.GET_EMPRESA"}},
        TranslationCase{"select kovra.pkg_kovra.get_empresa e, kovra.so_numero(x) from t",
                        "select kovra.pkg_kovra$get_empresa() e, kovra.so_numero(x) from t"},
        TranslationCase{"select t.a, kovra.pkg_kovra.get_empresa + 1 from t",
                        "select t.a, kovra.pkg_kovra$get_empresa() + 1 from t"},
        TranslationCase{"select x.kovra.pkg_kovra.get_empresa from t",
                        "select x.kovra.pkg_kovra.get_empresa from t"},
        // Bind markers: one number per name, without regard to case.
        TranslationCase{
            "select :a, :b from t where c = :A", "select $1, $2 from t where c = $1", {"A", "B"}},
        // Derived tables get a name where they have none.
        TranslationCase{"select * from (select 1 from dual)",
                        "select * from (select 1 from dual) ic_derived_1"},
        TranslationCase{"select * from (select 1 from dual) x where 1 = 1",
                        "select * from (select 1 from dual) x where 1 = 1"},
        TranslationCase{"select * from t join (select 1 a from dual) on 1 = 1",
                        "select * from t join (select 1 a from dual) ic_derived_1 on 1 = 1"},
        TranslationCase{"select * from t where a in (select 1 from dual)",
                        "select * from t where a in (select 1 from dual)"},
        // A comment and a literal are never changed.
        TranslationCase{"select 'sysdate' /* user */ from dual -- minus",
                        "select 'sysdate' /* user */ from dual -- minus"},
        // CALL of a procedure: sent as it is, values bound.
        TranslationCase{"CALL ic.run_due_jobs()", "CALL ic.run_due_jobs()"},
        TranslationCase{"call kovra.pkg_kovra.set_empresa(:a)",
                        "call kovra.pkg_kovra$set_empresa($1)",
                        {"A"}}));

TEST(PgTranslator, ABlockThatCallsOneProcedureRunsAsThatCall) {
  const PgStatement st = translate("BEGIN kovra.pkg_kovra.set_empresa(:empresa, 'x'); END;");
  EXPECT_EQ(st.sql, " CALL kovra.pkg_kovra$set_empresa($1, 'x') ");
  EXPECT_EQ(st.kind, PgStatement::Kind::Block);
  EXPECT_EQ(st.binds, std::vector<std::string>{"EMPRESA"});
  ASSERT_EQ(st.calls.size(), 1u);
  EXPECT_EQ(st.calls[0].name, "KOVRA.PKG_KOVRA.SET_EMPRESA");
  EXPECT_EQ(translate("begin proc; end").sql, " CALL proc() ");
}

TEST(PgTranslator, ABlockOfSeveralStatementsRunsAsDoWithItsValuesWrittenIn) {
  const PgStatement st = translate(
      "BEGIN\n  p1(:a);\n  UPDATE t SET a = :A WHERE b = '$ic$';\n  IF :a = 1 THEN p2; "
      "ELSE x := 2; END IF;\nEND;",
      {{"a", db::Variant(int64_t(5))}});
  EXPECT_EQ(
      st.sql,
      "DO $ic1$ BEGIN\n  CALL p1('5');\n  UPDATE t SET a = '5' WHERE b = '$ic$';\n  IF '5' = 1 "
      "THEN CALL p2(); ELSE x := 2; END IF;\nEND; $ic1$");
  EXPECT_TRUE(st.binds.empty());
  ASSERT_EQ(st.calls.size(), 2u);
  EXPECT_EQ(st.calls[0].name, "P1");
  EXPECT_EQ(st.calls[0].line, 2);
  EXPECT_EQ(st.calls[0].column, 3);
  EXPECT_EQ(st.calls[1].name, "P2");
}

TEST(PgTranslator, RefusesABlockWithoutAValueOrWithDeclarations) {
  EXPECT_THROW(translate("BEGIN p1(:b); p2; END;"), db::Error);
  EXPECT_THROW(translate("DECLARE x number; BEGIN p1; END;"), db::Error);
}

TEST(PgTranslator, SetRoleSendsTheRoleAndPasswordAsValues) {
  const PgStatement st = translate("SET ROLE kovra_user IDENTIFIED BY \"s3cr3t\"");
  EXPECT_EQ(st.kind, PgStatement::Kind::SetRole);
  EXPECT_EQ(st.sql, "SELECT ic.set_role($1, $2)");
  EXPECT_EQ(st.role, "KOVRA_USER");
  EXPECT_EQ(st.password, "s3cr3t");
  EXPECT_EQ(translate("commit").kind, PgStatement::Kind::Commit);
  EXPECT_EQ(translate("ROLLBACK").kind, PgStatement::Kind::Rollback);
  EXPECT_TRUE(translate("commit").sql.empty());
}

}  // namespace

// The kind of a statement, which decides how both backends run it: a query, DML, an anonymous
// block, Oracle's CALL of one procedure, SET ROLE, COMMIT, ROLLBACK or anything else (DDL).
#include "oraclesql/StatementClassifier.h"

#include <gtest/gtest.h>

namespace {

using oraclesql::StatementKind;

struct KindCase {
  const char* sql;
  StatementKind kind;
};

class StatementClassifierTable : public testing::TestWithParam<KindCase> {};

TEST_P(StatementClassifierTable, ClassifiesByTheFirstWords) {
  const KindCase& c = GetParam();
  EXPECT_EQ(oraclesql::StatementClassifier::classify(oraclesql::SqlTokenizer::tokenize(c.sql)),
            c.kind)
      << c.sql;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StatementClassifierTable,
    testing::Values(
        KindCase{"  select 1 from dual", StatementKind::Query},
        KindCase{"-- comment\nSELECT 1 FROM DUAL", StatementKind::Query},
        KindCase{"(select 1 from dual)", StatementKind::Query},
        KindCase{"with x as (select 1 a from dual) select a from x", StatementKind::Query},
        KindCase{"delete t", StatementKind::Dml},
        KindCase{"Insert into t values (1)", StatementKind::Dml},
        KindCase{"MERGE INTO t USING u ON (1 = 1)", StatementKind::Dml},
        KindCase{" begin     x;     COMMIT;        end;             ", StatementKind::Block},
        KindCase{"DECLARE x number; BEGIN NULL; END;", StatementKind::Block},
        // CALL runs one procedure: neither an anonymous block nor DDL.
        KindCase{"CALL kovra.pkg_kovra.set_empresa(1)", StatementKind::Call},
        KindCase{"/* agenda */ call ic.run_due_jobs()", StatementKind::Call},
        KindCase{"SET ROLE KOVRA_USER IDENTIFIED BY x", StatementKind::SetRole},
        KindCase{"set transaction read only", StatementKind::Other},
        KindCase{"commit", StatementKind::Commit}, KindCase{"ROLLBACK", StatementKind::Rollback},
        KindCase{"create table t (a number)", StatementKind::Other},
        KindCase{"  -- nothing\n", StatementKind::Other}));

TEST(SqlTokenizerNames, FindsANameOutsideLiteralsAndComments) {
  using oraclesql::SqlTokenizer;
  auto names = [](const char* sql) {
    return SqlTokenizer::names(SqlTokenizer::tokenize(sql), "INTEGRACAO_LOG_TEXTO");
  };
  EXPECT_TRUE(names("select * from kovra_mat.integracao_log_texto t"));
  EXPECT_TRUE(names("select * from KOVRA_MAT.\"INTEGRACAO_LOG_TEXTO\""));
  EXPECT_FALSE(names("select * from kovra_mat.integracao_log_texto_pendente"));
  EXPECT_FALSE(names("select 'integracao_log_texto' from dual -- integracao_log_texto"));
}

}  // namespace

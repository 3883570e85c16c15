// The token rewrite from Oracle to SQLite, checked on its output text: what must change changes,
// and string literals, quoted names and comments never do.
#include "hostdb/ProcedureRegistry.h"
#include "hostdb/SqlRewriter.h"

#include <gtest/gtest.h>

namespace {

struct RewriteCase {
  const char* oracle;
  const char* sqlite;
};

class RewriterTest : public ::testing::TestWithParam<RewriteCase> {
protected:
  static hostdb::ProcedureRegistry& registry() {
    static hostdb::ProcedureRegistry r = [] {
      hostdb::ProcedureRegistry reg;
      auto fn = [](hostdb::HostSession&, const hostdb::CallArguments&) { return db::Variant(); };
      reg.addFunction("KOVRA.PKG_KOVRA.GET_NO_INSERT", {}, fn);
      reg.addFunction("KOVRA.SO_NUMERO", {"TEXTO"}, fn);
      reg.addFunction("KOVRA.PKG_ERRO.MENSAGEM_ERRO", {"MSG"}, fn);
      return reg;
    }();
    return r;
  }
};

TEST_P(RewriterTest, RewritesTheOracleSlice) {
  hostdb::SqlRewriter rewriter(registry(), [](std::string_view) { return db::FieldType::Unknown; });
  EXPECT_EQ(rewriter.rewrite(GetParam().oracle).sql, GetParam().sqlite);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, RewriterTest,
    ::testing::Values(
        // SYSDATE and USER, but not inside literals, quoted names or comments.
        RewriteCase{"select 1 x from dual where user = 'USER' and d < sysdate",
                    "select 1 x from dual where (ora_user()) = 'USER' and d < (ora_sysdate())"},
        RewriteCase{"select \"SYSDATE\" s from t -- sysdate / user\n",
                    "select \"SYSDATE\" s from t -- sysdate / user\n"},
        RewriteCase{"select a /* sysdate / 2 */ b from t", "select a /* sysdate / 2 */ b from t"},
        RewriteCase{"select 'a/b' || 'it''s sysdate' x from dual",
                    "select ora_concat('a/b' , 'it''s sysdate') x from dual"},
        // Decimal division before every division operator.
        RewriteCase{"select (1/24/60) *15 x from dual", "select (1*1.0/24*1.0/60) *15 x from dual"},
        // Intervals in days.
        RewriteCase{"select SYSDATE - INTERVAL '1' HOUR x from dual",
                    "select (ora_sysdate()) -  (1/24.0)  x from dual"},
        RewriteCase{"select d + interval '30' minute x from t",
                    "select d +  (30/1440.0)  x from t"},
        // DELETE without FROM; with FROM unchanged.
        RewriteCase{"delete kovra.kovra_session where name like '*BDE*%'",
                    "delete FROM kovra.kovra_session where name like '*BDE*%'"},
        RewriteCase{"DELETE FROM t WHERE a = 1", "DELETE FROM t WHERE a = 1"},
        RewriteCase{"  DELETE KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                    "  DELETE FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
        // An empty text literal is NULL, as Oracle stores it.
        RewriteCase{"update t set a = '' where b = 'x'", "update t set a = NULL where b = 'x'"},
        // Concatenation chains with calls, qualified names and parentheses as operands.
        RewriteCase{
            "select a.url || r.stored_procedure || '_RESOLVE' x from t",
            "select ora_concat(ora_concat(a.url , r.stored_procedure) , '_RESOLVE') x from t"},
        RewriteCase{"select substr(x, 1, 2) || (y) z from t",
                    "select ora_concat(substr(x, 1, 2) , (y)) z from t"},
        // Oracle's NULL order, unless the statement names one.
        RewriteCase{"select a from t order by a, b desc, c nulls first",
                    "select a from t order by a NULLS LAST, b desc NULLS FIRST, c nulls first"},
        // Package functions with and without parentheses; tables of the same schema untouched.
        RewriteCase{"SELECT NVL(kovra.pkg_kovra.get_NO_INSERT,0) NO_INSERT from DUAL",
                    "SELECT NVL(ora_call('KOVRA.PKG_KOVRA.GET_NO_INSERT'),0) NO_INSERT from DUAL"},
        RewriteCase{"select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual",
                    "select ora_call('KOVRA.PKG_ERRO.MENSAGEM_ERRO',:1) mensagem from dual"},
        RewriteCase{
            "select KOVRA.SO_NUMERO(substr(e.cgc, 1, 20)) cnpj from kovra_fis.empresa e",
            "select ora_call('KOVRA.SO_NUMERO',substr(e.cgc, 1, 20)) cnpj from kovra_fis.empresa e"},
        RewriteCase{"select * from kovra.kovra_session", "select * from kovra.kovra_session"},
        // Oracle names an expression column by its text.
        RewriteCase{"select sysdate from dual", "select (ora_sysdate()) AS \"SYSDATE\" from dual"},
        RewriteCase{"select count(1) from t", "select count(1) AS \"COUNT(1)\" from t"},
        // GREATEST, LEAST, MINUS.
        RewriteCase{"select greatest(a, b) g from t minus select least(a, b) from t",
                    "select max(a, b) g from t EXCEPT select min(a, b) AS \"LEAST(A,B)\" from t"}));

}  // namespace

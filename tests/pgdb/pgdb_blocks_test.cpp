// Anonymous blocks on the server: procedure calls (positional, named, without parentheses), DML,
// a failing statement undoing the whole block, an unknown procedure refused before anything runs,
// and Oracle's statement-level atomicity inside a transaction.
#include "PgServerFixture.h"

namespace {

using pgdbtest::PgServerTest;

class BlockTest : public PgServerTest {
protected:
  void SetUp() override {
    PgServerTest::SetUp();
    if (IsSkipped()) return;
    server->admin().executeNative(R"(
      CREATE TABLE kovra_mat.evento (id serial PRIMARY KEY, texto varchar(100), quando oracle.date);
      GRANT ALL ON kovra_mat.evento TO PUBLIC;
      GRANT ALL ON SEQUENCE kovra_mat.evento_id_seq TO PUBLIC;
      CREATE PROCEDURE kovra_mat.pkg_teste$registra(p_texto text) LANGUAGE plpgsql AS $$
      BEGIN INSERT INTO kovra_mat.evento (texto, quando) VALUES (p_texto, ic.sysdate()); END $$;
      CREATE PROCEDURE kovra_mat.pkg_teste$falha() LANGUAGE plpgsql AS $$
      BEGIN RAISE EXCEPTION '%', 'ORA-20001: Integração falhou'; END $$;
      CREATE PROCEDURE kovra_mat.pkg_teste$criar(job numeric, p_nextdate timestamp, p_interval text, p_what text)
      LANGUAGE plpgsql AS $$ BEGIN
        INSERT INTO kovra_mat.evento (texto, quando) VALUES (job || '|' || p_interval || '|' || p_what, p_nextdate);
      END $$;)");
    session->refreshRoutines();
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    auto rs = session->query({"select texto from kovra_mat.evento order by id", {}});
    while (rs->next()) out.emplace_back(rs->cell(0).bytes);
    return out;
  }
};

TEST_F(BlockTest, CallsProceduresWithBoundArguments) {
  session->execute({"BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;", {{"empresa", 7.0}}});
  EXPECT_EQ(value("SELECT kovra.pkg_kovra.get_EMPRESA FROM DUAL").toInt(), 7);
  session->execute(
      {"  BEGIN\n     KOVRA_MAT.PKG_TESTE.CRIAR(:job , :p_nextDate, :p_interval , :p_what); \n  END;",
       {{"job", 58.0},
        {"p_nextDate", pgdbtest::serverNow()},
        {"p_interval", "(sysdate + (1/24/60) *15)"},
        {"p_what", " begin     X;  'it''s'  COMMIT;        end;             "}}});
  EXPECT_EQ(
      events(),
      std::vector<std::string>{
          "58|(sysdate + (1/24/60) *15)| begin     X;  'it''s'  COMMIT;        end;             "});
  // Named arguments in any order; a call without parentheses.
  session->execute(
      {"BEGIN KOVRA_MAT.PKG_TESTE.CRIAR(p_what => 'w', job => 3, p_interval => NULL, p_nextDate => SYSDATE); "
       "KOVRA.SET_NLS_PARAMETERS; END;",
       {}});
  EXPECT_EQ(events().back(), "3||w");
}

TEST_F(BlockTest, AFailingStatementUndoesTheWholeBlock) {
  const std::string message = failure(
      "BEGIN\n  KOVRA_MAT.PKG_TESTE.REGISTRA('um');\n  INSERT INTO kovra_mat.evento (texto) VALUES ('dois');\n"
      "  KOVRA_MAT.PKG_TESTE.FALHA;\nEND;");
  EXPECT_NE(message.find("ORA-20001: Integração falhou"), std::string::npos) << message;
  EXPECT_TRUE(events().empty());
}

TEST_F(BlockTest, UnknownProcedureFailsBeforeAnythingRuns) {
  const std::string message = failure(
      "BEGIN\n  KOVRA_MAT.PKG_TESTE.REGISTRA('um');\n  KOVRA_MAT.PKG_NADA.ROTINA(1);\nEND;");
  EXPECT_EQ(
      message,
      "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'KOVRA_MAT.PKG_NADA.ROTINA' must be declared\n"
      "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored");
  EXPECT_TRUE(events().empty());
}

TEST_F(BlockTest, InsideATransactionAFailureUndoesOnlyItsStatement) {
  session->startTransaction();
  session->execute({"BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('antes'); END;", {}});
  failure("BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('no bloco'); KOVRA_MAT.PKG_TESTE.FALHA; END;");
  failure("SELECT * FROM kovra_mat.nao_existe");
  session->execute({"INSERT INTO kovra_mat.evento (texto) VALUES ('depois')", {}});
  session->commit();
  EXPECT_EQ(events(), (std::vector<std::string>{"antes", "depois"}));
}

// A statement with values runs prepared from its second use on, sent with its savepoint in one
// round trip: a failing run, and one that fails after changing some rows, still undo only
// themselves, and the transaction goes on.
TEST_F(BlockTest, RepeatedStatementsInATransactionUndoOnlyTheFailingRun) {
  const std::string insert = "INSERT INTO kovra_mat.evento (texto) VALUES (:texto)";
  const std::string append = "UPDATE kovra_mat.evento SET texto = texto || :sufixo";
  const std::string longText(95, 'x');
  session->startTransaction();
  for (const char* texto : {"a1", "a2", "a3"}) session->execute({insert, {{"texto", texto}}});
  EXPECT_EQ(failure(insert, {{"texto", std::string(101, 'y')}}).substr(0, 9), "ORA-12899");
  session->execute({insert, {{"texto", longText}}});
  // The long row cannot take the suffix: the rows already changed by the statement go back too.
  for (int run = 0; run < 2; ++run)
    EXPECT_EQ(failure(append, {{"sufixo", "123456"}}).substr(0, 9), "ORA-12899");
  EXPECT_EQ(session->execute({append, {{"sufixo", "!"}}}), 4);
  session->execute({insert, {{"texto", "depois"}}});
  session->commit();
  EXPECT_EQ(events(), (std::vector<std::string>{"a1!", "a2!", "a3!", longText + "!", "depois"}));
}

TEST_F(BlockTest, SetRoleChecksThePassword) {
  server->setRolePassword("KOVRA_USER", "segredo");
  session->execute({"SET ROLE KOVRA_USER IDENTIFIED BY \"segredo\"", {}});
  EXPECT_EQ(failure("SET ROLE KOVRA_USER IDENTIFIED BY \"errada\""),
            "ORA-01979: missing or invalid password for role 'KOVRA_USER'");
  EXPECT_EQ(failure("SET ROLE OUTRO IDENTIFIED BY \"x\""),
            "ORA-01924: role 'OUTRO' not granted or does not exist");
}

}  // namespace

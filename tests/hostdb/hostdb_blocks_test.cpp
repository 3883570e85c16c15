// Anonymous blocks: procedure calls with positional and named arguments, DML, COMMIT; a block is
// atomic, names its failing statement, and an unknown procedure fails before anything runs.
#include "HostDbFixture.h"

namespace {

// Registers small routines that write, fail, set session state or keep their arguments. Tests then
// judge a block by three traces: the rows in EVENTO, the counter of REGISTRA calls, and the
// arguments last seen.
class BlockTest : public hostdbtest::HostDbTest {
protected:
  void SetUp() override {
    HostDbTest::SetUp();
    auto& r = host->procedures();
    // Writes an event in the caller's transaction.
    r.addProcedure("KOVRA_MAT.PKG_TESTE.REGISTRA", {"P_TEXTO"},
                   [this](hostdb::HostSession& s, const hostdb::CallArguments& a) {
                     // The counter lives in the test and not in the database, so undoing a block
                     // does not lower it. That separates a call that ran and was undone from one
                     // that never ran.
                     ++calls;
                     // The insert goes through the session handed to the routine, which makes it
                     // part of the running block and lets it be undone with that block.
                     s.execute({"insert into kovra_mat.evento (texto, quando) values (:t, sysdate)",
                                {{"t", a[0]}}});
                   });
    r.addProcedure("KOVRA_MAT.PKG_TESTE.FALHA", {},
                   [](hostdb::HostSession&, const hostdb::CallArguments&) {
                     throw db::Error("ORA-20001: Integração falhou");
                   });
    r.addProcedure("KOVRA.PKG_KOVRA.SET_EMPRESA", {"P_EMPRESA"},
                   [](hostdb::HostSession& s, const hostdb::CallArguments& a) {
                     s.setPackageValue("EMPRESA", a[0]);
                   });
    // Registered without parameter names, so it takes any number of arguments, positional or
    // named. The arguments are copied to seen for checking after the block has ended.
    r.addOpenProcedure("KOVRA_PEC.PRC_RECURSO",
                       [this](hostdb::HostSession&, const hostdb::CallArguments& a) { seen = a; });
    r.addProcedure("KOVRA_MAT.PKG_TESTE.CRIAR", {"job", "p_nextDate", "p_interval", "p_what"},
                   [this](hostdb::HostSession&, const hostdb::CallArguments& a) { seen = a; });
  }
  // Sorted by id, so the texts come back in the order they were inserted and can be compared as a
  // list.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    auto rs = session->query({"select texto from kovra_mat.evento order by id", {}});
    while (rs->next()) out.emplace_back(rs->cell(0).bytes);
    return out;
  }
  int calls = 0;
  // Holds the arguments of the latest PRC_RECURSO or CRIAR call; each new call replaces them.
  hostdb::CallArguments seen;
};

TEST_F(BlockTest, CallsProceduresWithBoundArguments) {
  session->execute(
      {"BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;", {{"empresa", db::Variant(7.0)}}});
  EXPECT_EQ(session->packageValue("EMPRESA").toInt(), 7);
  session->execute(
      {"  BEGIN\n     KOVRA_MAT.PKG_TESTE.CRIAR(:job , :p_nextDate, :p_interval , :p_what); \n  END;",
       {{"job", db::Variant(58.0)},
        {"p_nextDate", db::Variant(hostdbtest::serverNow())},
        {"p_interval", db::Variant("(sysdate + (1/24/60) *15)")},
        {"p_what", db::Variant(" begin     X;     COMMIT;        end;             ")}}});
  EXPECT_EQ(seen.routine(), "KOVRA_MAT.PKG_TESTE.CRIAR");
  // Arguments can be read by parameter name in any case, or by position: index 2 is p_interval,
  // the third declared parameter.
  EXPECT_EQ(seen.get("JOB").toInt(), 58);
  EXPECT_EQ(seen.get("p_nextdate").type(), db::VariantType::DateTime);
  EXPECT_EQ(seen[2].toString(), "(sysdate + (1/24/60) *15)");
}

TEST_F(BlockTest, NamedArgumentsInAnyOrder) {
  session->execute(
      {"BEGIN KOVRA_MAT.PKG_TESTE.CRIAR(p_what => 'w', job => 3, p_interval => NULL); END;", {}});
  // Positions follow the declaration and not the call: job was written second but is slot 0.
  EXPECT_EQ(seen[0].toInt(), 3);
  // P_INTERVAL was given as NULL and P_NEXTDATE was left out. passed() is what tells the two
  // apart.
  EXPECT_TRUE(seen.passed("P_INTERVAL"));
  EXPECT_TRUE(seen[2].isNull());
  EXPECT_FALSE(seen.passed("P_NEXTDATE"));
  EXPECT_EQ(seen.get("P_WHAT").toString(), "w");
  // The initial load's call: the target's name with named bind markers as positional arguments.
  session->execute({"BEGIN\n  KOVRA_PEC.PRC_RECURSO(:ID, :INICIAL);\nEND;",
                    {{"ID", db::Variant(12.0)}, {"INICIAL", db::Variant("S")}}});
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].toInt(), 12);
  EXPECT_EQ(seen[1].toString(), "S");
  // Expressions are evaluated in the session: dates stay dates.
  session->execute(
      {"BEGIN KOVRA_PEC.PRC_RECURSO(trunc(sysdate) + 1, 'a' || 'b', 2*3, p_x => ''); END;", {}});
  // The fixed clock stands on 14/03/2024, so trunc(sysdate) + 1 is midnight of the 15th, and it
  // arrives as a date rather than as text.
  EXPECT_EQ(seen[0].type(), db::VariantType::DateTime);
  EXPECT_EQ(hostdbtest::dateText(seen[0].toDateTime().days()), "15/03/2024 00:00:00");
  EXPECT_EQ(seen[1].toString(), "ab");
  EXPECT_EQ(seen[2].toDouble(), 6.0);
  EXPECT_TRUE(seen.get("P_X").isNull());
  // A name the procedure does not declare, or too many arguments.
  for (const char* bad : {"BEGIN KOVRA_MAT.PKG_TESTE.CRIAR(nao_existe => 1); END;",
                          "BEGIN KOVRA_MAT.PKG_TESTE.CRIAR(1, 2, 3, 4, 5); END;",
                          "BEGIN KOVRA_MAT.PKG_TESTE.CRIAR(job => 1, job => 2); END;"}) {
    // An undeclared name, a fifth argument for four parameters and a parameter given twice all end
    // in the same PLS-00306 error.
    const std::string e = failure(bad);
    EXPECT_NE(
        e.find(
            "PLS-00306: wrong number or types of arguments in call to 'KOVRA_MAT.PKG_TESTE.CRIAR'"),
        std::string::npos)
        << e;
  }
}

TEST_F(BlockTest, FailingStatementUndoesTheWholeBlockAndIsNamed) {
  // Written before the block starts, so this row must survive every undo in the test.
  session->execute({"insert into kovra_mat.evento (texto) values ('antes')", {}});
  const std::string e = failure(
      "BEGIN\n  KOVRA_MAT.PKG_TESTE.REGISTRA('um');\n  INSERT INTO KOVRA_MAT.EVENTO (TEXTO) VALUES ('dois');\n"
      "  KOVRA_MAT.PKG_TESTE.FALHA;\nEND;");
  // rfind with position 0 matches only at the start of the text, so this checks that the original
  // error comes first and the location follows it.
  EXPECT_EQ(e.rfind("ORA-20001: Integração falhou", 0), 0u) << e;
  EXPECT_NE(e.find("ORA-06512: at line 4 (KOVRA_MAT.PKG_TESTE.FALHA)"), std::string::npos) << e;
  // REGISTRA did run, yet its row and that of the plain INSERT are gone: the undo covers writes by
  // routines and by the block's own statements alike.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events(), std::vector<std::string>{"antes"});

  // Inside the caller's transaction only the block is undone; the transaction goes on.
  session->startTransaction();
  session->execute({"insert into kovra_mat.evento (texto) values ('transacao')", {}});
  // By the time FALHA runs, the DELETE has removed every event, including the two older rows.
  // Undoing the block has to bring these back as well as drop 'tres'.
  failure(
      "BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('tres'); DELETE KOVRA_MAT.EVENTO; KOVRA_MAT.PKG_TESTE.FALHA; END;");
  EXPECT_TRUE(session->inTransaction());
  EXPECT_EQ(events(), (std::vector<std::string>{"antes", "transacao"}));
  // The failed block left the transaction open, so this rollback still undoes 'transacao', while
  // 'antes' from before the transaction stays.
  session->rollback();
  EXPECT_EQ(events(), std::vector<std::string>{"antes"});

  // A failing SQL statement inside the block is named the same way.
  const std::string sqlError =
      failure("BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('x');\n  UPDATE KOVRA_MAT.NADA SET A = 1; END;");
  EXPECT_EQ(sqlError.rfind("ORA-00942", 0), 0u) << sqlError;
  EXPECT_NE(sqlError.find("at line 2 (UPDATE KOVRA_MAT.NADA SET A = 1)"), std::string::npos)
      << sqlError;
  EXPECT_EQ(events(), std::vector<std::string>{"antes"});
}

TEST_F(BlockTest, UnknownProcedureFailsBeforeAnythingRuns) {
  const std::string e = failure(
      "BEGIN\n  KOVRA_MAT.PKG_TESTE.REGISTRA('x');\n  KOVRA_MAT.PRC_NAO_EXISTE_RESOLVE(15); \nEND;");
  EXPECT_EQ(
      e.rfind(
          "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'KOVRA_MAT.PRC_NAO_EXISTE_RESOLVE' must be declared",
          0),
      0u)
      << e;
  // REGISTRA stands before the unknown name and still was not called, so names are resolved for
  // the whole block before its first statement runs.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(events().empty());
  // Not a block the stand-in can run: nothing is written either.
  for (const char* bad :
       {"BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('x'); x := 1; END;",
        "BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('x'); SELECT 1 FROM DUAL; END;",
        "DECLARE n NUMBER; BEGIN NULL; END;", "BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('x')"}) {
    EXPECT_EQ(failure(bad).rfind("ORA-06550", 0), 0u) << bad;
  }
  EXPECT_EQ(calls, 0);
  // A marker without a bound value gives its own error, ORA-01008, instead of being passed on as
  // NULL.
  EXPECT_EQ(failure("BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA(:texto); END;").rfind("ORA-01008", 0), 0u);
}

TEST_F(BlockTest, CommitInsideABlockKeepsWhatCameBefore) {
  // The job's block ends with COMMIT; a failure after a COMMIT undoes only what follows it.
  failure(
      "BEGIN KOVRA_MAT.PKG_TESTE.REGISTRA('salvo'); COMMIT; KOVRA_MAT.PKG_TESTE.REGISTRA('perdido'); "
      "KOVRA_MAT.PKG_TESTE.FALHA; END;");
  // COMMIT moves the point to which a failure goes back: 'salvo' lies before it and stays,
  // 'perdido' lies after it and is undone.
  EXPECT_EQ(events(), std::vector<std::string>{"salvo"});
  auto other = host->connect("BRUNO");
  // A second session sees the row too, which shows that it was really committed and is not just
  // visible to its writer.
  EXPECT_EQ(other->queryValue({"select count(*) from kovra_mat.evento", {}}).toInt(), 1);
  // The statements of one line joined without separators, as the error dialog sends them.
  session->execute({"BEGIN  KOVRA_MAT.PKG_TESTE.REGISTRA('a');  DELETE KOVRA_MAT.EVENTO;END;", {}});
  // The DELETE removes the 'a' written just before it as well as the older 'salvo', so the
  // statements ran in their written order.
  EXPECT_TRUE(events().empty());
  session->execute(
      {" begin     KOVRA_MAT.PKG_TESTE.REGISTRA('job');     COMMIT;        end;             ", {}});
  EXPECT_EQ(events(), std::vector<std::string>{"job"});
}

TEST_F(BlockTest, SetRoleChecksThePasswordWithoutRevealingIt) {
  host->setRolePassword("KOVRA_USER", "s3gredo");
  session->execute({"SET ROLE KOVRA_USER IDENTIFIED BY s3gredo", {}});
  EXPECT_EQ(session->enabledRoles(), std::vector<std::string>{"KOVRA_USER"});
  const std::string wrong = failure("SET ROLE KOVRA_USER IDENTIFIED BY errada");
  // Compared in full, so the message can name the role but has no room for the password that was
  // tried.
  EXPECT_EQ(wrong, "ORA-01979: missing or invalid password for role 'KOVRA_USER'");
  EXPECT_EQ(failure("SET ROLE KOVRA_USER").rfind("ORA-01979", 0), 0u);
  // The password is right for another role, but an unknown role is reported as ORA-01924, apart
  // from the ORA-01979 for a wrong or absent password.
  EXPECT_EQ(failure("SET ROLE OUTRO IDENTIFIED BY s3gredo").rfind("ORA-01924", 0), 0u);
  session->execute({"SET ROLE NONE", {}});
  EXPECT_TRUE(session->enabledRoles().empty());
}

}  // namespace

namespace {

// Scripts as the demo data and the catalogue's schema are written: statements ended by ";",
// blocks and triggers kept whole, literals and comments holding ";" left alone.
TEST_F(BlockTest, ScriptsRunStatementByStatementAndStopAtTheFirstError) {
  // Packs the hard cases into one script: ";" in a comment and in a literal, a trigger and a block
  // with ";" inside, a line holding just "/", and a last statement without ";".
  session->executeScript(
      "-- eventos de teste; com ponto e vírgula no comentário\n"
      "INSERT INTO KOVRA_MAT.EVENTO (TEXTO) VALUES ('um; dois');\n"
      "CREATE TRIGGER KOVRA_MAT.EVENTO_QUANDO AFTER INSERT ON EVENTO WHEN NEW.QUANDO IS NULL\n"
      "BEGIN\n  UPDATE EVENTO SET QUANDO = SYSDATE WHERE ID = NEW.ID;\nEND;\n"
      "BEGIN\n  KOVRA_MAT.PKG_TESTE.REGISTRA('bloco');\nEND;\n/\n"
      "INSERT INTO KOVRA_MAT.EVENTO (TEXTO) VALUES ('três')");
  EXPECT_EQ(events(), (std::vector<std::string>{"um; dois", "bloco", "três"}));
  // 'um; dois' was inserted before the trigger existed, so its QUANDO stays NULL. 'bloco' got its
  // time from REGISTRA and 'três' from the trigger, which makes two. Equality with sysdate works
  // because the clock is fixed.
  EXPECT_EQ(text("select count(*) from kovra_mat.evento where quando = sysdate"),
            "2");  // set by the trigger

  try {
    session->executeScript(
        "INSERT INTO KOVRA_MAT.EVENTO (TEXTO) VALUES ('quatro');\n"
        "INSERT INTO KOVRA_MAT.NAO_EXISTE VALUES (1);\n"
        "INSERT INTO KOVRA_MAT.EVENTO (TEXTO) VALUES ('cinco');");
    ADD_FAILURE() << "the script went on after an error";
  } catch (const db::Error& e) {
    // The error must quote the failing statement, since a script gives its caller no other hint as
    // to which one stopped it.
    EXPECT_NE(std::string(e.what()).find("INSERT INTO KOVRA_MAT.NAO_EXISTE VALUES (1)"),
              std::string::npos)
        << e.what();
  }
  // A script is not atomic like a block: 'quatro', written before the error, stays, and 'cinco'
  // after it is never reached.
  EXPECT_EQ(events().back(), "quatro");
}

}  // namespace

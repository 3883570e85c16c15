// The contracts of the catalogue packages KOVRA_MAT.PKG_INTEGRACAO_RECURSO and
// KOVRA_MAT.PKG_INTEGRACAO_LOG, called the way the console and the API client call them.

#include "CatalogueFixture.h"

#include "hostdb/CataloguePackages.h"
#include "hostdb/DemoProcedures.h"
#include "hostdb/ProcedureRegistry.h"

#include <gmock/gmock.h>

using namespace cataloguetest;
using ::testing::HasSubstr;

namespace {

// The console's statement for a new job, with its bound parameters.
const std::string kCreateJob =
    "  BEGIN\n"
    "     KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO(:job , :p_nextDate, "
    ":p_interval , :p_what); \n"
    "  END;";

// Pads the target the way the console does. The spacing matters, because the queue has to return
// this text unchanged in WHAT, and the job must still run with it.
std::string jobBlock(const std::string& target) {
  return " begin     " + target + "; " + "    COMMIT;       " + " end;             ";
}

// Sets up one API with one resource, number 3, and two routines that a job can call. Tests create
// jobs through createJob, then read the queue in DBA_JOBS and the counters the first routine
// updates.
class CataloguePackagesTest : public CatalogueFixture {
protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    run("INSERT INTO KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
        "VALUES (1, 'TERVALIS-API', 'http://127.0.0.1:8098')");
    // STORED_PROCEDURE must equal the name registered below, since a running routine finds its
    // resource row through that name. FREQUENCIA matches the default of createJob.
    run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
        "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA) "
        "VALUES (3, 1, 'Pedidos', 'P', 'T', 'TESTE.PKG.ENVIAR', 15)");
    // The callback stands for the work of a resource: it only counts the run and keeps the
    // resource number, so a test can tell whether and for which row it ran.
    hostdb::DemoProcedures::registerResource(
        host->procedures(), "TESTE.PKG.ENVIAR",
        [this](hostdb::HostSession&, const hostdb::ResourceCall& call) {
          ++runs;
          lastResource = call.resourceId;
        });
    // No resource row names this routine yet. A test that wants the failure must first point
    // resource 3 at it.
    hostdb::DemoProcedures::registerResource(host->procedures(), "TESTE.PKG.FALHA",
                                             hostdb::DemoProcedures::failingRun);
  }

  // The frequency is in minutes. It sets the first run that far after serverNow() and is also
  // written into the interval text: 15 gives "(sysdate + (1/24/60) *15)", where 1/24/60 of a day
  // is one minute.
  void createJob(double job, const std::string& target, double frequency = 15) {
    run(kCreateJob,
        {{"job", job},
         {"p_nextDate", db::DateTime(serverNow().days() + minutes(frequency))},
         {"p_interval", "(sysdate + (1/24/60) *" + db::Variant(frequency).toString() + ")"},
         {"p_what", jobBlock(target)}});
  }

  int runs = 0;
  int64_t lastResource = 0;
};

TEST_F(CataloguePackagesTest, CreatedJobIsInTheQueueWithItsScheduleAndBlock) {
  createJob(58, "TESTE.PKG.ENVIAR");

  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS WHERE JOB = 58").toInt(), 1);
  EXPECT_EQ(value("SELECT INTERVAL FROM DBA_JOBS WHERE JOB = 58").toString(),
            "(sysdate + (1/24/60) *15)");
  EXPECT_EQ(value("SELECT WHAT FROM DBA_JOBS WHERE JOB = 58").toString(),
            jobBlock("TESTE.PKG.ENVIAR"));
  // Dates are compared as fractional days with a tolerance of minutes(1.0 / 60), that is one
  // second, so rounding in storage does not fail the check.
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 58").toDouble(),
              serverNow().days() + minutes(15), minutes(1.0 / 60));
  EXPECT_EQ(value("SELECT BROKEN FROM DBA_JOBS WHERE JOB = 58").toString(), "N");
  // LAST_DATE stays NULL until a run has taken place, which separates a new job from one that has
  // already run.
  EXPECT_TRUE(value("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 58").isNull());
  EXPECT_EQ(runs, 0) << "creating a job does not run it";
}

TEST_F(CataloguePackagesTest, JobNumberAlreadyTakenFails) {
  createJob(7, "TESTE.PKG.ENVIAR");
  EXPECT_THAT(errorOf(kCreateJob, {{"job", 7.0},
                                   {"p_nextDate", serverNow()},
                                   {"p_interval", "(sysdate + 1)"},
                                   {"p_what", jobBlock("TESTE.PKG.ENVIAR")}}),
              HasSubstr("ORA-00001"));
  // The refused call must leave the first job as the single row in the queue.
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS").toInt(), 1);
}

// Each call leaves out one required value and gives the other, so each error can be traced to its
// own argument. The final count shows that neither call left a row behind.
TEST_F(CataloguePackagesTest, CreatingWithoutJobNumberOrBlockFails) {
  EXPECT_THAT(errorOf(kCreateJob, {{"job", db::Variant()},
                                   {"p_nextDate", serverNow()},
                                   {"p_interval", "(sysdate + 1)"},
                                   {"p_what", jobBlock("TESTE.PKG.ENVIAR")}}),
              HasSubstr("ORA-20001"));
  EXPECT_THAT(errorOf(kCreateJob, {{"job", 9.0},
                                   {"p_nextDate", serverNow()},
                                   {"p_interval", "(sysdate + 1)"},
                                   {"p_what", db::Variant()}}),
              HasSubstr("ORA-20001"));
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS").toInt(), 0);
}

TEST_F(CataloguePackagesTest, DropRemovesTheJob) {
  createJob(12, "TESTE.PKG.ENVIAR");
  createJob(13, "TESTE.PKG.ENVIAR");
  run("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(12); \nEND;");

  // A query that finds no row yields a NULL value here, so isNull() means the job is gone. The MAX
  // that follows proves that job 13 was left alone.
  EXPECT_TRUE(value("  SELECT 1               FROM DBA_JOBS       WHERE JOB = 12").isNull());
  EXPECT_EQ(value("SELECT MAX(JOB) FROM DBA_JOBS").toInt(), 13);
  // Dropping the same number again is an error, not a silent success, so a caller must expect
  // ORA-23421 for a job that no longer exists.
  EXPECT_THAT(errorOf("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(12); "
                      "\nEND;"),
              HasSubstr("ORA-23421"));
}

TEST_F(CataloguePackagesTest, ExecuteRunsTheJobNowAndReschedulesIt) {
  createJob(4, "TESTE.PKG.ENVIAR", 15);
  // Moves the host's clock two minutes on, while serverNow() keeps returning the starting time.
  // The dates written by the run can thus be told from those written at creation.
  host->setFixedNow(db::DateTime(serverNow().days() + minutes(2)));

  run("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(4); \nEND;");

  EXPECT_EQ(runs, 1);
  EXPECT_EQ(lastResource, 3) << "the procedure found its resource by its target";
  EXPECT_NEAR(value("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 4").toDouble(),
              serverNow().days() + minutes(2), minutes(1.0 / 60));
  // The interval is evaluated at the time of the run, not added to the old NEXT_DATE: 2 + 15 gives
  // minute 17, whereas counting from the planned minute 15 would give 30.
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 4").toDouble(),
              serverNow().days() + minutes(17), minutes(1.0 / 60));
}

TEST_F(CataloguePackagesTest, ExecutingAFailingJobReportsItsErrorAndCountsTheFailure) {
  // Points resource 3 at the failing routine, so that the routine finds a resource row and the run
  // gets as far as its own ORA-20010.
  run("UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'TESTE.PKG.FALHA'");
  createJob(5, "TESTE.PKG.FALHA");

  EXPECT_THAT(errorOf("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(5); \nEND;"),
              HasSubstr("ORA-20010"));
  // The failure count must outlast the error that the block reports; if it were undone together
  // with the block, FAILURES would not read 1.
  EXPECT_EQ(value("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 5").toInt(), 1);
  // A number that is not in the queue gives a different error, ORA-23421, which separates a
  // missing job from one that ran and failed.
  EXPECT_THAT(errorOf("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(99); \nEND;"),
              HasSubstr("ORA-23421"));
}

// The API client's call, with its nine bound parameters.
const std::string kInserirLog =
    "BEGIN kovra_mat.pkg_integracao_log.inserir_log(:p_id_integracao_recurso, :p_identificador, "
    ":p_chave, :p_situacao, :p_jsonenvio, :p_jsonretorno, :p_mensagemretorno, "
    ":p_resolve_pendencia, :p_id_vizodirurid_contingencia); END;";

// Builds the nine parameters for resource 3; tests vary the key, the situation, the resolve flag
// and the contingency id. The resource id must stay first, because the unknown-resource test
// replaces params[0].
db::ParamList logParams(const std::string& chave, const std::string& situacao,
                        int resolvePendencia = 0, db::Variant contingencia = 0.0) {
  return {{"p_id_integracao_recurso", 3.0},
          {"p_identificador", "enviarEscalaAbate (Data Abate)"},
          {"p_chave", chave},
          {"p_situacao", situacao},
          {"p_jsonenvio", "{\"a\": 1}"},
          {"p_jsonretorno", "{\"result\": 1, \"status\": \"ok\"}"},
          {"p_mensagemretorno", "ok"},
          {"p_resolve_pendencia", resolvePendencia},
          {"p_id_vizodirurid_contingencia", contingencia}};
}

TEST_F(CataloguePackagesTest, InserirLogWritesOneEntryWithServerTimeAndSessionCompany) {
  // The company is not among the nine parameters. It comes from the session, so it has to be set
  // before the call for the row to carry 2.
  run("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
  run(kInserirLog, logParams("15/03/2024", "Executada", 0, 4.0));

  // An ASSERT, because the column checks below name no row and mean something only when the table
  // holds exactly one.
  ASSERT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt(), 1);
  // The name is pasted into the SELECT list, so an expression works as well as a column, as the
  // NVL at the end shows.
  auto column = [&](const std::string& name) {
    return value("SELECT " + name + " FROM KOVRA_MAT.INTEGRACAO_LOG");
  };
  EXPECT_EQ(column("ID_INTEGRACAO_RECURSO").toInt(), 3);
  // The clock is fixed, so the time must match almost exactly: 1e-9 of a day is less than a tenth
  // of a millisecond.
  EXPECT_NEAR(column("DATA_CRIACAO_LOG").toDouble(), serverNow().days(), 1e-9);
  EXPECT_NEAR(column("TIMESTAMP_LOG").toDouble(), serverNow().days(), 1e-9);
  EXPECT_EQ(column("CODIGO_EMPRESA").toInt(), 2);
  EXPECT_EQ(column("IDENTIFICADOR").toString(), "enviarEscalaAbate (Data Abate)");
  EXPECT_EQ(column("SITUACAO").toString(), "Executada");
  EXPECT_EQ(column("JSON_ENVIO").toString(), "{\"a\": 1}");
  EXPECT_EQ(column("JSON_RETORNO").toString(), "{\"result\": 1, \"status\": \"ok\"}");
  EXPECT_EQ(column("MENSAGEM_RETORNO").toString(), "ok");
  EXPECT_EQ(column("ID_VIZODIRURID_CONTINGENCIA").toInt(), 4);
  EXPECT_EQ(column("RESOLVE_INTEGRACAO").toInt(), 0);
  EXPECT_TRUE(column("ID_RESOLVE_INTEGRACAO").isNull());
  // "15/03/2024" is not a number, so CHAVE is NULL and the key is in CHAVE_CARACTER. NVL lets a
  // reader get the key without knowing which column holds it.
  EXPECT_EQ(column("NVL(CHAVE_CARACTER, CHAVE)").toString(), "15/03/2024");
}

struct KeyCase {
  std::string chave;
  db::Variant numeric;  // expected CHAVE
  db::Variant text;     // expected CHAVE_CARACTER
};

class InserirLogKeyTest : public CataloguePackagesTest,
                          public ::testing::WithParamInterface<KeyCase> {};

// A key fills one of the two columns and leaves the other NULL; an empty key leaves both NULL.
TEST_P(InserirLogKeyTest, NumericKeyGoesToChaveAnyOtherToChaveCaracter) {
  const KeyCase& c = GetParam();
  run(kInserirLog, logParams(c.chave, "Executada"));
  db::Variant chave = value("SELECT CHAVE FROM KOVRA_MAT.INTEGRACAO_LOG");
  db::Variant texto = value("SELECT CHAVE_CARACTER FROM KOVRA_MAT.INTEGRACAO_LOG");
  // NULL is compared first, and the number only when one is expected, so a missing value is never
  // mistaken for 0.
  EXPECT_EQ(chave.isNull(), c.numeric.isNull());
  if (!c.numeric.isNull()) {
    EXPECT_DOUBLE_EQ(chave.toDouble(), c.numeric.toDouble());
  }
  EXPECT_EQ(texto, c.text);
}

// Point and comma both count as the decimal sign, so "12.5" and "12,5" give 12.5. Two points,
// slashes or letters make the key text: "1.2.3" is stored unchanged and not cut to 1.2.
INSTANTIATE_TEST_SUITE_P(Keys, InserirLogKeyTest,
                         ::testing::Values(KeyCase{"4711", 4711.0, db::Variant()},
                                           KeyCase{"12.5", 12.5, db::Variant()},
                                           KeyCase{"12,5", 12.5, db::Variant()},
                                           KeyCase{"-3", -3.0, db::Variant()},
                                           KeyCase{"15/03/2024", db::Variant(), "15/03/2024"},
                                           KeyCase{"1.2.3", db::Variant(), "1.2.3"},
                                           KeyCase{"PRG-01", db::Variant(), "PRG-01"},
                                           KeyCase{"", db::Variant(), db::Variant()}));

TEST_F(CataloguePackagesTest, FailedSituationWaitsToBeResolved) {
  struct Case {
    std::string situacao;
    int resolve;
  };
  for (const Case& c : {Case{"Falha na Execução", 1}, Case{"Executada", 0}, Case{"Resolvido", 0},
                        Case{"Offline", 0}}) {
    run(kInserirLog, logParams("1", c.situacao));
    // The loop keeps adding rows to one table, so each pass reads the row with the highest id, the
    // one it has just written.
    EXPECT_EQ(
        value("SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE "
              "ID_INTEGRACAO_LOG = (SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG)")
            .toInt(),
        c.resolve)
        << c.situacao;
  }
}

TEST_F(CataloguePackagesTest, ResolvePendenciaMarksEarlierFailuresOfTheSameKey) {
  run(kInserirLog, logParams("77", "Falha na Execução"));  // 1: same key, resolved below
  run(kInserirLog, logParams("78", "Falha na Execução"));  // 2: other key, stays in error
  run(kInserirLog, logParams("77", "Executada", 0));       // 3: a plain success resolves nothing
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 1 "
                  "AND ID_RESOLVE_INTEGRACAO IS NULL")
                .toInt(),
            2);

  // A re-send logged "Resolvido" closes it even with the client's 0.
  run(kInserirLog, logParams("77", "Resolvido", 0));  // 4
  EXPECT_EQ(value("SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_LOG = 1")
                .toInt(),
            4);
  EXPECT_EQ(value("SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_LOG = 1")
                .toInt(),
            0);
  EXPECT_TRUE(value("SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                    "WHERE ID_INTEGRACAO_LOG = 2")
                  .isNull());
}

TEST_F(CataloguePackagesTest, InserirLogForUnknownResourceFails) {
  db::ParamList params = logParams("1", "Executada");
  // Position 0 holds the resource id in logParams. No resource 999 exists, so the entry is refused
  // and the log stays empty.
  params[0].second = 999.0;
  EXPECT_THAT(errorOf(kInserirLog, params), HasSubstr("ORA-02291"));
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt(), 0);
}

TEST_F(CataloguePackagesTest, NewResourceGetsItsKeyFromTheDatabase) {
  // The console inserts with the key empty; keys are never reused after a delete.
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
      "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (NULL, 1, 'A', 'P', 'D', "
      "'X')");
  // The fixture's resource has key 3, so the first generated key is 4.
  EXPECT_EQ(value("SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                  "WHERE NOME_RECURSO = 'A'")
                .toInt(),
            4);
  run("DELETE KOVRA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'A'");
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
      "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (NULL, 1, 'B', 'R', 'D', "
      "'/b')");
  // Row 4 was deleted, so the highest key present is 3 again. A key worked out as maximum plus one
  // would repeat 4; 5 shows that the used number is remembered.
  EXPECT_EQ(value("SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                  "WHERE NOME_RECURSO = 'B'")
                .toInt(),
            5);
}

TEST_F(CataloguePackagesTest, ApiUserRowIsUniquePerApiAndUser) {
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_USUARIO (ID_INTEGRACAO_API, USERNAME, ADMIN) "
      "VALUES (1, 'ANA', 1)");
  // ADMIN differs between the two rows, so the clash comes from the pair of API and user alone.
  EXPECT_THAT(errorOf("INSERT INTO KOVRA_MAT.INTEGRACAO_USUARIO (ID_INTEGRACAO_API, USERNAME, "
                      "ADMIN) VALUES (1, 'ANA', 0)"),
              HasSubstr("ORA-00001"));
}

}  // namespace

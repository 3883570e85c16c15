// The same cases on both backends (the stand-in and the server): the Oracle slice's expressions,
// anonymous blocks, and the catalogue packages' contracts as the console and the API client call
// them.
#include "BackendFixture.h"

#include <gmock/gmock.h>

namespace {

using pgdbtest::Backend;
using pgdbtest::BackendTest;
using pgdbtest::serverNow;
using ::testing::HasSubstr;

// Gives both backends one spelling to compare: NULL becomes a visible marker, so it cannot pass
// for an empty text, and dates get a fixed format in which nn stands for minutes.
std::string asText(const db::Variant& v) {
  if (v.isNull()) return "<null>";
  if (v.type() == db::VariantType::DateTime) return v.toDateTime().format("dd/mm/yyyy hh:nn:ss");
  return v.toString();
}

class OracleSliceTest : public BackendTest {};

// Rows that read SYSDATE rely on the test clock, 14/03/2024 10:30. From 13/03 22:30 to that moment
// is twelve hours, hence 0.5, since Oracle subtracts dates in days. LAST_DAY keeps the time of
// day, while TRUNC drops it. ADD_MONTHS from 31 January lands on 29 February, the last day of a
// shorter month, and INSTR finds the second 'b' of 'abcabc' at position 5.
TEST_P(OracleSliceTest, ExpressionsReadAsInOracle) {
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT SYSDATE FROM DUAL", "14/03/2024 10:30:00"},
      {"select trunc(sysdate) - 6 from dual", "08/03/2024 00:00:00"},
      {"SELECT SYSDATE + 1/24 FROM DUAL", "14/03/2024 11:30:00"},
      {"SELECT (sysdate + (1/24/60) *15) FROM DUAL", "14/03/2024 10:45:00"},
      {"SELECT 7/2 FROM DUAL", "3.5"},
      {"SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
      {"SELECT 'n' || 5 FROM DUAL", "n5"},
      {"SELECT NVL(TRIM(''), 'vazio') FROM DUAL", "vazio"},
      {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') FROM DUAL", "14/03/2024 10:30"},
      {"SELECT TO_DATE('01/02/2024', 'DD/MM/YYYY') FROM DUAL", "01/02/2024 00:00:00"},
      {"SELECT LAST_DAY(SYSDATE) FROM DUAL", "31/03/2024 10:30:00"},
      {"SELECT ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1) FROM DUAL",
       "29/02/2024 00:00:00"},
      {"SELECT TRUNC(SYSDATE, 'MM') FROM DUAL", "01/03/2024 00:00:00"},
      {"SELECT INSTR('abcabc', 'b', 1, 2) FROM DUAL", "5"},
      {"SELECT UPPER('ação') FROM DUAL", "AÇÃO"},
      {"SELECT USER FROM DUAL", "ANA"},
      {"SELECT KOVRA.SO_NUMERO('12.345-6') FROM DUAL", "123456"},
      {"SELECT kovra.pkg_kovra.get_EMPRESA FROM DUAL", "1"},
      {"SELECT kovra.pkg_kovra.get_NO_INSERT FROM DUAL", "<null>"},
      {"SELECT SYSDATE - TO_DATE('13/03/2024 22:30', 'DD/MM/YYYY HH24:MI') FROM DUAL", "0.5"},
      {"SELECT 1 FROM DUAL WHERE 'x' = 'x' MINUS SELECT 2 FROM DUAL", "1"},
      // Derived tables without a name, as the search dialogs wrap their statements.
      {"SELECT * FROM ( SELECT 7 FROM DUAL ) /* Clausula WHERE */ /* Clausula ORDER BY */", "7"},
      {"SELECT COUNT(*) FROM (SELECT 1 X FROM DUAL) WHERE X = 1", "1"},
      {"SELECT T.X FROM (SELECT 3 X FROM DUAL) T", "3"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed SQL tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(asText(value(c.sql)), c.expected) << c.sql;
}

// The DELETE stands before the unknown call in the block, so a row inserted beforehand shows
// whether it took effect. The reported position is that of the call: third line of the text, third
// column after two spaces of indentation.
TEST_P(OracleSliceTest, UnknownProcedureFailsBeforeAnythingRuns) {
  run("INSERT INTO KOVRA.KOVRA_SESSION (NAME) VALUES ('antes')");
  EXPECT_EQ(
      errorOf("BEGIN\n  DELETE KOVRA.KOVRA_SESSION;\n  KOVRA_MAT.PKG_NADA.ROTINA(1);\nEND;"),
      "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'KOVRA_MAT.PKG_NADA.ROTINA' must be declared\n"
      "ORA-06550: line 3, column 3:\nPL/SQL: Statement ignored");
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA.KOVRA_SESSION").toInt(), 1);
}

// The console's save binds a NULL number beside values only their own types make usable (a
// DECODE of bound values): the NULL still lands in its numeric column.
TEST_P(OracleSliceTest, BoundNullBesideValuesThatNeedTheirTypes) {
  // The row starts with a non-null number, so reading NULL afterwards proves that the update wrote
  // it. In the DECODE, :C is 'depois' and :OLD_C is 'antes'; they differ, so the default :C is
  // stored instead of the old C_VALUE.
  run("INSERT INTO KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('s', 'antes', 5)");
  run("UPDATE KOVRA.KOVRA_SESSION SET N_VALUE = :N, C_VALUE = DECODE(:C, :OLD_C, C_VALUE, :C) "
      "WHERE NAME = 's'",
      {{"N", db::Variant()}, {"C", std::string("depois")}, {"OLD_C", std::string("antes")}});
  EXPECT_TRUE(value("SELECT N_VALUE FROM KOVRA.KOVRA_SESSION").isNull());
  EXPECT_EQ(asText(value("SELECT C_VALUE FROM KOVRA.KOVRA_SESSION")), "depois");
}

// Runs each case of the suite once per backend, with backendName supplying the suffix that tells
// the two runs apart in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, OracleSliceTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

// The console's statement for a new job, with its bound parameters.
const std::string kCreateJob =
    "  BEGIN\n"
    "     KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO(:job , :p_nextDate, "
    ":p_interval , :p_what); \n"
    "  END;";

// The API client's call, with its nine bound parameters.
const std::string kInserirLog =
    "BEGIN kovra_mat.pkg_integracao_log.inserir_log(:p_id_integracao_recurso, :p_identificador, "
    ":p_chave, :p_situacao, :p_jsonenvio, :p_jsonretorno, :p_mensagemretorno, "
    ":p_resolve_pendencia, :p_id_vizodirurid_contingencia); END;";

// Cases on integration jobs and logs, all starting from one API (1) and one resource (3) whose
// stored procedure is PKG_TESTE.ENVIAR. The helpers build the same bound parameters the console
// and the API client send, so a case varies just the values it is about. Those ids are relied on
// further down: logParams logs against resource 3, and the key test expects the next resource to
// be 4.
class CatalogueTest : public BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the inserts
    // would run with no backend ready.
    if (IsSkipped()) return;
    run("INSERT INTO KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) "
        "VALUES (1, 'TERVALIS-API', 'http://127.0.0.1:8098')");
    run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
        "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA) "
        "VALUES (3, 1, 'Pedidos', 'P', 'T', 'KOVRA_MAT.PKG_TESTE.ENVIAR', 15)");
    registerResource("KOVRA_MAT.PKG_TESTE.ENVIAR");
    // The flag makes this procedure fail when it runs, which the failing-job case needs.
    registerResource("KOVRA_MAT.PKG_TESTE.FALHA", true);
  }
  // Dates count in days, so minutes are divided by 1440: the default 15 puts the first run at
  // 10:45. The Variant prints 15.0 as "15", which gives the interval text "(sysdate + (1/24/60)
  // *15)" that the job test compares exactly. The irregular spaces in p_what are part of the text
  // sent.
  void createJob(double job, const std::string& target, double minutes = 15) {
    run(kCreateJob,
        {{"job", job},
         {"p_nextDate", db::DateTime(serverNow().days() + minutes / 1440)},
         {"p_interval", "(sysdate + (1/24/60) *" + db::Variant(minutes).toString() + ")"},
         {"p_what", " begin     " + target + ";     COMMIT;        end;             "}});
  }
  // The order of the entries matters to callers that replace one by position: index 6 is
  // p_mensagemretorno.
  db::ParamList logParams(const std::string& chave, const std::string& situacao,
                          int resolvePendencia = 0) {
    return {{"p_id_integracao_recurso", 3.0},
            {"p_identificador", "enviarEscalaAbate (Data Abate)"},
            {"p_chave", chave},
            {"p_situacao", situacao},
            {"p_jsonenvio", "{\"a\": 1}"},
            {"p_jsonretorno", "{\"result\": 1}"},
            {"p_mensagemretorno", "ok"},
            {"p_resolve_pendencia", resolvePendencia},
            {"p_id_vizodirurid_contingencia", 0.0}};
  }
};

TEST_P(CatalogueTest, JobIsCreatedRunByHandAndDropped) {
  createJob(58, "KOVRA_MAT.PKG_TESTE.ENVIAR");
  EXPECT_EQ(value("SELECT INTERVAL FROM DBA_JOBS WHERE JOB = 58").toString(),
            "(sysdate + (1/24/60) *15)");
  // The tolerance is in days: 1e-6 is under a tenth of a second, enough to absorb rounding of the
  // date without hiding a wrong minute.
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 58").toDouble(),
              serverNow().days() + 15.0 / 1440, 1e-6);
  EXPECT_EQ(value("SELECT BROKEN FROM DBA_JOBS WHERE JOB = 58").toString(), "N");
  EXPECT_TRUE(value("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 58").isNull());
  // Job number 58 is taken, so creating it again must hit the unique key and not replace the first
  // job.
  EXPECT_THAT(errorOf(kCreateJob, {{"job", 58.0},
                                   {"p_nextDate", serverNow()},
                                   {"p_interval", "(sysdate + 1)"},
                                   {"p_what", " begin KOVRA_MAT.PKG_TESTE.ENVIAR; COMMIT; end; "}}),
              HasSubstr("ORA-00001"));

  // Moves the clock to 10:32, before the job is due at 10:45, so the results can be told from the
  // creation values. The run leaves 10:32 as the resource's pointer, and the interval is evaluated
  // from that time: 10:32 plus 15 minutes is 10:47, or 17 minutes after serverNow().
  setNow(db::DateTime(serverNow().days() + 2.0 / 1440));
  run("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(58); \nEND;");
  // The resource's procedure found its resource by its target and logged its run.
  EXPECT_EQ(value("SELECT SITUACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 3")
                .toString(),
            "Executada");
  EXPECT_EQ(value("SELECT PONTEIRO_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_RECURSO").toString(),
            "14/03/2024 10:32:00");
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 58").toDouble(),
              serverNow().days() + 17.0 / 1440, 1e-6);

  run("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(58); \nEND;");
  // MAX over no rows is NULL, so this shows that the queue is empty.
  EXPECT_TRUE(value("SELECT MAX(JOB) FROM DBA_JOBS").isNull());
  EXPECT_THAT(
      errorOf("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.DROP_JOB_INTEGRACAO_RECURSO(58); END;"),
      HasSubstr("ORA-23421"));
}

TEST_P(CatalogueTest, AFailingJobReportsItsOwnError) {
  // Points the resource at the failing procedure too, so that the job's target and the resource
  // still match.
  run("UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'KOVRA_MAT.PKG_TESTE.FALHA'");
  createJob(5, "KOVRA_MAT.PKG_TESTE.FALHA");
  const std::string message =
      errorOf("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(5); \nEND;");
  EXPECT_THAT(message, HasSubstr("ORA-20010"));
  // The failed run leaves no log entry behind.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt(), 0);
}

TEST_P(CatalogueTest, InserirLogSplitsTheKeyAndMarksFailures) {
  // Sets the session's company to 2, which the log rows must pick up in CODIGO_EMPRESA although
  // inserir_log has no parameter for it.
  run("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;", {{"empresa", 2.0}});
  run(kInserirLog, logParams("15/03/2024", "Falha na Execução"));
  run(kInserirLog, logParams("4005", "Executada"));
  auto rows = session().query(
      {"SELECT CHAVE, CHAVE_CARACTER, RESOLVE_INTEGRACAO, CODIGO_EMPRESA, DATA_CRIACAO_LOG "
       "FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG",
       {}});
  // A key that is not a number goes to CHAVE_CARACTER and leaves CHAVE null; "4005" does the
  // reverse. The failed entry gets RESOLVE_INTEGRACAO 1 and the executed one 0. The row checks are
  // ASSERTs because the cell reads after them need a current row.
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->cell(0).kind, db::CellView::Kind::Null);
  EXPECT_EQ(rows->cell(1).bytes, "15/03/2024");
  EXPECT_EQ(db::cellValue(rows->cell(2), rows->columns()[2].type).toInt(), 1);
  EXPECT_EQ(db::cellValue(rows->cell(3), rows->columns()[3].type).toInt(), 2);
  EXPECT_DOUBLE_EQ(db::cellValue(rows->cell(4), rows->columns()[4].type).toDouble(),
                   serverNow().days());
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(db::cellValue(rows->cell(0), rows->columns()[0].type).toInt(), 4005);
  EXPECT_EQ(rows->cell(1).kind, db::CellView::Kind::Null);
  EXPECT_EQ(db::cellValue(rows->cell(2), rows->columns()[2].type).toInt(), 0);
}

// The log viewer reads the key as NVL(CHAVE_CARACTER, CHAVE) (a text with a number for its
// default), and the log search finds an entry by a word of its documents or message, also after
// the message changed, and no more once the entry is gone.
TEST_P(CatalogueTest, TheLogIsReadAndSearchedAsTheLogWindowsDo) {
  run(kInserirLog, logParams("15/03/2024", "Falha na Execução"));
  db::ParamList refused = logParams("4005", "Falha na Execução");
  // Replaces the message by its position in logParams. The capitals matter: the search below uses
  // lower case and must still find it.
  refused[6].second = "Lote RECUSADO pelo frigorífico";
  run(kInserirLog, refused);
  auto keys = session().query(
      {"SELECT NVL(CHAVE_CARACTER, CHAVE) FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG",
       {}});
  std::vector<std::string> read;
  while (keys->next())
    read.push_back(db::cellValue(keys->cell(0), keys->columns()[0].type).toString());
  EXPECT_EQ(read, (std::vector<std::string>{"15/03/2024", "4005"}));

  const std::string search =
      "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO WHERE TEXTO LIKE :texto";
  EXPECT_EQ(value(search, {{"texto", "%recusado pelo%"}}).toInt(), 1);
  // Both entries carry the same return document, so a word from it counts two, while the message
  // text above counts one.
  EXPECT_EQ(value(search, {{"texto", "%\"result\": 1%"}}).toInt(), 2);
  // After the change the old word must be gone and the new one found, so the searchable text has
  // to follow updates and not just inserts.
  run("UPDATE KOVRA_MAT.INTEGRACAO_LOG SET MENSAGEM_RETORNO = 'aceito' WHERE CHAVE = 4005");
  EXPECT_EQ(value(search, {{"texto", "%recusado%"}}).toInt(), 0);
  EXPECT_EQ(value(search, {{"texto", "%aceito%"}}).toInt(), 1);
  run("DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE CHAVE = 4005");
  EXPECT_EQ(value(search, {{"texto", "%aceito%"}}).toInt(), 0);
}

// The third call logs a success for the 15/03 key with p_resolve_pendencia set to 1. The earlier
// failure with that key must then point to the new entry, while the failure for 16/03 stays
// unresolved.
TEST_P(CatalogueTest, ResolvePendenciaMarksEarlierFailuresOfTheSameKey) {
  run(kInserirLog, logParams("15/03/2024", "Falha na Execução"));
  run(kInserirLog, logParams("16/03/2024", "Falha na Execução"));
  run(kInserirLog, logParams("15/03/2024", "Executada", 1));
  // The success was logged last, so the highest id is its own. The query below leaves out
  // 'Executada' because that entry has the same key.
  const int64_t resolver =
      value("SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt();
  EXPECT_EQ(
      value(
          "SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE CHAVE_CARACTER = '15/03/2024' "
          "AND SITUACAO <> 'Executada'")
          .toInt(),
      resolver);
  EXPECT_TRUE(
      value(
          "SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE CHAVE_CARACTER = '16/03/2024'")
          .isNull());
  // Resource 99 does not exist, so the log's reference to its parent must be refused.
  EXPECT_THAT(errorOf(kInserirLog, {{"p_id_integracao_recurso", 99.0},
                                    {"p_identificador", "x"},
                                    {"p_chave", "1"},
                                    {"p_situacao", "Executada"},
                                    {"p_jsonenvio", ""},
                                    {"p_jsonretorno", ""},
                                    {"p_mensagemretorno", ""},
                                    {"p_resolve_pendencia", 0},
                                    {"p_id_vizodirurid_contingencia", 0.0}}),
              HasSubstr("ORA-02291"));
}

// The fixture's resource has key 3. An explicit NULL key and an omitted one must both be filled
// in, giving 4 and then 5.
TEST_P(CatalogueTest, NewResourceGetsItsKeyFromTheDatabase) {
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
      "FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (NULL, 1, 'Novo', 'R', 'D', '/novo')");
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_API, NOME_RECURSO, FORMA_CONSUMO, METODO, "
      "STORED_PROCEDURE) VALUES (1, 'Outro', 'R', 'D', '/outro')");
  EXPECT_EQ(
      value(
          "SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Novo'")
          .toInt(),
      4);
  EXPECT_EQ(
      value(
          "SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Outro'")
          .toInt(),
      5);
  // A key given explicitly past the last one: the next key assigned comes after it.
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
      "FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (20, 1, 'Dado', 'R', 'D', '/dado')");
  run("INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_API, NOME_RECURSO, FORMA_CONSUMO, METODO, "
      "STORED_PROCEDURE) VALUES (1, 'Seguinte', 'R', 'D', '/seguinte')");
  // 21 rather than 6: the explicit 20 has to move the numbering forward.
  EXPECT_EQ(
      value(
          "SELECT ID_INTEGRACAO_RECURSO FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'Seguinte'")
          .toInt(),
      21);
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

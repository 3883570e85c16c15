// The demo data set's invariants that the console, the log viewer and the API client rely on,
// and the demo resources' procedures.

#include "CatalogueFixture.h"

#include "hostdb/DemoLogo.h"
#include "hostdb/JobQueue.h"

#include <gmock/gmock.h>

using namespace cataloguetest;
using hostdb::DemoData;
using ::testing::HasSubstr;

namespace {

// Builds the demo data set in memory at the fixed server clock and checks with SQL that its users,
// resources, jobs, log entries and procedures agree with one another. GoogleTest makes a new
// fixture for each test, so a test may run procedures or move the clock without disturbing the
// next. Expected dates are worked out from serverNow, and ids such as job 21 or resource 4 are
// fixed by the data set. The dump helper turns the main tables into text so that two builds can be
// compared whole.
class DemoDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->setFixedNow(serverNow());
    DemoData::create(*host);
    session = host->connect(DemoData::kAdminUser);
  }

  db::Variant value(const std::string& sql, db::ParamList params = {}) {
    return session->queryValue({sql, std::move(params)});
  }
  // Opens a session for that user just for this query, so that USER in the statement gives the
  // user's name and not the administrator's.
  db::Variant valueAs(const char* user, const std::string& sql) {
    return host->connect(user)->queryValue({sql, {}});
  }
  void run(const std::string& sql, db::ParamList params = {}) {
    session->execute({sql, std::move(params)});
  }

  // Declared before the session, so the database is destroyed after the session opened on it.
  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

TEST_F(DemoDataTest, UsersSeeAndAdministerWhatTheirRowsSay) {
  // The console's administrator check and its list of the user's resources.
  const std::string isAdmin =
      " select count(1) api \n   from kovra_mat.Integracao_Usuario u \n"
      "  where u.Username = user \n    and u.admin = 1 ";
  const std::string visible =
      "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_RECURSO R "
      "JOIN KOVRA_MAT.INTEGRACAO_USUARIO U ON U.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API "
      "WHERE U.USERNAME = USER";
  struct Case {
    const char* user;
    bool admin;
    int64_t resources;
  };
  // The partial administrator passes the check as well, because it asks only for at least one row
  // with admin = 1, whichever API that row is for. The last user sees 0 resources, as the join
  // finds no API for that name.
  for (const Case& c :
       {Case{DemoData::kAdminUser, true, 13}, Case{DemoData::kPartialAdminUser, true, 13},
        Case{DemoData::kNonAdminUser, false, 13}, Case{DemoData::kUserWithoutApis, false, 0}}) {
    EXPECT_EQ(valueAs(c.user, isAdmin).toInt() > 0, c.admin) << c.user;
    EXPECT_EQ(valueAs(c.user, visible).toInt(), c.resources) << c.user;
  }
  // The partial administrator: TERVALIS-API yes, the slaughter API no.
  const std::string adminOf =
      "SELECT U.ADMIN FROM KOVRA_MAT.INTEGRACAO_USUARIO U JOIN KOVRA_MAT.INTEGRACAO_API A "
      "ON A.ID_INTEGRACAO_API = U.ID_INTEGRACAO_API WHERE U.USERNAME = USER AND A.NOME = ";
  EXPECT_EQ(valueAs(DemoData::kPartialAdminUser, adminOf + "'TERVALIS-API'").toInt(), 1);
  EXPECT_EQ(valueAs(DemoData::kPartialAdminUser, adminOf + "'VIZODIRURID'").toInt(), 0);
}

// INSTR with 1, 2 finds the second colon. The first, at position 5, belongs to the scheme; the
// second stands at 17, so the host part is characters 1 to 16 and the port starts at 18, giving
// 8099. A URL without an explicit port would break this split.
TEST_F(DemoDataTest, SlaughterApiIsReachableWithItsThreeResources) {
  // How the API client splits the URL: host part before the second colon, port after it.
  EXPECT_EQ(value("SELECT SUBSTR(URL, 1, INSTR(URL, ':', 1, 2) - 1) FROM KOVRA_MAT.INTEGRACAO_API "
                  "WHERE NOME = 'VIZODIRURID'")
                .toString(),
            "http://127.0.0.1");
  EXPECT_EQ(value("SELECT SUBSTR(URL, INSTR(URL, ':', 1, 2) + 1) FROM KOVRA_MAT.INTEGRACAO_API "
                  "WHERE NOME = 'VIZODIRURID'")
                .toString(),
            "8099");
  EXPECT_FALSE(
      value("SELECT USUARIO FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'").isNull());
  EXPECT_FALSE(
      value("SELECT SENHA FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'VIZODIRURID'").isNull());
  for (const char* name : {"EscalaAbate", "PesagemAbate", "Recebimento"}) {
    // Joins two facts into one value: the slash shows that STORED_PROCEDURE holds a URL path and
    // not a procedure name, and the R is the FORMA_CONSUMO code.
    EXPECT_EQ(value("SELECT SUBSTR(R.STORED_PROCEDURE, 1, 1) || R.FORMA_CONSUMO "
                    "FROM KOVRA_MAT.INTEGRACAO_RECURSO R JOIN KOVRA_MAT.INTEGRACAO_API A "
                    "ON A.ID_INTEGRACAO_API = R.ID_INTEGRACAO_API "
                    "WHERE UPPER(A.NOME) = 'VIZODIRURID' AND R.NOME_RECURSO = :nome",
                    {{"nome", name}})
                  .toString(),
              "/R")
        << name;
  }
  // Exactly one row, since other queries look the API up by this name and expect a single answer.
  EXPECT_EQ(
      value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_API WHERE NOME = 'TERVALIS-API'").toInt(),
      1);
}

TEST_F(DemoDataTest, EveryCodeIsUsedAndEveryTimedResourceHasItsJob) {
  for (const char* code : {"P", "R", "S"})
    EXPECT_GT(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE FORMA_CONSUMO = :c",
                    {{"c", code}})
                  .toInt(),
              0)
        << code;
  for (const char* code : {"T", "D"})
    EXPECT_GT(
        value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE METODO = :c", {{"c", code}})
            .toInt(),
        0)
        << code;

  // A timed resource with a null ID_JOB is counted too: the comparison with null is never true, so
  // NOT EXISTS holds for it.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_RECURSO R WHERE R.METODO = 'T' "
                  "AND NOT EXISTS (SELECT 1 FROM DBA_JOBS J WHERE J.JOB = R.ID_JOB)")
                .toInt(),
            0);
  // The reverse rule: a resource with method D must not keep a job number.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_RECURSO WHERE METODO = 'D' "
                  "AND ID_JOB IS NOT NULL")
                .toInt(),
            0);
  // The job is the console's: interval from the frequency (decimal point), block with COMMIT.
  EXPECT_EQ(value("SELECT J.INTERVAL FROM DBA_JOBS J JOIN KOVRA_MAT.INTEGRACAO_RECURSO R "
                  "ON R.ID_JOB = J.JOB WHERE R.FREQUENCIA = 7.5")
                .toString(),
            "(sysdate + (1/24/60) *7.5)");
  // The block is compared space for space, so a change of layout alone fails here.
  EXPECT_EQ(
      value("SELECT WHAT FROM DBA_JOBS WHERE JOB = 21").toString(),
      " begin     KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS;     COMMIT;        end;             ");
}

TEST_F(DemoDataTest, OnlyTheFailingResourcesJobIsBrokenAndTheOthersRanAtCreation) {
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS WHERE BROKEN = 'Y'").toInt(), 1);
  EXPECT_EQ(value("SELECT J.BROKEN FROM DBA_JOBS J JOIN KOVRA_MAT.INTEGRACAO_RECURSO R "
                  "ON R.ID_JOB = J.JOB WHERE R.ID_INTEGRACAO_RECURSO = :id",
                  {{"id", DemoData::kBrokenJobResource}})
                .toString(),
            "Y");
  // Compares two counts instead of a fixed number: the unbroken jobs last run at the server's
  // present time must be all the unbroken jobs, however many the data set has.
  EXPECT_EQ(value("SELECT COUNT(*) FROM DBA_JOBS WHERE BROKEN = 'N' AND LAST_DATE = :agora",
                  {{"agora", serverNow()}})
                .toInt(),
            value("SELECT COUNT(*) FROM DBA_JOBS WHERE BROKEN = 'N'").toInt());
  // Job 21 ran at 10:30 and is due 15 minutes later, at 10:45. Dates are counted in days, so the
  // tolerance of minutes(1.0 / 60) is one second.
  EXPECT_NEAR(value("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 21").toDouble(),
              serverNow().days() + minutes(15), minutes(1.0 / 60));

  // The broken job fails again when started from the console.
  try {
    run("BEGIN\n  KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(24); \nEND;");
    // Reached only when the block raised nothing. ADD_FAILURE records the failure without
    // throwing, so the catch below does not see it.
    ADD_FAILURE() << "the broken job's procedure must fail";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), HasSubstr("ORA-20010"));
  }
  // The runner leaves it alone.
  host->setFixedNow(db::DateTime(serverNow().days() + 1));
  // The clock is now a day ahead, so job 21 with its 15-minute step is long due and the runner has
  // work to do. Job 24 must still have no LAST_DATE, which also shows that the failed start above
  // did not record one.
  host->jobs().runDueJobs();
  EXPECT_TRUE(value("SELECT LAST_DATE FROM DBA_JOBS WHERE JOB = 24").isNull());
}

TEST_F(DemoDataTest, LogHoldsWeeksOfEntriesInErrorResolvedAndWithItems) {
  // Counts what lies outside the window, so the zero means every dated entry falls within the 21
  // days up to the server's present time.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG WHERE DATA_CRIACAO_LOG > :agora "
                  "OR DATA_CRIACAO_LOG < :inicio",
                  {{"agora", serverNow()}, {"inicio", db::DateTime(serverNow().days() - 21)}})
                .toInt(),
            0);
  // The window above would also hold for entries of a single day; this asks for at least one older
  // than 14 days.
  EXPECT_GT(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG WHERE DATA_CRIACAO_LOG < :d",
                  {{"d", db::DateTime(serverNow().days() - 14)}})
                .toInt(),
            0);

  // An entry is still in error while it is flagged for resolving and no other entry has resolved
  // it. Both halves are needed, and the text is meant to be appended after an AND.
  const std::string inError = "RESOLVE_INTEGRACAO = 1 AND ID_RESOLVE_INTEGRACAO IS NULL";
  // Which resources have entries still in error (the log viewer paints them).
  for (int64_t resource = 1; resource <= 13; ++resource) {
    // Both directions are checked: these five resources must have such an entry and the other
    // eight must have none.
    bool expected =
        resource == 1 || resource == 2 || resource == 4 || resource == 5 || resource == 9;
    EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = "
                    ":r AND " +
                        inError,
                    {{"r", resource}})
                      .toInt() > 0,
              expected)
        << "resource " << resource;
  }
  EXPECT_EQ(value("SELECT CHAVE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 2 "
                  "AND " +
                  inError)
                .toInt(),
            4005);
  // The key may be text or a number; the text one wins and the numeric one is the fallback.
  EXPECT_EQ(value("SELECT NVL(CHAVE_CARACTER, CHAVE) FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE SITUACAO = 'Offline'")
                .toString(),
            "1003");
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_VIZODIRURID_CONTINGENCIA = 1")
                .toInt(),
            1);
  // Resolved entries point at an existing later entry.
  EXPECT_GE(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG L JOIN KOVRA_MAT.INTEGRACAO_LOG R "
                  "ON R.ID_INTEGRACAO_LOG = L.ID_RESOLVE_INTEGRACAO WHERE L.RESOLVE_INTEGRACAO = 0 "
                  "AND R.ID_INTEGRACAO_LOG > L.ID_INTEGRACAO_LOG")
                .toInt(),
            4);
  // The join above silently drops entries whose target does not exist, so those are counted here
  // on their own.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG L WHERE ID_RESOLVE_INTEGRACAO "
                  "IS NOT NULL AND NOT EXISTS (SELECT 1 FROM KOVRA_MAT.INTEGRACAO_LOG R "
                  "WHERE R.ID_INTEGRACAO_LOG = L.ID_RESOLVE_INTEGRACAO)")
                .toInt(),
            0);

  // Sub-items only under the resource that writes them; one item still in error.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM I JOIN "
                  "KOVRA_MAT.INTEGRACAO_LOG L ON L.ID_INTEGRACAO_LOG = I.ID_INTEGRACAO_LOG "
                  "JOIN KOVRA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = "
                  "L.ID_INTEGRACAO_RECURSO WHERE R.GRAVAR_LOG_SUBITEM <> 1")
                .toInt(),
            0);
  // Without a row in the table the zero above would prove nothing.
  EXPECT_GT(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM").toInt(), 0);
  // The test that resolves the last failed item reads it without choosing among several, so there
  // must be exactly one.
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM WHERE RESOLVE_INTEGRACAO = 1")
                .toInt(),
            1);

  // "Hoje" in the log viewer (the last hour) shows EscalaAbate's refused re-send.
  EXPECT_EQ(value("SELECT SITUACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 1 "
                  "AND DATA_CRIACAO_LOG BETWEEN :ini AND :fim AND " +
                      inError,
                  {{"ini", db::DateTime(serverNow().days() - minutes(60))}, {"fim", serverNow()}})
                .toString(),
            "Falha na Execução");
  // TERVALIS-API entries belong to more than one company.
  EXPECT_EQ(value("SELECT COUNT(DISTINCT CODIGO_EMPRESA) FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_RECURSO = 4")
                .toInt(),
            2);
}

TEST_F(DemoDataTest, CompanyOneHasAValidBitmapLogo) {
  std::string logo =
      value("SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").blobBytes();
  // 54 bytes are the 14 of the file header and the 40 of the info header. An ASSERT, because the
  // reads below index into them.
  ASSERT_GE(logo.size(), 54u);
  EXPECT_EQ(logo.substr(0, 2), "BM");
  // Reads four bytes, lowest first: 36 10 00 00 in hex gives 0x1036, or 4150. The cast to uint8_t
  // comes first because a plain char of 0x80 or more may be negative and would fill the upper bits
  // with ones.
  auto le32 = [&](std::size_t at) {
    return uint32_t(uint8_t(logo[at])) | uint32_t(uint8_t(logo[at + 1])) << 8 |
           uint32_t(uint8_t(logo[at + 2])) << 16 | uint32_t(uint8_t(logo[at + 3])) << 24;
  };
  // The header's own file size, at offset 2, must match the bytes stored, so a logo cut short in
  // the column is noticed.
  EXPECT_EQ(le32(2), logo.size());
  EXPECT_EQ(le32(18), uint32_t(hostdb::DemoLogo::kWidth));
  EXPECT_EQ(le32(22), uint32_t(hostdb::DemoLogo::kHeight));
  // Offset 10 says where the pixels start. Three bytes a pixel with nothing added works only while
  // a row's length is a multiple of 4, since BMP pads rows to that; a new kWidth must therefore be
  // a multiple of 4 or this sum must change.
  EXPECT_EQ(le32(10) + 3 * hostdb::DemoLogo::kWidth * hostdb::DemoLogo::kHeight, logo.size());
  // Company 2 keeps the case of a company without a logo in the data.
  EXPECT_TRUE(value("SELECT LOGOTIPO FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2").isNull());
}

// Everything of the data set, as text, in key order.
std::string dump(hostdb::HostSession& s) {
  std::string out;
  // Each query is ordered by its key, since otherwise two equal data sets could differ in row
  // order alone. Times of the jobs are included, so they must depend on the fixed clock too.
  for (const char* sql :
       {"SELECT * FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG",
        "SELECT * FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM ORDER BY ID_INTEGRACAO_LOG_ITEM",
        "SELECT * FROM KOVRA_MAT.INTEGRACAO_RECURSO ORDER BY ID_INTEGRACAO_RECURSO",
        "SELECT JOB, LAST_DATE, NEXT_DATE, BROKEN, INTERVAL, WHAT FROM DBA_JOBS ORDER BY JOB"}) {
    auto rows = s.query({sql, {}});
    while (rows->next()) {
      for (int i = 0; i < int(rows->columns().size()); ++i) {
        db::CellView c = rows->cell(i);
        // Text, blobs and nulls share the last branch. std::to_string writes six decimals, so a
        // date held as a fraction of a day is compared to roughly a tenth of a second.
        out += c.kind == db::CellView::Kind::Integer ? std::to_string(c.integer)
               : c.kind == db::CellView::Kind::Float ? std::to_string(c.real)
                                                     : std::string(c.bytes);
        // Keeps neighbouring values apart: without it 1 and 23 would read the same as 12 and 3.
        out += '|';
      }
      out += '\n';
    }
  }
  return out;
}

TEST_F(DemoDataTest, SameServerClockGivesTheSameData) {
  // A second database built from nothing at the same clock; a value taken from the real time or
  // from an unseeded random source would show up as a difference.
  auto again = hostdb::HostDatabase::inMemory();
  again->setFixedNow(serverNow());
  DemoData::create(*again);
  auto otherSession = again->connect(DemoData::kAdminUser);
  EXPECT_EQ(dump(*session), dump(*otherSession));
  // Two empty dumps would be equal as well, so the text must have some size.
  EXPECT_GT(dump(*session).size(), 1000u);
}

TEST_F(DemoDataTest, RunNowWritesALogEntryAndMovesThePointer) {
  // Moved before the run, so the procedure sees 10:30 plus 90 minutes: the 12:00:00 expected in
  // the pointer below.
  host->setFixedNow(db::DateTime(serverNow().days() + minutes(90)));
  int64_t before = value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt();

  run("BEGIN\n  KOVRA_MAT.PKG_TERVALIS.ENVIAR_ESTOQUE; \nEND;");

  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt(), before + 1);
  EXPECT_EQ(value("SELECT PONTEIRO_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                  "WHERE ID_INTEGRACAO_RECURSO = 7")
                .toString(),
            "14/03/2024 12:00:00");
  // Only the fixed words are compared, leaving the rest of the message free.
  EXPECT_THAT(value("SELECT ULTIMA_MENSAGEM FROM KOVRA_MAT.INTEGRACAO_RECURSO "
                    "WHERE ID_INTEGRACAO_RECURSO = 7")
                  .toString(),
              HasSubstr("registros integrados"));
}

TEST_F(DemoDataTest, InitialLoadCallsTheProcedureWithIdAndFlag) {
  // The console's initial load: the target's name before "(" with :ID and :INICIAL.
  run("BEGIN\n  KOVRA_MAT.PKG_TERVALIS.ENVIAR_CLIENTES(:ID, :INICIAL);\nEND;",
      {{"ID", 6.0}, {"INICIAL", "S"}});
  // The highest id is the entry the call has just written. The suffix in its name shows that the
  // INICIAL flag reached the procedure.
  EXPECT_EQ(value("SELECT IDENTIFICADOR FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = "
                  "(SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG)")
                .toString(),
            "ENVIAR_CLIENTES (Carga Inicial)");
}

TEST_F(DemoDataTest, ResolveMarksTheEntryAsAdjusted) {
  int64_t failed = value(
                       "SELECT MIN(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
                       "WHERE ID_INTEGRACAO_RECURSO = 4 AND RESOLVE_INTEGRACAO = 1 "
                       "AND ID_RESOLVE_INTEGRACAO IS NULL")
                       .toInt();
  // MIN gives a row even when nothing matches, so a missing failed entry has to be caught here,
  // before its id goes into the block.
  ASSERT_GT(failed, 0);
  // The log viewer's block.
  const std::string block = "BEGIN    \n  KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS_RESOLVE(" +
                            std::to_string(failed) + "); \nEND;     ";
  run(block);

  int64_t by = value(
                   "SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                   "WHERE ID_INTEGRACAO_LOG = :id",
                   {{"id", failed}})
                   .toInt();
  // The resolving entry is written later than the failed one, so its id is higher. This is the
  // order the log test also demands of resolved entries.
  EXPECT_GT(by, failed);
  EXPECT_EQ(value("SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_LOG = :id",
                  {{"id", failed}})
                .toInt(),
            0);
  EXPECT_EQ(value("SELECT SITUACAO FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = :id",
                  {{"id", by}})
                .toString(),
            "Resolvido");

  // Resolving again writes nothing more.
  int64_t count = value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt();
  // The same block a second time must neither raise an error nor add an entry, so pressing the
  // button twice does no harm.
  run(block);
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG").toInt(), count);
}

TEST_F(DemoDataTest, ResolvingTheLastFailedItemResolvesItsEntry) {
  int64_t item = value(
                     "SELECT ID_INTEGRACAO_LOG_ITEM FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
                     "WHERE RESOLVE_INTEGRACAO = 1")
                     .toInt();
  // Read before the resolve runs, so that the parent entry can be checked afterwards.
  int64_t entry = value(
                      "SELECT ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
                      "WHERE ID_INTEGRACAO_LOG_ITEM = :i",
                      {{"i", item}})
                      .toInt();
  // This procedure takes the id of the item, whereas ENVIAR_PEDIDOS_RESOLVE takes that of the log
  // entry.
  run("BEGIN    \n  KOVRA_MAT.PKG_TERVALIS.ENVIAR_PRODUTOS_RESOLVE(" + std::to_string(item) +
      "); \nEND;     ");

  EXPECT_EQ(value("SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
                  "WHERE ID_INTEGRACAO_LOG_ITEM = :i",
                  {{"i", item}})
                .toInt(),
            0);
  // Only the item was named in the call. As it was the last one in error, its entry must lose the
  // flag too and, below, gain a link to the entry that resolved it.
  EXPECT_EQ(value("SELECT RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                  "WHERE ID_INTEGRACAO_LOG = :l",
                  {{"l", entry}})
                .toInt(),
            0);
  EXPECT_FALSE(value("SELECT ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
                     "WHERE ID_INTEGRACAO_LOG = :l",
                     {{"l", entry}})
                   .isNull());
}

TEST_F(DemoDataTest, ResolveOfAnotherResourcesEntryOrAMissingProcedureFails) {
  // A real entry, but of resource 1, so the first case fails over whose entry it is and not for
  // want of one; 999999 covers the id that does not exist.
  int64_t escala = value(
                       "SELECT MIN(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG "
                       "WHERE ID_INTEGRACAO_RECURSO = 1")
                       .toInt();
  struct Case {
    std::string block;
    std::string error;
  };
  for (const Case& c :
       {Case{"BEGIN KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS_RESOLVE(" + std::to_string(escala) +
                 "); END;",
             "ORA-20002"},
        Case{"BEGIN KOVRA_MAT.PKG_TERVALIS.ENVIAR_PEDIDOS_RESOLVE(999999); END;", "ORA-20002"},
        // A REST resource's path followed by _RESOLVE is no procedure.
        Case{"BEGIN    \n  /api/escala-abate_RESOLVE(" + std::to_string(escala) + "); \nEND;     ",
             "ORA-"}}) {
    try {
      run(c.block);
      ADD_FAILURE() << "no error from " << c.block;
    } catch (const std::exception& e) {
      // The last case asks only for some ORA- error, while the first two must give the procedure's
      // own ORA-20002.
      EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.block;
    }
  }
}

}  // namespace

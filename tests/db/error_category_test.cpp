// The category of a database error: read from the code its message starts with, the message
// kept whole, and the stand-in's own failures falling in the category their Oracle code names.

#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace db {
void PrintTo(ErrorCategory category, std::ostream* out) {
  switch (category) {
    case ErrorCategory::Busy: *out << "Busy"; return;
    case ErrorCategory::Constraint: *out << "Constraint"; return;
    case ErrorCategory::Connection: *out << "Connection"; return;
    case ErrorCategory::NotFound: *out << "NotFound"; return;
    case ErrorCategory::Other: *out << "Other"; return;
  }
}
}  // namespace db

namespace {

using db::ErrorCategory;

struct MessageCase {
  std::string message;
  ErrorCategory category;
};

// Texts as the backends and the host routines raise them.
const std::vector<MessageCase> kMessages = {
    {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired",
     ErrorCategory::Busy},
    {"ORA-00001: unique constraint (KOVRA_MAT.PK_PRODUTO) violated", ErrorCategory::Constraint},
    {"ORA-01400: cannot insert NULL into (\"KOVRA\".\"NOTA\".\"TEXTO\")",
     ErrorCategory::Constraint},
    {"ORA-01407: cannot update (\"KOVRA\".\"NOTA\".\"TEXTO\") to NULL", ErrorCategory::Constraint},
    {"ORA-01438: value larger than specified precision allowed for this column",
     ErrorCategory::Constraint},
    {"ORA-02290: check constraint (KOVRA.CK_NOTA) violated", ErrorCategory::Constraint},
    {"ORA-02291: integrity constraint (KOVRA_MAT.FK_INTEGRACAO_LOG_RECURSO) violated - parent key "
     "not found",
     ErrorCategory::Constraint},
    {"ORA-02292: integrity constraint (KOVRA_PEC.FK_LOTE) violated - child record found",
     ErrorCategory::Constraint},
    {"ORA-12899: value too large for column \"KOVRA_PEC\".\"LOTE\".\"NOME\"",
     ErrorCategory::Constraint},
    {"ORA-03113: end-of-file on communication channel (server closed the connection)",
     ErrorCategory::Connection},
    {"ORA-03114: not connected to ORACLE (the database server cannot be reached: refused)",
     ErrorCategory::Connection},
    {"ORA-03135: connection lost contact (the connection was restored; the transaction in "
     "progress was rolled back)",
     ErrorCategory::Connection},
    {"ORA-12541: TNS:no listener", ErrorCategory::Connection},
    {"ORA-00942: table or view does not exist (KOVRA.NADA)", ErrorCategory::NotFound},
    {"ORA-00904: \"NADA\": invalid identifier", ErrorCategory::NotFound},
    {"ORA-01403: no data found", ErrorCategory::NotFound},
    {"ORA-23421: job number 7 is not a job in the job queue", ErrorCategory::NotFound},
    {"PLS-00201: identifier 'KOVRA.PKG_NADA' must be declared", ErrorCategory::NotFound},
    // The position line of a PL/SQL error is not the error: the line after it names it.
    {"ORA-06550: line 3, column 3:\nPLS-00201: identifier 'KOVRA_MAT.PKG_NADA.ROTINA' must be "
     "declared\nORA-06550: line 3, column 3:\nPL/SQL: Statement ignored",
     ErrorCategory::NotFound},
    {"ORA-06550: line 1, column 1:\nPLS-00103: declarations are not supported by the server "
     "backend",
     ErrorCategory::Other},
    {"ORA-06550: line 1, column 7:", ErrorCategory::Other},
    // Only the leading code counts: a job's failure is the job's, whatever it wraps.
    {"ORA-12011: execution of 1 jobs failed\nORA-00001: unique constraint (SYS.I_JOB_JOB) violated",
     ErrorCategory::Other},
    {"ORA-20001: nenhum recurso de integração tem a rotina X como alvo.", ErrorCategory::Other},
    {"ORA-00600: internal error code, arguments: [database disk image is malformed]",
     ErrorCategory::Other},
    // Not a code at the front: our own layers' texts, a code further on, a malformed code.
    {"Database 'Data_Base' is not connected", ErrorCategory::Other},
    {"Falhou: ORA-00054: resource busy", ErrorCategory::Other},
    {"ORA-0005: resource busy", ErrorCategory::Other},
    {"ORA-000541: resource busy", ErrorCategory::Other},
    {"ORA-00054", ErrorCategory::Busy},
    {"", ErrorCategory::Other},
};

TEST(ErrorCategoryTest, TheLeadingCodeDecidesAndTheMessageStaysWhole) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.message);
    const db::Error fromText(c.message);
    EXPECT_EQ(fromText.category(), c.category);
    EXPECT_EQ(fromText.what(), c.message);
    EXPECT_EQ(db::Error(c.message.c_str()).category(), c.category);
    EXPECT_EQ(db::Error::categoryOf(c.message), c.category);
    try {
      throw fromText;  // a copy: the category travels with it
    } catch (const db::Error& thrown) {
      EXPECT_EQ(thrown.category(), c.category);
    }
  }
}

// The stand-in's failures, from SQLite's own errors turned into Oracle's.
class StandInErrorCategoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    host->setLockWaitMilliseconds(50);
    host->executeNative(
        "CREATE TABLE KOVRA.NOTA (ID NUMBER PRIMARY KEY, TEXTO VARCHAR2(10) NOT NULL)");
    session = host->connect("ANA");
    session->execute({"INSERT INTO KOVRA.NOTA (ID, TEXTO) VALUES (1, 'um')", {}});
  }

  // The category of the error `sql` fails with.
  ErrorCategory failureOf(db::Connection& on, const std::string& sql) {
    try {
      on.execute({sql, {}});
    } catch (const db::Error& e) {
      return e.category();
    }
    ADD_FAILURE() << "no error: " << sql;
    return ErrorCategory::Other;
  }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
};

TEST_F(StandInErrorCategoryTest, EachFailureFallsInTheCategoryOfItsOracleCode) {
  const std::vector<std::pair<std::string, ErrorCategory>> statements = {
      {"INSERT INTO KOVRA.NOTA (ID, TEXTO) VALUES (1, 'de novo')", ErrorCategory::Constraint},
      {"INSERT INTO KOVRA.NOTA (ID) VALUES (2)", ErrorCategory::Constraint},
      {"DELETE FROM KOVRA.NADA", ErrorCategory::NotFound},
      {"UPDATE KOVRA.NOTA SET NADA = 1", ErrorCategory::NotFound},
      {"BEGIN KOVRA.PKG_NADA.ROTINA; END;", ErrorCategory::NotFound},
      {"DELET FROM KOVRA.NOTA", ErrorCategory::Other},
  };
  for (const auto& [sql, category] : statements) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(failureOf(*session, sql), category);
  }
}

TEST_F(StandInErrorCategoryTest, AWriteWhileAnotherSessionHoldsTheLockIsBusy) {
  auto other = host->connect("BIA");
  session->startTransaction();
  session->execute({"UPDATE KOVRA.NOTA SET TEXTO = 'dois' WHERE ID = 1", {}});
  EXPECT_EQ(failureOf(*other, "INSERT INTO KOVRA.NOTA (ID, TEXTO) VALUES (3, 'tres')"),
            ErrorCategory::Busy);
  session->rollback();
}

}  // namespace

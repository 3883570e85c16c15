// The host's own objects as the library calls them: the session's company, the permission
// flags, SO_NUMERO, the error-message translation and the accounting inconsistency package.

#include "CatalogueFixture.h"

#include "hostdb/HostErrorMessages.h"
#include "hostdb/HostObjects.h"

#include <gmock/gmock.h>

using namespace cataloguetest;
using ::testing::HasSubstr;

namespace {

using HostObjectsTest = CatalogueFixture;

// The second session is opened before the company is set, so its later 1 shows that a change in
// one session reaches neither the host nor sessions already connected.
TEST_F(HostObjectsTest, CurrentCompanyIsPerSessionAndDefaultsToOne) {
  auto other = host->connect("BRUNO");
  const std::string get = "select KOVRA.PKG_KOVRA.Get_Empresa EMPRESA from dual";
  EXPECT_EQ(value(get).toInt(), 1);

  // As the data module prepares a session it opened itself.
  run("BEGIN KOVRA.SET_NLS_PARAMETERS; END;");
  run("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;", {{"empresa", 7.0}});

  // The value was bound as the double 7.0 and must read back as the integer 7. The next check
  // spells the same function in capitals, so routine names have to resolve without regard to case.
  EXPECT_EQ(value(get).toInt(), 7);
  EXPECT_EQ(value("SELECT KOVRA.PKG_KOVRA.GET_EMPRESA FROM DUAL").toInt(), 7);
  EXPECT_EQ(other->queryValue({get, {}}).toInt(), 1);
  EXPECT_FALSE(session->packageValue("KOVRA.NLS_PARAMETERS").isNull());
}

// A flag that was never set is NULL, not 0. The window's NVL turns that NULL into 0, which is what
// makes permitting the default.
TEST_F(HostObjectsTest, PermissionFlagsArePerSessionAndPermitByDefault) {
  // The browse window's statement.
  const std::string flags =
      "SELECT NVL(kovra.pkg_kovra.get_NO_INSERT,0) NO_INSERT, "
      "NVL(kovra.pkg_kovra.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(kovra.pkg_kovra.get_NO_DELETE,0) NO_DELETE from DUAL";
  // Joins the three flags in the order insert, update, delete, so "101" means insert and delete
  // are blocked while update is allowed. The row check is an EXPECT because a lambda that returns
  // a string cannot hold a gtest ASSERT.
  auto read = [&](hostdb::HostSession& s) {
    auto rows = s.query({flags, {}});
    EXPECT_TRUE(rows->next());
    std::string out;
    for (int i = 0; i < 3; ++i) {
      db::CellView c = rows->cell(i);
      // A flag may arrive as an integer or a real cell. Casting the real to int64_t keeps the text
      // at one digit; std::to_string on the double 1.0 would give "1.000000".
      out += std::to_string(c.kind == db::CellView::Kind::Integer ? c.integer : int64_t(c.real));
    }
    return out;
  };
  EXPECT_EQ(read(*session), "000");
  EXPECT_TRUE(value("SELECT kovra.pkg_kovra.get_NO_DELETE FROM DUAL").isNull());

  run("BEGIN KOVRA.PKG_KOVRA.SET_NO_DELETE(1); END;");
  // One flag is set through the SQL block and the other through the C++ call. Both must land in
  // the same session state for the shared statement to read "101".
  hostdb::HostObjects::setPermission(*session, hostdb::HostObjects::Permission::NoInsert, 1);
  EXPECT_EQ(read(*session), "101");

  auto other = host->connect("BRUNO");
  EXPECT_EQ(read(*other), "000");

  // Setting NULL brings a flag back to its default: the delete digit falls to 0 while the insert
  // flag set earlier stays, giving "100".
  run("BEGIN KOVRA.PKG_KOVRA.SET_NO_DELETE(NULL); END;");
  EXPECT_EQ(read(*session), "100");
}

TEST_F(HostObjectsTest, SoNumeroKeepsOnlyTheDigits) {
  struct Case {
    db::Variant in;
    db::Variant out;
  };
  // The result is text, so "0042" keeps its leading zeros. Input without a digit gives NULL rather
  // than an empty string, as do empty and NULL input.
  for (const Case& c : {Case{"12.345.678/0001-95", "12345678000195"}, Case{"0042", "0042"},
                        Case{"sem número", db::Variant()}, Case{"", db::Variant()},
                        Case{db::Variant(), db::Variant()}}) {
    EXPECT_EQ(value("SELECT KOVRA.SO_NUMERO(:texto) FROM DUAL", {{"texto", c.in}}), c.out)
        << c.in.toString();
  }
  // As the API client reads a company's tax id.
  run("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
      "VALUES (1, 'Frigorífico', '12.345.678/0001-95')");
  // The stored tax id has 18 characters, so the SUBSTR to 20 cuts nothing and all 14 digits
  // survive.
  EXPECT_EQ(value("SELECT KOVRA.SO_NUMERO(SUBSTR(E.CGC, 1, 20)) CNPJ FROM KOVRA_FIS.EMPRESA E "
                  "WHERE E.CODIGO_EMPRESA = 1")
                .toString(),
            "12345678000195");
}

struct MessageCase {
  std::string technical;
  std::string shown;
};

// Gives each message its own test with a newly set up catalogue, so one failing case neither hides
// nor influences the others.
class ErrorMessageTest : public CatalogueFixture,
                         public ::testing::WithParamInterface<MessageCase> {};

// The dialog's marker is :1, so the parameter is bound under the name "1".
TEST_P(ErrorMessageTest, TranslatesThroughTheErrorDialogsStatement) {
  EXPECT_EQ(value("select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual",
                  {{"1", GetParam().technical}})
                .toString(),
            GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorMessageTest,
    ::testing::Values(
        MessageCase{"ORA-00001: unique constraint (KOVRA_MAT.PK_X) violated",
                    "Registro duplicado: já existe um registro com estes dados."},
        MessageCase{"ORA-02292: integrity constraint (KOVRA_MAT.FK_LOG) violated - child record "
                    "found",
                    "O registro não pode ser excluído: existem registros que dependem dele."},
        // A host routine's own message, without its code and call stack.
        MessageCase{"ORA-20001: Empresa bloqueada para integração.\nORA-06512: at \"KOVRA.X\", "
                    "line 3",
                    "Empresa bloqueada para integração."},
        // Wrappers give way to the error they wrap.
        MessageCase{"ORA-06550: line 1, column 7:\nPLS-00201: identifier 'X.Y' must be declared",
                    "Rotina ou objeto não declarado no banco de dados."},
        MessageCase{"ORA-12011: execution of 1 jobs failed\nORA-20010: Falha na comunicação.",
                    "Falha na comunicação."},
        // Unknown codes and texts without a code come back as they are.
        MessageCase{"ORA-99999: something odd", "ORA-99999: something odd"},
        MessageCase{"Porta de comunicação não detectada", "Porta de comunicação não detectada"},
        MessageCase{"XORA-1: not a code", "XORA-1: not a code"}));

// Both a NULL variant and an empty string must come back as NULL, not as an empty message or a
// general error text.
TEST_F(HostObjectsTest, ErrorMessageOfNullOrEmptyIsNull) {
  EXPECT_TRUE(
      value("select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", db::Variant()}})
          .isNull());
  EXPECT_TRUE(
      value("select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", ""}}).isNull());
}

// Follows the entries through two places: the failing run leaves them pending in the session,
// grava_inconsistencia writes them to the table, and zera_inconsistencia empties the pending list.
// Each step relies on the state left by the one before.
TEST_F(HostObjectsTest, AccountingRunInconsistenciesAreRecordedAndCleared) {
  // The company has to be set before the run and the recording, because the rows are later counted
  // under CODIGO_EMPRESA = 2.
  run("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(2); END;");
  // The accounting run fails naming CTB_ONLINE; what it noted survives the failure.
  try {
    run("BEGIN KOVRA_FIS.CTB_ONLINE; END;");
    // Without this line a run that ended normally would skip the catch block, and the message
    // check with it.
    ADD_FAILURE() << "the demo accounting run must fail";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), HasSubstr("CTB_ONLINE"));
  }
  EXPECT_EQ(hostdb::HostObjects::pendingInconsistencies(*session), 2);

  // The error dialog's blocks, exactly as it joins them.
  run("BEGIN  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO "
                  "WHERE CODIGO_EMPRESA = 2")
                .toInt(),
            2);
  // DATA must hold the day alone: date() drops the time of serverNow(), and the comparison is
  // exact.
  EXPECT_EQ(value("SELECT MIN(DATA) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toDouble(),
            serverNow().date().days());
  // MIN picks the alphabetically first ESPECIE, so the check does not depend on the order in which
  // the two rows were written.
  EXPECT_EQ(value("SELECT MIN(ESPECIE) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toString(),
            "DUPLICATA A PAGAR");

  // The pending list and the table are cleared by separate statements, so both are checked
  // afterwards. Clearing only the table would let the next grava_inconsistencia write the entries
  // again.
  run("BEGIN  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
  EXPECT_EQ(hostdb::HostObjects::pendingInconsistencies(*session), 0);

  // Nothing noted: recording writes no row.
  run("BEGIN  KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);
}

// The second session records first and must write nothing, since the entry is pending only in the
// session that noted it. That attempt must not use the entry up either: the first session can
// still record it.
TEST_F(HostObjectsTest, InconsistencyNotedByOneSessionIsNotRecordedByAnother) {
  run("BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia("
      ":data, 10, 'NOTA', '1/1', 'Conta inexistente'); END;",
      {{"data", serverNow().date()}});
  auto other = host->connect("BRUNO");
  other->execute({"BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {}});
  EXPECT_EQ(value("SELECT COUNT(*) FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toInt(), 0);

  run("BEGIN KOVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
  EXPECT_EQ(value("SELECT DESCRICAO_ERRO FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO").toString(),
            "Conta inexistente");
}

}  // namespace

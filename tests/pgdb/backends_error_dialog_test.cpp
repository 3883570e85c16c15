// What the error dialog shows for a database error, the same on both backends: the dialog asks
// KOVRA.PKG_ERRO.MENSAGEM_ERRO for the user's text of the technical message, and both backends'
// function read one table of codes and texts. The plant's references refuse a deletion the
// same way on both.
#include "BackendFixture.h"

#include "db/QueryValue.h"

#include "hostdb/HostDatabase.h"
#include "hostdb/HostErrorMessages.h"
#include "pgdb/PgSession.h"

#include <gmock/gmock.h>

namespace {

using pgdbtest::Backend;
using pgdbtest::HostBackend;
using ::testing::StartsWith;

constexpr const char* kDependents =
    "O registro não pode ser excluído: existem registros que dependem dele.";

class ErrorDialogTextTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    const bool server = GetParam() == Backend::Server;
    if (server && pgdbtest::serverAddress().empty())
      GTEST_SKIP() << "IC_PG_URL is not set: no PostgreSQL server to test against";
    backend_ = std::make_unique<HostBackend>(
        "ANA", HostBackend::Options{.sessionDatabase = false, .useServer = server});
    backend_->setFixedNow(pgdbtest::serverNow());
  }

  bool onServer() const { return backend_->onServer(); }
  db::Connection& session() { return backend_->session(); }
  void run(const std::string& sql) { session().execute({sql, {}}); }
  int64_t count(const std::string& sql) { return db::queryValue(session(), {sql, {}}).toInt(); }

  // The text the error dialog shows for a technical message: the answer of its own statement.
  std::string shown(const std::string& technical) {
    const db::Variant v = db::queryValue(
        session(),
        {"select kovra.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", technical}}});
    return v.isNull() ? "<null>" : v.toString();
  }

  // The technical message of a statement that must fail on `connection`.
  static std::string errorOf(db::Connection& connection, const std::string& sql) {
    try {
      connection.execute({sql, {}});
    } catch (const db::Error& e) {
      return e.what();
    }
    ADD_FAILURE() << "no error from: " << sql;
    return {};
  }
  std::string errorOf(const std::string& sql) { return errorOf(session(), sql); }

  // A provoked error: its code, and the dialog's text for its technical message.
  void expectShown(const std::string& technical, const char* code, std::string_view text) {
    EXPECT_THAT(technical, StartsWith(code));
    EXPECT_EQ(shown(technical), text) << technical;
  }

  std::unique_ptr<HostBackend> backend_;
};

// Every code of the one table, behind the wrappers that only say where it happened, and the
// host routines' own messages: what the stand-in's table says, on both.
TEST_P(ErrorDialogTextTest, EveryKnownCodeReadsAsTheTableSays) {
  for (const auto& known : hostdb::HostErrorMessages::knownCodes()) {
    const std::string code(known.code);
    EXPECT_EQ(shown(code + ": what the server says"), known.text) << code;
    EXPECT_EQ(shown("ORA-06550: line 1, column 7:\n" + code + ": x\nORA-06512: at line 1"),
              known.text)
        << code;
  }
  struct Case {
    const char* technical;
    const char* shown;
  } cases[] = {
      {"ORA-12011: execution of 1 jobs failed\nORA-20010: Falha na comunicação.\nORA-06512: at "
       "\"KOVRA.X\", line 3",
       "Falha na comunicação."},
      {"ORA-20001:   Empresa bloqueada.  \nORA-00001: x", "Empresa bloqueada."},
      // A host routine's error without a text, an unknown code, no code: the message itself.
      {"ORA-20001: \nORA-06512: at line 1", "ORA-20001: \nORA-06512: at line 1"},
      {"ORA-99999: something odd\nORA-00001: x", "ORA-99999: something odd\nORA-00001: x"},
      {"Porta de comunicação não detectada", "Porta de comunicação não detectada"},
      {"XORA-1: not a code", "XORA-1: not a code"},
      {"", "<null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.technical), c.shown) << c.technical;
}

TEST_P(ErrorDialogTextTest, ProvokedErrorsShowTheSameText) {
  using hostdb::HostErrorMessages;
  run("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico')");
  run("INSERT INTO KOVRA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) "
      "VALUES (1, 1, 'Linha')");
  run("INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
      "ID_LINHA_PRODUCAO) VALUES (10, 1, 1)");
  run("INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, ID_ORDEM_COMPRA_GADO) "
      "VALUES (50, TRUNC(SYSDATE), 10)");
  run("INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE) VALUES (70, 50)");
  struct Case {
    const char* sql;
    const char* code;
  } cases[] = {
      {"INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Outra')",
       "ORA-00001"},
      {"INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (2)", "ORA-01400"},
      {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722"},
      {"INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE) VALUES (71, 999)",
       "ORA-02291"},
      {"DELETE FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 50", "ORA-02292"},
  };
  for (const Case& c : cases)
    expectShown(errorOf(c.sql), c.code, HostErrorMessages::knownText(c.code));
  EXPECT_EQ(count("SELECT COUNT(*) FROM KOVRA_FIS.EMPRESA"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM KOVRA_PEC.LOTE_ABATE"), 1);
}

TEST_P(ErrorDialogTextTest, AValueTooLargeForItsColumnShowsTheSameText) {
  if (!onServer()) GTEST_SKIP() << "the stand-in does not enforce a column's length or precision";
  using hostdb::HostErrorMessages;
  expectShown(errorOf("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (12345, "
                      "'Frigorífico')"),
              "ORA-01438", HostErrorMessages::knownText("ORA-01438"));
  expectShown(errorOf("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, '" +
                      std::string(101, 'x') + "')"),
              "ORA-12899", HostErrorMessages::knownText("ORA-12899"));
}

// Another workstation holds the row: the save waits for it, then gives up with ORA-00054.
TEST_P(ErrorDialogTextTest, ARowAnotherSessionHoldsShowsTheSameText) {
  run("INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico')");
  session().startTransaction();
  run("UPDATE KOVRA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Primeira' WHERE CODIGO_EMPRESA = 1");
  if (hostdb::HostDatabase* standIn = backend_->standIn()) standIn->setLockWaitMilliseconds(100);
  std::unique_ptr<db::Connection> other = backend_->connect("BIA");
  if (onServer()) static_cast<pgdb::PgSession&>(*other).executeNative("SET lock_timeout = 100");
  const std::string technical = errorOf(
      *other, "UPDATE KOVRA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Segunda' WHERE CODIGO_EMPRESA = 1");
  session().rollback();
  expectShown(technical, "ORA-00054", hostdb::HostErrorMessages::knownText("ORA-00054"));
}

// Deleting a row that another refers to is refused, and nothing is deleted: each reference of
// the plant's tables, with a parent that only that child refers to.
TEST_P(ErrorDialogTextTest, PlantRowsOthersReferToCannotBeDeleted) {
  run("INSERT INTO KOVRA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) "
      "VALUES (1, 1, 'Linha')");
  run("INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
      "ID_LINHA_PRODUCAO) VALUES (10, 1, 1)");
  const std::string order =
      "INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, "
      "CODIGO_EMPRESA, ID_LINHA_PRODUCAO) VALUES ";
  const std::string lot =
      "INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, "
      "ID_ORDEM_COMPRA_GADO) VALUES ";
  const std::string receiving =
      "INSERT INTO KOVRA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, "
      "ID_ORDEM_COMPRA_GADO, ID_PESAGEM_GADO) VALUES ";
  const std::string invoice =
      "INSERT INTO KOVRA_PEC.NOTA_FISCAL_PRODUTOR "
      "(ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO) VALUES ";
  struct Case {
    std::string parent;  // the parent row and its one child
    std::string child;
    std::string table;  // the parent's table and key
    std::string key;
  } cases[] = {
      {"INSERT INTO KOVRA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) "
       "VALUES (2, 1, 'Linha 2')",
       "INSERT INTO KOVRA_PCP.VIZODIRURID_CONTINGENCIA (ID_VIZODIRURID_CONTINGENCIA, "
       "ID_LINHA_PRODUCAO, DATA_INICIO) VALUES (5, 2, SYSDATE)",
       "KOVRA_PCP.LINHA_PRODUCAO", "ID_LINHA_PRODUCAO = 2"},
      {order + "(11, 1, 1)", lot + "(51, TRUNC(SYSDATE), 11)", "KOVRA_PEC.ORDEM_COMPRA_GADO",
       "ID_ORDEM_COMPRA_GADO = 11"},
      {order + "(12, 1, 1)", receiving + "(31, 12, NULL)", "KOVRA_PEC.ORDEM_COMPRA_GADO",
       "ID_ORDEM_COMPRA_GADO = 12"},
      {order + "(13, 1, 1)", invoice + "(81, 13)", "KOVRA_PEC.ORDEM_COMPRA_GADO",
       "ID_ORDEM_COMPRA_GADO = 13"},
      {"INSERT INTO KOVRA_PEC.PESAGEM_GADO (ID_PESAGEM_GADO) VALUES (21)",
       receiving + "(32, 10, 21)", "KOVRA_PEC.PESAGEM_GADO", "ID_PESAGEM_GADO = 21"},
      {receiving + "(33, 10, NULL)",
       "INSERT INTO KOVRA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, "
       "ID_RECEBIMENTO_GADO) VALUES (41, 33)",
       "KOVRA_PEC.RECEBIMENTO_GADO", "ID_RECEBIMENTO_GADO = 33"},
      {lot + "(52, TRUNC(SYSDATE), 10)",
       "INSERT INTO KOVRA_PEC.LOTE_ABATE_CURRAL (ID_LOTE_ABATE_CURRAL, ID_LOTE_ABATE) VALUES "
       "(61, 52)",
       "KOVRA_PEC.LOTE_ABATE", "ID_LOTE_ABATE = 52"},
      {lot + "(53, TRUNC(SYSDATE), 10)",
       "INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE) VALUES (71, 53)",
       "KOVRA_PEC.LOTE_ABATE", "ID_LOTE_ABATE = 53"},
      {invoice + "(82, 10)",
       "INSERT INTO KOVRA_PEC.ITEM_NOTA_FISCAL_PRODUTOR (ID_ITEM_NOTA_FISCAL_PRODUTOR, "
       "ID_NOTA_FISCAL_PRODUTOR) VALUES (91, 82)",
       "KOVRA_PEC.NOTA_FISCAL_PRODUTOR", "ID_NOTA_FISCAL_PRODUTOR = 82"},
  };
  for (const Case& c : cases) {
    run(c.parent);
    run(c.child);
    expectShown(errorOf("DELETE FROM " + c.table + " WHERE " + c.key), "ORA-02292", kDependents);
    EXPECT_EQ(count("SELECT COUNT(*) FROM " + c.table + " WHERE " + c.key), 1) << c.child;
  }
  // Without its child the row goes.
  run("DELETE FROM KOVRA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = 71");
  run("DELETE FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 53");
  EXPECT_EQ(count("SELECT COUNT(*) FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 53"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ErrorDialogTextTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace

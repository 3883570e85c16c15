// The database helpers against the host database stand-in.
#include "PassThroughRecordingConnection.h"
#include "SessionFixture.h"

#include "db/Field.h"
#include "db/Query.h"
#include "session/DatabaseHelpers.h"

using sessiontest::PassThroughRecordingConnection;
using sessiontest::SessionFixture;

namespace {

// The length 5 is given because the third byte is zero: without it the text would end after BM.
// With the 7 letters that follow, the value is 12 bytes long and shows whether binary data passes
// unshortened.
const std::string kLogo = std::string("BM\x00\x01\xff", 5) + "picture";

// The rows go in through the host session, so they exist even in tests where Database1 is not
// connected. Company 1, which is current at the start, has a logo and company 2 has a null one.
// The two integration rows differ in name, so a test can tell which key was used.
class Helpers : public SessionFixture {
protected:
  void SetUp() override {
    SessionFixture::SetUp();
    run("insert into kovra_fis.empresa (codigo_empresa, razao_social, logotipo) "
        "values (1, 'Frigorífico São João Ltda', :logo)",
        {{"logo", db::Blob{kLogo}}});
    run("insert into kovra_fis.empresa (codigo_empresa, razao_social) values (2, 'Filial Sul')");
    run("insert into kovra_mat.integracao_api (id_integracao_api, nome) values (1, 'VIZODIRURID')");
    run("insert into kovra_mat.integracao_api (id_integracao_api, nome) values (2, 'TERVALIS-API')");
  }
};

// Comparing for equality works because the fixture has fixed the server's clock.
TEST_F(Helpers, DataHoraServidorIsTheServerClock) {
  adoptHost();
  EXPECT_EQ(session::DataHoraServidor(), sessiontest::serverNow());
}

TEST_F(Helpers, NomeEmpresaGivesTheLegalNameInUpperCase) {
  // Codes of 0 or less never reach the database: it is not even connected here.
  EXPECT_EQ(session::NomeEmpresa(0), "<Todas>");
  EXPECT_EQ(session::NomeEmpresa(-5), "<Todas>");
  adoptHost();
  // The stored name is in mixed case, and the accented letters must be raised too: í becomes Í and
  // ã becomes Ã.
  EXPECT_EQ(session::NomeEmpresa(1), "FRIGORÍFICO SÃO JOÃO LTDA");
  EXPECT_EQ(session::NomeEmpresa(2), "FILIAL SUL");
  // A positive code without a row gives an empty name and no error.
  EXPECT_EQ(session::NomeEmpresa(99), "");
}

// The company comes from the session and not from an argument. A null logo, a missing company and
// a failing query all end in nullopt, so the caller cannot tell them apart.
TEST_F(Helpers, LogotipoEmpresaGivesTheCurrentCompanysPictureOrNone) {
  adoptHost();
  EXPECT_EQ(session::LogotipoEmpresa(), kLogo);
  module->SetEmpresa(2);  // no logo
  EXPECT_EQ(session::LogotipoEmpresa(), std::nullopt);
  module->SetEmpresa(5);  // no such company
  EXPECT_EQ(session::LogotipoEmpresa(), std::nullopt);
  backend->execAsOwner("drop table kovra_fis.empresa");  // an error is not passed on
  EXPECT_EQ(session::LogotipoEmpresa(), std::nullopt);
}

// adoptHost is not called and no factory is set. The same failure that the first two helpers throw
// is swallowed by LogotipoEmpresa.
TEST_F(Helpers, ErrorsOfTheOtherHelpersReachTheCaller) {
  // Not connected and no way to connect: the statement cannot run.
  EXPECT_THROW(session::DataHoraServidor(), db::Error);
  EXPECT_THROW(session::NomeEmpresa(1), db::Error);
  EXPECT_EQ(session::LogotipoEmpresa(), std::nullopt);
}

TEST_F(Helpers, BuscaValorFindsOneValueByKey) {
  std::vector<db::Statement> sent;
  PassThroughRecordingConnection recorded(*hostSession, sent);
  module->Database1.adopt(&recorded);

  EXPECT_EQ(session::BuscaValor("KOVRA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "", 999.0),
            db::Variant());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sql, "SELECT NOME FROM KOVRA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :1");
  ASSERT_EQ(sent[0].params.size(), 1u);
  EXPECT_EQ(sent[0].params[0].second, db::Variant("999"));  // the key is bound as text

  EXPECT_EQ(session::BuscaValor("KOVRA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "", 2.0),
            db::Variant("TERVALIS-API"));
  EXPECT_EQ(session::BuscaValor("KOVRA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API",
                                "NOME LIKE 'VIZO%'", int64_t(1)),
            db::Variant("VIZODIRURID"));
  // Two lines (the query joins its lines with a line break of its choice).
  EXPECT_EQ(session::SubstituiTodos(sent.back().sql, "\r\n", "\n"),
            "SELECT NOME FROM KOVRA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :1\n"
            "AND (NOME LIKE 'VIZO%')");
  EXPECT_EQ(session::BuscaValor("KOVRA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API",
                                "NOME LIKE 'VIZO%'", int64_t(2)),
            db::Variant());
}

// Three cases with nothing to compare, each answered with false and not with an error: no query, a
// query not yet opened, and an open one whose key 99 matches no row.
TEST_F(Helpers, RegistroAlteradoForNoQueryOrNoRecordIsFalse) {
  adoptHost();
  EXPECT_FALSE(session::RegistroAlterado(nullptr));
  db::Query q("Data_Base");
  q.addSql(
      "select id_integracao_api, nome from kovra_mat.integracao_api where id_integracao_api = :id");
  q.paramByName("id").setAsInteger(99);
  EXPECT_FALSE(session::RegistroAlterado(&q));  // closed
  q.open();
  EXPECT_FALSE(session::RegistroAlterado(&q));  // no record
}

// The answer comes from comparing values with the old ones, not from the dataset being in edit
// state or a field having been assigned. The order by makes row 1, VIZODIRURID, the current one.
TEST_F(Helpers, RegistroAlteradoFollowsTheDatasetState) {
  adoptHost();
  db::Query q("Data_Base");
  q.setCachedUpdates(true);
  q.addSql("select id_integracao_api, nome, url from kovra_mat.integracao_api order by 1");
  q.open();
  EXPECT_FALSE(session::RegistroAlterado(&q));  // browse, no large objects

  q.edit();
  EXPECT_FALSE(session::RegistroAlterado(&q));
  q.fieldByName("NOME").setAsString("VIZODIRURIDX");
  EXPECT_TRUE(session::RegistroAlterado(&q));
  // The field was assigned twice by now, yet it equals its old value again, so the record counts
  // as unchanged.
  q.fieldByName("NOME").setAsString("VIZODIRURID");  // typed back to the old value
  EXPECT_FALSE(session::RegistroAlterado(&q));
  q.fieldByName("URL").setAsString("http://x");  // was null
  EXPECT_TRUE(session::RegistroAlterado(&q));
  q.cancel();

  // In insert state null takes the place of the old value: an untouched new record is not altered,
  // and the first field with a value makes it so.
  q.append();
  EXPECT_FALSE(session::RegistroAlterado(&q));  // insert, every field null
  q.fieldByName("NOME").setAsString("NOVA");
  EXPECT_TRUE(session::RegistroAlterado(&q));
  q.cancel();
}

// Large objects follow another rule than the other fields: their modified flag decides and their
// contents are not compared.
TEST_F(Helpers, RegistroAlteradoCountsAModifiedLargeObjectInAnyState) {
  adoptHost();
  db::Query q("Data_Base");
  q.setCachedUpdates(true);
  q.addSql("select codigo_empresa, razao_social, logotipo from kovra_fis.empresa order by 1");
  q.open();
  // If the column were not seen as a large object, the checks below would test the ordinary value
  // comparison instead.
  ASSERT_TRUE(q.fieldByName("LOGOTIPO").isBlob());

  q.edit();
  q.fieldByName("LOGOTIPO").setValue(db::Blob{kLogo});  // same bytes, still a modified blob
  EXPECT_TRUE(session::RegistroAlterado(&q));
  // Cancelling the edit also takes back the flag, which the next line relies on.
  q.cancel();
  EXPECT_FALSE(session::RegistroAlterado(&q));

  q.fieldByName("LOGOTIPO").setModified(true);
  EXPECT_TRUE(session::RegistroAlterado(&q));  // browse state: only the large-object rule
}

// The switch is on for 1 and off for 0, null and 2, so it is not a test for non-zero. The mode is
// passed through as a number, with null read as 0.
TEST_F(Helpers, IntegrationSwitchesOfAParameterRow) {
  adoptHost();
  struct Case {
    const char* utiliza;
    const char* modo;
    bool uses;
    int mode;
  } cases[] = {
      {"1", "0", true, 0}, {"0", "1", false, 1}, {"null", "2", false, 2}, {"2", "null", false, 0}};
  for (const auto& c : cases) {
    db::Query q("Data_Base");
    // The values are written into the statement as literals, so the text null becomes a real SQL
    // null.
    q.addSql(std::string("select ") + c.utiliza + " utiliza_integ_api_tervalis, " + c.modo +
             " modo_operacao_integracao from dual");
    q.open();
    EXPECT_EQ(session::UtilizaIntegApiTervalis(q), c.uses) << c.utiliza;
    EXPECT_EQ(session::ModoOperacaoIntegracao(q), c.mode) << c.modo;
  }
  db::Query other("Data_Base");
  other.addSql("select 1 x from dual");
  other.open();
  // A row without the expected column is an error and is not taken as switched off.
  EXPECT_THROW(session::UtilizaIntegApiTervalis(other), db::Error);
  EXPECT_THROW(session::ModoOperacaoIntegracao(other), db::Error);
}

// Numbers count as true when they are not zero, a null condition counts as false, and the text
// true is converted. The second choice is null, so a wrong pick cannot look like the first. A text
// that is no boolean, such as talvez, throws.
TEST(IIF, ChoosesByTheConditionAsBoolean) {
  struct Case {
    db::Variant condition;
    bool chooseFirst;
  } cases[] = {{true, true}, {false, false}, {int64_t(2), true},
               {0.0, false}, {"true", true}, {db::Variant(), false}};
  for (const auto& c : cases)
    EXPECT_EQ(session::IIF(c.condition, "sim", db::Variant()),
              c.chooseFirst ? db::Variant("sim") : db::Variant())
        << c.condition.toString();
  EXPECT_THROW(session::IIF("talvez", 1, 2), db::Error);
}

// Switches a marked piece of SQL off and on again within a live query, which has to follow with
// its parameter list.
TEST_F(Helpers, AtivaTrechoSQLOnAQueryBringsItsParameterBackAndForth) {
  adoptHost();
  db::Query q("Data_Base");
  q.addSql("select nome from kovra_mat.integracao_api where 1 = 1");
  q.addSql("/*API(I)*/ AND ID_INTEGRACAO_API = :ID_INTEGRACAO_API /*API(F)*/");
  q.addSql("order by nome");

  // Switching off turns the (I) and (F) marks into one comment around the whole piece and doubles
  // the colon, so :ID_INTEGRACAO_API is no longer taken for a parameter. The line is rewritten in
  // place, which keeps the count at three.
  session::AtivaTrechoSQL(q, {"API"}, false);
  EXPECT_EQ(q.sql()[1], "/*API(R) AND ID_INTEGRACAO_API = ::ID_INTEGRACAO_API API(R)*/");
  EXPECT_EQ(q.sql().size(), 3u);
  q.open();  // no parameter is needed now
  // Without the condition both rows of the set-up are found.
  EXPECT_EQ(q.recordCount(), 2);
  q.close();

  session::AtivaTrechoSQL(q, {"API"}, true);
  // Switching on restores the single colon, so the parameter exists again. It needs a value before
  // the open; with 2 just the second row is left.
  ASSERT_NE(q.findParam("ID_INTEGRACAO_API"), nullptr);
  q.paramByName("ID_INTEGRACAO_API").setAsFloat(2);
  q.open();
  EXPECT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName("NOME").asString(), "TERVALIS-API");
}

}  // namespace

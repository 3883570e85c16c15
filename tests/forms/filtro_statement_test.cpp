// The statement texts of the filter builder: each operator on each kind of field, connectors,
// the WHERE block between the markers, values that must not change the statement, and the rows
// the user is told are wrong.

#include "forms/FilterStatement.h"

#include <gtest/gtest.h>

using forms::CriterioRow;
using forms::FilterStatement;
using Status = FilterStatement::Status;

namespace {

// Already carries both markers, so build can split it: everything up to the conditions goes into
// lines, and the ORDER BY marker with what follows goes into tail.
const forms::SqlLines kBase = {"SELECT ID, NOME, PRECO, VALIDADE", "FROM KOVRA_MAT.PRODUTO",
                               "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                               "ORDER BY \"NOME\""};
// The field type decides how a value is written: numbers bare, text in quotes, dates through
// TO_DATE. A field missing from this list is refused.
const FilterStatement::Fields kFields = {{"ID", db::FieldType::Float},
                                         {"NOME", db::FieldType::String},
                                         {"PRECO", db::FieldType::Float},
                                         {"VALIDADE", db::FieldType::DateTime}};

// One criteria row with its expected outcome. Accepted rows omit the status and take the default
// Ok, while refused rows give a null condition and name the status.
struct ConditionCase {
  const char* name;
  CriterioRow row;
  // Must not be null while status is Ok, because the test then turns it into a statement line.
  const char* condition;  // the condition line, or nullptr when the row is refused
  Status status = Status::Ok;
};

class FiltroCondition : public ::testing::TestWithParam<ConditionCase> {};

}  // namespace

TEST_P(FiltroCondition, OneRowGivesItsConditionLine) {
  const ConditionCase& c = GetParam();
  const FilterStatement::Result r = FilterStatement::build(kBase, {c.row}, kFields);
  EXPECT_EQ(r.status, c.status);
  // Refused rows stop here: their null condition must not reach the expected lines below.
  if (c.status != Status::Ok) return;
  const forms::SqlLines expected = {"SELECT ID, NOME, PRECO, VALIDADE", "FROM KOVRA_MAT.PRODUTO",
                                    "/* Clausula WHERE */", "WHERE ", c.condition};
  EXPECT_EQ(r.lines, expected);
  // The tail is the same for every accepted row, so conditions never spill past the ORDER BY
  // marker.
  EXPECT_EQ(r.tail, (forms::SqlLines{"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
}

INSTANTIATE_TEST_SUITE_P(
    Operators, FiltroCondition,
    ::testing::Values(
        ConditionCase{
            "IgualTexto", {"E", "NOME", "IGUAL", "Picanha", ""}, "  \"NOME\" = 'Picanha'"},
        ConditionCase{"DiferenteNumero", {"E", "ID", "DIFERENTE", " 3 ", ""}, "  \"ID\" <> 3"},
        ConditionCase{"Contendo", {"E", "NOME", "CONTENDO", "a", ""}, "  \"NOME\" LIKE '%a%'"},
        ConditionCase{"Iniciado", {"E", "NOME", "INICIADO", "Pi", ""}, "  \"NOME\" LIKE 'Pi%'"},
        ConditionCase{"Finalizado", {"E", "NOME", "FINALIZADO", "ha", ""}, "  \"NOME\" LIKE '%ha'"},
        ConditionCase{"Maior", {"E", "PRECO", "MAIOR", "20", ""}, "  \"PRECO\" > 20"},
        ConditionCase{"MaiorIgual", {"E", "PRECO", "MAIOR IGUAL", "20", ""}, "  \"PRECO\" >= 20"},
        ConditionCase{"Menor", {"E", "PRECO", "MENOR", "-2,5", ""}, "  \"PRECO\" < -2.5"},
        // A number is typed as in every window: the point groups thousands.
        ConditionCase{"Milhar", {"E", "PRECO", "IGUAL", "1.440", ""}, "  \"PRECO\" = 1440"},
        ConditionCase{
            "MilharComDecimais", {"E", "PRECO", "MAIOR", "1.234,5", ""}, "  \"PRECO\" > 1234.5"},
        ConditionCase{"MenorIgual",
                      {"E", "VALIDADE", "MENOR IGUAL", "5/1/2024", ""},
                      "  \"VALIDADE\" <= TO_DATE('05/01/2024', 'DD-MM-YYYY')"},
        ConditionCase{
            "EntreDatas",
            {"E", "VALIDADE", "ENTRE", "01/01/2024", "31/01/2024"},
            "  \"VALIDADE\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/01/2024', 'DD-MM-YYYY')"},
        ConditionCase{
            "EntreNumeros", {"E", "PRECO", "ENTRE", "10", "30"}, "  \"PRECO\" BETWEEN 10 AND 30"},
        ConditionCase{"NuloIgnoraValores", {"E", "NOME", "NULO", "x", "y"}, "  \"NOME\" IS NULL "},
        ConditionCase{"DentroNumeros", {"E", "ID", "DENTRO", "1, 2,3", ""}, "  \"ID\" IN (1,2,3)"},
        ConditionCase{"DentroTextos",
                      {"E", "NOME", "DENTRO", "D'Avila , Picanha", ""},
                      "  \"NOME\" IN ('D''Avila','Picanha')"},
        ConditionCase{"AspaLiteral",
                      {"E", "NOME", "IGUAL", "D'Avila Costela", ""},
                      "  \"NOME\" = 'D''Avila Costela'"},
        ConditionCase{"CampoEmOutraCaixa", {"E", " nome ", "IGUAL", "x", ""}, "  \"NOME\" = 'x'"},
        // Refused rows.
        ConditionCase{"IniciadoEmData",
                      {"E", "VALIDADE", "INICIADO", "01/01/2024", ""},
                      nullptr,
                      Status::InvalidDate},
        ConditionCase{"DataInexistente",
                      {"E", "VALIDADE", "IGUAL", "30/02/2024", ""},
                      nullptr,
                      Status::InvalidDate},
        ConditionCase{"EntreSegundaDataInvalida",
                      {"E", "VALIDADE", "ENTRE", "01/01/2024", "amanhã"},
                      nullptr,
                      Status::InvalidDate},
        ConditionCase{"NumeroComInstrucao",
                      {"E", "PRECO", "IGUAL", "10 OR 1=1", ""},
                      nullptr,
                      Status::InvalidCriteria},
        ConditionCase{
            "PontoDecimal", {"E", "PRECO", "IGUAL", "2.5", ""}, nullptr, Status::InvalidCriteria},
        ConditionCase{"GrupoIncompleto",
                      {"E", "PRECO", "ENTRE", "1", "1.44"},
                      nullptr,
                      Status::InvalidCriteria},
        ConditionCase{"ContendoEmNumero",
                      {"E", "PRECO", "CONTENDO", "5", ""},
                      nullptr,
                      Status::InvalidCriteria},
        ConditionCase{
            "DentroComTexto", {"E", "ID", "DENTRO", "1,x", ""}, nullptr, Status::InvalidCriteria},
        ConditionCase{"CampoDesconhecido",
                      {"E", "CUSTO", "IGUAL", "1", ""},
                      nullptr,
                      Status::InvalidCriteria},
        ConditionCase{"OperadorDesconhecido",
                      {"E", "NOME", "PARECIDO", "x", ""},
                      nullptr,
                      Status::InvalidCriteria}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FiltroStatement, RowsAreJoinedByTheirConnectorsUnderOneWhereLine) {
  const FilterStatement::Result r = FilterStatement::build(kBase,
                                                           {{"OU", "NOME", "IGUAL", "Picanha", ""},
                                                            {"OU", "NOME", "CONTENDO", "a", ""},
                                                            {"E", "ID", "MAIOR", "1", ""}},
                                                           kFields);
  ASSERT_EQ(r.status, Status::Ok);
  const forms::SqlLines expected = {"SELECT ID, NOME, PRECO, VALIDADE",
                                    "FROM KOVRA_MAT.PRODUTO",
                                    "/* Clausula WHERE */",
                                    "WHERE ",
                                    "  \"NOME\" = 'Picanha'",
                                    "OR  \"NOME\" LIKE '%a%'",
                                    "AND  \"ID\" > 1"};
  EXPECT_EQ(r.lines, expected);  // the first row's connector is ignored
  EXPECT_EQ(r.tail, (forms::SqlLines{"/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));

  // An unknown connector after the first row spoils the criteria, and names its row.
  const FilterStatement::Result spoiled = FilterStatement::build(
      kBase, {{"E", "ID", "MAIOR", "1", ""}, {"OR", "ID", "MENOR", "9", ""}}, kFields);
  EXPECT_EQ(spoiled.status, Status::InvalidCriteria);
  EXPECT_EQ(spoiled.row, 1);
  EXPECT_EQ(r.row, -1);
}

TEST(FiltroStatement, TheRowNamedIsTheFirstFaultOrALaterInvalidDate) {
  const CriterioRow good{"E", "ID", "MAIOR", "1", ""};
  const CriterioRow notNumber{"E", "PRECO", "IGUAL", "2.5", ""};
  const CriterioRow badDate{"E", "VALIDADE", "IGUAL", "31/02/2024", ""};
  EXPECT_EQ(FilterStatement::build(kBase, {good, notNumber, notNumber}, kFields).row, 1);
  const FilterStatement::Result dated =
      FilterStatement::build(kBase, {notNumber, good, badDate}, kFields);
  EXPECT_EQ(dated.status, Status::InvalidDate);
  EXPECT_EQ(dated.row, 2);
}

TEST(FiltroStatement, FilteringAgainReplacesTheConditionsAndNoneRemovesThem) {
  // Builds a filtered statement to serve as the input of the next two calls.
  FilterStatement::Result first =
      FilterStatement::build(kBase, {{"E", "NOME", "IGUAL", "A", ""}}, kFields);
  // build returns the statement in two parts, so a complete one is lines followed by tail. Joining
  // them in this order puts the ORDER BY marker back after the conditions, where the next build
  // looks for it.
  forms::SqlLines filtered = first.lines;
  filtered.insert(filtered.end(), first.tail.begin(), first.tail.end());

  // Starts from the already filtered text. The NOME condition must vanish and only the ID one
  // remain, otherwise conditions would pile up with each filtering.
  const FilterStatement::Result second =
      FilterStatement::build(filtered, {{"E", "ID", "IGUAL", "2", ""}}, kFields);
  EXPECT_EQ(second.lines,
            (forms::SqlLines{"SELECT ID, NOME, PRECO, VALIDADE", "FROM KOVRA_MAT.PRODUTO",
                             "/* Clausula WHERE */", "WHERE ", "  \"ID\" = 2"}));
  EXPECT_EQ(second.tail, first.tail);

  const FilterStatement::Result none = FilterStatement::build(filtered, {}, kFields);
  // With no rows the WHERE marker goes as well, not just its conditions. A later filter still has
  // the ORDER BY marker to place its block before.
  EXPECT_EQ(none.lines,
            (forms::SqlLines{"SELECT ID, NOME, PRECO, VALIDADE", "FROM KOVRA_MAT.PRODUTO"}));
  // Since 1 = 0 matches nothing, this line lets a statement be tried without fetching rows. The
  // flag picks the keyword: WHERE opens a clause when it is false, AND extends an existing one
  // when it is true.
  EXPECT_EQ(FilterStatement::trialLine(false), "WHERE 1 = 0");
  EXPECT_EQ(FilterStatement::trialLine(true), "AND 1 = 0");
}

TEST(FiltroStatement, StatementsWithoutOrAtTheirFirstLineMarkersKeepEveryLine) {
  // No markers: the conditions go at the end.
  const FilterStatement::Result plain = FilterStatement::build(
      {"SELECT * FROM KOVRA_MAT.PRODUTO"}, {{"E", "ID", "IGUAL", "1", ""}}, kFields);
  // build writes the marker itself when the statement has none, so a later filtering can find and
  // replace this block.
  EXPECT_EQ(plain.lines, (forms::SqlLines{"SELECT * FROM KOVRA_MAT.PRODUTO", "/* Clausula WHERE */",
                                          "WHERE ", "  \"ID\" = 1"}));
  // With no ORDER BY marker there is nothing to split off, and lines holds the whole statement.
  EXPECT_TRUE(plain.tail.empty());

  // A marker on the first line is where the statement starts, not a block of the filter.
  const FilterStatement::Result first =
      FilterStatement::build({"/* Clausula WHERE */ SELECT * FROM KOVRA_MAT.PRODUTO"},
                             {{"E", "ID", "IGUAL", "1", ""}}, kFields);
  EXPECT_EQ(first.lines.front(), "/* Clausula WHERE */ SELECT * FROM KOVRA_MAT.PRODUTO");
  // The four lines are the original one, a new marker, "WHERE " and the condition. Treating the
  // first line as an old block would have discarded the SELECT with it.
  EXPECT_EQ(first.lines.size(), 4u);
}

TEST(FiltroStatement, TheTwelveOperatorsAreOfferedInAlphabeticalOrder) {
  // Whole vectors are compared, so a missing, extra or misplaced operator fails. A longer name
  // follows the one it begins with, as MAIOR IGUAL follows MAIOR.
  const std::vector<std::string> expected = {"CONTENDO",    "DENTRO", "DIFERENTE",   "ENTRE",
                                             "FINALIZADO",  "IGUAL",  "INICIADO",    "MAIOR",
                                             "MAIOR IGUAL", "MENOR",  "MENOR IGUAL", "NULO"};
  EXPECT_EQ(FilterStatement::operators(), expected);
}

/*
 * Checks the tables that pair dataset columns with API field names and JSON kinds. They are
 * reached through global pointers such as MapaTitulo, which CriarMapeamentosPlugBoleto fills and
 * LiberarMapeamentosPlugBoleto sets back to null, so a test may read them only between those two
 * calls. Each entry has a key, read with Strings(i), and an object at the same index that holds
 * both names and the kind. The tests compare order, keys and kinds, then go through release and
 * rebuilding.
 */
#include "webapi/MapeamentoDadosPlugBoleto.h"

#include <gtest/gtest.h>

using namespace webapi;

namespace {

// The maps are process-wide state, so they are built afresh for each test and released after it;
// no test sees entries left by another. TearDown also runs after a test that has already called
// the release function itself, which therefore has to cope with being called again.
class MapeamentoDadosPlugBoletoTest : public ::testing::Test {
protected:
  void SetUp() override { CriarMapeamentosPlugBoleto(); }
  void TearDown() override { LiberarMapeamentosPlugBoleto(); }

  // Walks the map by index, so the vector keeps the map's own order and a comparison with it
  // checks the sequence as well as the contents.
  static std::vector<std::string> apiFields(const TMapaCampos& map) {
    std::vector<std::string> out;
    for (int i = 0; i < map.Count(); ++i) out.push_back(map.Objects(i)->NomeColunaAPI());
    return out;
  }
  // Reads the lookup keys rather than the API names held by the objects. The two differ in
  // MapaTitulo, whose keys are dataset columns.
  static std::vector<std::string> keys(const TMapaCampos& map) {
    std::vector<std::string> out;
    for (int i = 0; i < map.Count(); ++i) out.push_back(map.Strings(i));
    return out;
  }
};

// The whole list is compared at once, so an added, dropped or moved field fails here. Adding a
// field to the map also means changing the counts checked further down: 59 entries in all, 33 of
// them with a dataset column.
TEST_F(MapeamentoDadosPlugBoletoTest, TituloHoldsTheSlipFieldsInTheApiOrder) {
  const std::vector<std::string> expected = {"TituloLocalPagamento",
                                             "CedenteContaNumero",
                                             "CedenteContaNumeroDV",
                                             "CedenteConvenioNumero",
                                             "CedenteContaCodigoBanco",
                                             "SacadoCPFCNPJ",
                                             "SacadoEmail",
                                             "SacadoEnderecoNumero",
                                             "SacadoEnderecoBairro",
                                             "SacadoEnderecoCep",
                                             "SacadoEnderecoCidade",
                                             "SacadoEnderecoComplemento",
                                             "SacadoEnderecoLogradouro",
                                             "SacadoEnderecoPais",
                                             "SacadoEnderecoUf",
                                             "SacadoNome",
                                             "SacadoTelefone",
                                             "SacadoCelular",
                                             "TituloDataEmissao",
                                             "TituloDataVencimento",
                                             "TituloNossoNumero",
                                             "TituloNumeroDocumento",
                                             "TituloValor",
                                             "TituloAceite",
                                             "TituloDocEspecie",
                                             "TituloCodDesconto",
                                             "TituloDataDesconto",
                                             "TituloValorDescontoTaxa",
                                             "TituloCodDesconto2",
                                             "TituloDataDesconto2",
                                             "TituloValorDescontoTaxa2",
                                             "TituloCodigoJuros",
                                             "TituloDataJuros",
                                             "TituloValorJuros",
                                             "TituloCodigoMulta",
                                             "TituloDataMulta",
                                             "TituloValorMultaTaxa",
                                             "titulocodprotesto",
                                             "TituloPrazoProtesto",
                                             "TituloCodBaixaDevolucao",
                                             "TituloPrazoBaixa",
                                             "TituloSacadorAvalista",
                                             "TituloSacadorAvalistaEndereco",
                                             "TituloSacadorAvalistaCidade",
                                             "TituloSacadorAvalistaCEP",
                                             "TituloSacadorAvalistaUF",
                                             "TituloInscricaoSacadorAvalista",
                                             "TituloEmissaoBoleto",
                                             "TituloCategoria",
                                             "TituloPostagemBoleto",
                                             "TituloCodEmissaoBloqueto",
                                             "TituloOutrosAcrescimos",
                                             "TituloInformacoesAdicionais",
                                             "TituloInstrucoes",
                                             "TituloParcela",
                                             "TituloVariacaoCarteira",
                                             "TituloCodigoReferencia",
                                             "TituloTipoCobranca",
                                             "hibrido"};
  // Has to be an ASSERT: the next line dereferences the pointer, and an EXPECT would carry on into
  // a null access.
  ASSERT_NE(MapaTitulo, nullptr);
  EXPECT_EQ(apiFields(*MapaTitulo), expected);

  // Counts the entries fed from a dataset column. With 59 entries and 33 expected here, the other
  // 26 name an API field that no column supplies.
  int withColumn = 0;
  for (int i = 0; i < MapaTitulo->Count(); ++i) {
    const TDeDadosParaJSON& e = *MapaTitulo->Objects(i);
    // Key and object each hold the column name. If they drifted apart, IndexOf would find an entry
    // whose object names another column.
    EXPECT_EQ(MapaTitulo->Strings(i), e.NomeColunaDataSet()) << e.NomeColunaAPI();
    if (!e.NomeColunaDataSet().empty()) ++withColumn;
    // The expected kind follows from the column alone: VALOR is money, hibrido is boolean and the
    // rest are strings. That includes dates and other amounts: DESCONTO, which goes to
    // TituloValorDescontoTaxa, is still expected as tpString.
    const TJSONTipoCampo kind = e.NomeColunaDataSet() == "VALOR"     ? TJSONTipoCampo::tpMoney
                                : e.NomeColunaDataSet() == "hibrido" ? TJSONTipoCampo::tpBoolean
                                                                     : TJSONTipoCampo::tpString;
    EXPECT_EQ(e.TipoDoCampoJSON(), kind) << e.NomeColunaAPI();
  }
  EXPECT_EQ(withColumn, 33);
  struct Pair {
    const char* column;
    const char* api;
  };
  // The checks above would still pass if two columns were swapped between API fields, since key
  // and object would agree with each other. These pairs tie chosen columns to their exact field,
  // for example DIAS_PROTESTO to TituloPrazoProtesto.
  for (Pair p :
       {Pair{"LOCAL_PAGAMENTO", "TituloLocalPagamento"}, Pair{"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
        Pair{"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
        Pair{"DESCONTO", "TituloValorDescontoTaxa"}, Pair{"MULTA", "TituloValorMultaTaxa"},
        Pair{"CODIGO_PROTESTO", "titulocodprotesto"},
        Pair{"DIAS_PROTESTO", "TituloPrazoProtesto"}}) {
    int i = MapaTitulo->IndexOf(p.column);
    // A negative index means the column was not found; stopping here keeps it from reaching
    // Objects(i).
    ASSERT_GE(i, 0) << p.column;
    EXPECT_EQ(MapaTitulo->Objects(i)->NomeColunaAPI(), p.api);
  }
  EXPECT_EQ(MapaTitulo->Objects(MapaTitulo->IndexOf(""))->NomeColunaAPI(), "TituloCodDesconto");
}

// MapaImpressao is keyed by its dataset column and its object carries both names, whereas
// MapaCedente, MapaConta and MapaConvenio are looked up by the API field name.
TEST_F(MapeamentoDadosPlugBoletoTest, SmallMapsAreKeyedByApiFieldWithTheirKinds) {
  ASSERT_EQ(MapaImpressao->Count(), 1);
  EXPECT_EQ(MapaImpressao->Strings(0), "TIPO_IMPRESSAO_PLUGBOLETO");
  EXPECT_EQ(MapaImpressao->Objects(0)->NomeColunaDataSet(), "TIPO_IMPRESSAO_PLUGBOLETO");
  EXPECT_EQ(MapaImpressao->Objects(0)->NomeColunaAPI(), "TipoImpressao");
  EXPECT_EQ(MapaImpressao->Objects(0)->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);

  EXPECT_EQ(keys(*MapaCedente),
            (std::vector<std::string>{"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ",
                                      "CedenteEnderecoLogradouro", "CedenteEnderecoNumero",
                                      "CedenteEnderecoComplemento", "CedenteEnderecoBairro",
                                      "CedenteEnderecoCEP", "CedenteEnderecoCidadeIBGE",
                                      "CedenteTelefone", "CedenteEmail"}));
  // Only the totals are fixed for these two maps; the table below looks at three of the 10 entries
  // and six of the 15.
  EXPECT_EQ(MapaConta->Count(), 10);
  EXPECT_EQ(MapaConvenio->Count(), 15);

  // Holds a copy of the map pointer, so the table can be built only while the maps exist, that is,
  // after SetUp.
  struct KindCase {
    TMapaCampos* map;
    const char* key;
    TJSONTipoCampo kind;
  };
  for (KindCase k :
       {KindCase{MapaConta, "ContaTipo", TJSONTipoCampo::tpString},
        KindCase{MapaConta, "ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
        KindCase{MapaConta, "ContaImpressaoAtualizada", TJSONTipoCampo::tpBoolean},
        KindCase{MapaConvenio, "ConvenioReiniciarDiariamente", TJSONTipoCampo::tpBoolean},
        KindCase{MapaConvenio, "ConvenioUtilizaVan", TJSONTipoCampo::tpBoolean},
        KindCase{MapaConvenio, "Conta", TJSONTipoCampo::tpInteger},
        KindCase{MapaConvenio, "ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
        KindCase{MapaConvenio, "ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
        KindCase{MapaConvenio, "ConvenioApiSecret", TJSONTipoCampo::tpString}}) {
    int i = k.map->IndexOf(k.key);
    ASSERT_GE(i, 0) << k.key;
    EXPECT_EQ(k.map->Objects(i)->TipoDoCampoJSON(), k.kind) << k.key;
    EXPECT_EQ(k.map->Objects(i)->NomeColunaAPI(), "") << k.key;
    EXPECT_EQ(k.map->Objects(i)->NomeColunaDataSet(), "") << k.key;
  }
  // Index 14 is the last of the 15 entries, so a field appended after this one breaks the check,
  // as does a reordering that moves it.
  EXPECT_EQ(MapaConvenio->Strings(14), "ConvenioNossoNumeroBanco");
}

TEST_F(MapeamentoDadosPlugBoletoTest, ReleaseFreesEveryMapAndToleratesRepetition) {
  LiberarMapeamentosPlugBoleto();
  // The list copies the five pointers at this point, after the release, so it sees the values that
  // call left behind.
  for (TMapaCampos* m : {MapaTitulo, MapaImpressao, MapaCedente, MapaConta, MapaConvenio})
    EXPECT_EQ(m, nullptr);
  LiberarMapeamentosPlugBoleto();  // never built: skipped
  // Rebuilding after a release has to start from nothing: 59 entries again, not 118. It also
  // leaves TearDown with maps to release.
  CriarMapeamentosPlugBoleto();
  EXPECT_EQ(MapaTitulo->Count(), 59);
}

}  // namespace

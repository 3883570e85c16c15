/*
 * Builds five global lists that pair a key with a column name, an API field name and a value kind,
 * and frees them again. The slip's list comes from a constant table and is keyed by dataset
 * column. Three others are keyed by the API's field name, and the print-type list has a single
 * entry written out by hand. The globals own their lists through raw pointers that are null before
 * CriarMapeamentosPlugBoleto and after LiberarMapeamentosPlugBoleto. Neither function takes a
 * lock, so building and freeing must not overlap with readers on other threads.
 */
#include "webapi/MapeamentoDadosPlugBoleto.h"

#include <initializer_list>

namespace webapi {

// These pointers own their lists. They are null from static initialisation on, before any
// constructor of a global object runs, so the null tests in CriarMapeamentosPlugBoleto hold
// however early it is called.
TMapaCampos* MapaTitulo = nullptr;
TMapaCampos* MapaImpressao = nullptr;
TMapaCampos* MapaCedente = nullptr;
TMapaCampos* MapaConta = nullptr;
TMapaCampos* MapaConvenio = nullptr;

namespace {

using T = TJSONTipoCampo;

// Both pointers refer to string literals, so a row owns nothing and the whole table can be
// constexpr.
struct TituloField {
  const char* column;  // also the key; empty when the field has no dataset column
  const char* apiField;
};

// The slip's fields in the API's order, with the dataset column that fills each one.
constexpr TituloField kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento"},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco"},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ"},
    {"EMAIL_FINANCEIRO", "SacadoEmail"},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"},
    {"BAIRRO", "SacadoEnderecoBairro"},
    {"CEP", "SacadoEnderecoCep"},
    {"CIDADE", "SacadoEnderecoCidade"},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"},
    {"ENDERECO", "SacadoEnderecoLogradouro"},
    {"SacadoEnderecoPais", "SacadoEnderecoPais"},
    {"UF", "SacadoEnderecoUf"},
    {"NOME_CLIENTE", "SacadoNome"},
    {"SacadoTelefone", "SacadoTelefone"},
    {"SacadoCelular", "SacadoCelular"},
    {"DATA_EMISSAO", "TituloDataEmissao"},
    {"DATA_VENCIMENTO", "TituloDataVencimento"},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero"},
    {"NUMERO_TITULO", "TituloNumeroDocumento"},
    {"VALOR", "TituloValor"},
    {"ACEITE_COBRANCA", "TituloAceite"},
    {"TituloDocEspecie", "TituloDocEspecie"},
    {"", "TituloCodDesconto"},
    {"DATA_DESCONTO", "TituloDataDesconto"},
    {"DESCONTO", "TituloValorDescontoTaxa"},
    {"", "TituloCodDesconto2"},
    {"", "TituloDataDesconto2"},
    {"", "TituloValorDescontoTaxa2"},
    {"", "TituloCodigoJuros"},
    {"", "TituloDataJuros"},
    {"", "TituloValorJuros"},
    {"TituloCodigoMulta", "TituloCodigoMulta"},
    {"TituloDataMulta", "TituloDataMulta"},
    {"MULTA", "TituloValorMultaTaxa"},
    {"CODIGO_PROTESTO", "titulocodprotesto"},
    {"DIAS_PROTESTO", "TituloPrazoProtesto"},
    {"", "TituloCodBaixaDevolucao"},
    {"", "TituloPrazoBaixa"},
    {"", "TituloSacadorAvalista"},
    {"", "TituloSacadorAvalistaEndereco"},
    {"", "TituloSacadorAvalistaCidade"},
    {"", "TituloSacadorAvalistaCEP"},
    {"", "TituloSacadorAvalistaUF"},
    {"", "TituloInscricaoSacadorAvalista"},
    {"", "TituloEmissaoBoleto"},
    {"", "TituloCategoria"},
    {"", "TituloPostagemBoleto"},
    {"", "TituloCodEmissaoBloqueto"},
    {"", "TituloOutrosAcrescimos"},
    {"", "TituloInformacoesAdicionais"},
    {"", "TituloInstrucoes"},
    {"", "TituloParcela"},
    {"", "TituloVariacaoCarteira"},
    {"", "TituloCodigoReferencia"},
    {"", "TituloTipoCobranca"},
    {"hibrido", "hibrido"},
};

// Row type for the maps that need no column: the key doubles as the API's field name.
struct KeyedKind {
  const char* key;
  T kind;
};

// Turns the rows of kTitulo into entries in table order. The caller takes ownership of the
// returned list.
TMapaCampos* buildTitulo() {
  auto* map = new TMapaCampos;
  for (const auto& f : kTitulo) {
    const std::string column = f.column;
    // The table has no kind of its own. A row is text unless its column is tested below, so a new
    // row of another kind needs a test here as well as a line in the table.
    T kind = T::tpString;
    // Only the column VALOR becomes money; DESCONTO and MULTA, for example, stay text.
    if (column == "VALOR") kind = T::tpMoney;
    if (column == "hibrido") kind = T::tpBoolean;
    // The column serves both as the list key and as the entry's own column. Rows that share a key
    // are all kept, but IndexOf reaches only the first of them; the others have to be read by
    // position.
    map->Add(column, std::make_unique<TDeDadosParaJSON>(column, f.apiField, kind));
  }
  return map;
}

// Maps keyed by the API's field name whose entries carry only a kind.
TMapaCampos* buildKeyedByApiField(std::initializer_list<KeyedKind> fields) {
  auto* map = new TMapaCampos;
  // The API's field name goes in as the list key and not into the entry, so a reader has to take
  // it from Strings(index).
  for (const auto& f : fields) map->Add(f.key, std::make_unique<TDeDadosParaJSON>("", "", f.kind));
  return map;
}

// Takes the pointer by reference so that the global itself is reset, not a copy. Deleting a null
// pointer does nothing, which covers a map that was not built.
void release(TMapaCampos*& map) {
  // Deleting the list frees every entry it carries.
  delete map;
  // Without the reset a second release would delete the list twice, and a later build would take
  // the dangling pointer for an existing map.
  map = nullptr;
}

}  // namespace

// Each map is tested on its own, so a repeated call fills in just the ones that are null and
// pointers into existing maps stay valid.
void CriarMapeamentosPlugBoleto() {
  if (!MapaTitulo) MapaTitulo = buildTitulo();
  if (!MapaImpressao) {
    MapaImpressao = new TMapaCampos;
    // Unlike the three maps below, this entry carries its column and its API field name, as the
    // slip's entries do.
    MapaImpressao->Add("TIPO_IMPRESSAO_PLUGBOLETO",
                       std::make_unique<TDeDadosParaJSON>("TIPO_IMPRESSAO_PLUGBOLETO",
                                                          "TipoImpressao", T::tpInteger));
  }
  if (!MapaCedente)
    MapaCedente = buildKeyedByApiField({
        {"CedenteRazaoSocial", T::tpString},
        {"CedenteNomeFantasia", T::tpString},
        {"CedenteCPFCNPJ", T::tpString},
        {"CedenteEnderecoLogradouro", T::tpString},
        {"CedenteEnderecoNumero", T::tpString},
        {"CedenteEnderecoComplemento", T::tpString},
        {"CedenteEnderecoBairro", T::tpString},
        {"CedenteEnderecoCEP", T::tpString},
        {"CedenteEnderecoCidadeIBGE", T::tpString},
        {"CedenteTelefone", T::tpString},
        {"CedenteEmail", T::tpString},
    });
  if (!MapaConta)
    MapaConta = buildKeyedByApiField({
        {"ContaCodigoBanco", T::tpString},
        {"ContaAgencia", T::tpString},
        {"ContaAgenciaDV", T::tpString},
        {"ContaNumero", T::tpString},
        {"ContaNumeroDV", T::tpString},
        {"ContaTipo", T::tpString},
        {"ContaCodigoBeneficiario", T::tpString},
        {"ContaCodigoEmpresa", T::tpString},
        {"ContaValidacaoAtiva", T::tpBoolean},
        {"ContaImpressaoAtualizada", T::tpBoolean},
    });
  // The kind follows the field and not its name: ConvenioNumero and ConvenioNumeroRemessa are
  // text, while Conta and ConvenioDensidaDeRemessa are integers.
  if (!MapaConvenio)
    MapaConvenio = buildKeyedByApiField({
        {"ConvenioNumero", T::tpString},
        {"ConvenioDescricao", T::tpString},
        {"ConvenioCarteira", T::tpString},
        {"ConvenioEspecie", T::tpString},
        {"ConvenioPadraoCNAB", T::tpString},
        {"ConvenioReiniciarDiariamente", T::tpBoolean},
        {"ConvenioNumeroRemessa", T::tpString},
        {"ConvenioUtilizaVan", T::tpBoolean},
        {"Conta", T::tpInteger},
        {"ConvenioDensidaDeRemessa", T::tpInteger},
        {"ConvenioApiId", T::tpString},
        {"ConvenioApiKey", T::tpString},
        {"ConvenioApiSecret", T::tpString},
        {"ConvenioEstacao", T::tpString},
        {"ConvenioNossoNumeroBanco", T::tpBoolean},
    });
}

// Pointers obtained earlier from Objects or Strings dangle after this call, so users of the maps
// must be finished first.
void LiberarMapeamentosPlugBoleto() {
  release(MapaTitulo);
  release(MapaImpressao);
  release(MapaCedente);
  release(MapaConta);
  release(MapaConvenio);
}

}  // namespace webapi

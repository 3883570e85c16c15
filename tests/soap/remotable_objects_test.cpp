// Remotable objects of the contracts: optional and required properties, what a new object holds,
// ownership and the order in which an object frees what it holds.
#include "soap/IXMLDocument.h"
#include "soap/TXSDateTime.h"
#include "soap/TXSDecimal.h"
#include "soap/contracts/ApisulLog.h"
#include "soap/contracts/ApisulLog_rtti.h"
#include "soap/contracts/WSCargas.h"
#include "soap/contracts/WSCargas_rtti.h"
#include "soap/contracts/WSIntegracaoRavex.h"
#include "soap/contracts/WSIntegracaoRavex_rtti.h"
#include "soap/contracts/WS_CEP.h"
#include "soap/contracts/WS_CEP_rtti.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

using namespace soap;
namespace cargas = soap::WSCargas;
namespace apisul = soap::ApisulLog;
namespace ravex = soap::WSIntegracaoRavex;

// The names of the properties the run-time would write for this object, in wire order.
std::vector<std::string> storedProperties(const TRemotable& object, const ClassInfo& cls) {
  std::vector<std::string> out;
  for (const PropInfo* p : allProperties(cls)) {
    if (isStored(*p, object)) out.emplace_back(p->name);
  }
  return out;
}

// Objects that note their destruction, to observe what an owner frees and in which order.
std::vector<std::string> freed;
// Complements the list of names: it returns to 0 only if each tracked object was destroyed once,
// while freed shows the order.
int alive = 0;

// Works for a Base with a virtual destructor; the override on the destructor makes any other Base
// a compile error. Without a virtual one, deleting through a Base pointer would not run this code.
template <class Base>
class Tracked : public Base {
public:
  explicit Tracked(std::string name) : name_(std::move(name)) { ++alive; }
  // The derived destructor's body runs before the Base destructor releases what the object holds,
  // so a holder's name comes before the names of its contents.
  ~Tracked() override {
    freed.push_back(name_);
    --alive;
  }

private:
  std::string name_;
};

// Returns a pointer to Base so that the result can be passed straight to the setters, which then
// own the tracked object.
template <class Base>
std::unique_ptr<Base> tracked(std::string name) {
  return std::make_unique<Tracked<Base>>(std::move(name));
}

class RemotableObjects : public ::testing::Test {
protected:
  // The two records are globals shared by the tests, so each test has to start them afresh.
  void SetUp() override {
    freed.clear();
    alive = 0;
  }
  // Checked after the test's local objects are gone. A count above 0 means a leak, one below 0 a
  // double destruction.
  void TearDown() override { EXPECT_EQ(alive, 0) << "every tracked object is freed"; }
};

TEST_F(RemotableObjects, ANewObjectIsEmptyAndWritesNoOptionalProperty) {
  cargas::NotaFiscal4 nota;
  EXPECT_EQ(nota.Chave(), "");
  EXPECT_EQ(nota.Numero(), 0);
  EXPECT_FALSE(nota.PossuiCTe());
  EXPECT_EQ(nota.DataEmissao(), nullptr);
  EXPECT_EQ(nota.Destinatario(), nullptr);
  EXPECT_EQ(nota.Peso(), nullptr);
  EXPECT_TRUE(nota.Produtos().empty());
  // An enumeration property starts at its first enumerator, so the value alone cannot tell an
  // unset property from one set to Entrada. The specified flag does.
  EXPECT_EQ(nota.TipoOperacaoNotaFiscal(), cargas::TipoOperacaoNotaFiscal::Entrada);
  EXPECT_FALSE(nota.Chave_Specified());
  EXPECT_TRUE(storedProperties(nota, cargas::rtti::NotaFiscal4).empty());
}

TEST_F(RemotableObjects, AnAssignedOptionalPropertyIsSpecifiedWhateverTheValue) {
  // Empty texts, zeros, false and null objects still count as assigned.
  struct Case {
    const char* property;
    std::function<void(cargas::NotaFiscal4&)> assign;
  };
  // Each case assigns the value a new object already has or an equally empty one, so only the act
  // of assigning can make the property stored.
  const Case cases[] = {
      {"Chave", [](auto& n) { n.SetChave(""); }},
      {"DataEmissao", [](auto& n) { n.SetDataEmissao(nullptr); }},
      {"Destinatario", [](auto& n) { n.SetDestinatario(nullptr); }},
      {"Numero", [](auto& n) { n.SetNumero(0); }},
      {"Peso", [](auto& n) { n.SetPeso(std::make_unique<TXSDecimal>("0")); }},
      {"PossuiCTe", [](auto& n) { n.SetPossuiCTe(false); }},
      {"Produtos", [](auto& n) { n.SetProdutos({}); }},
      {"TipoOperacaoNotaFiscal",
       [](auto& n) { n.SetTipoOperacaoNotaFiscal(cargas::TipoOperacaoNotaFiscal::Entrada); }},
  };
  for (const Case& c : cases) {
    // A new object for each case: flags set by an earlier case would otherwise add their
    // properties to the list.
    cargas::NotaFiscal4 nota;
    c.assign(nota);
    EXPECT_EQ(storedProperties(nota, cargas::rtti::NotaFiscal4),
              std::vector<std::string>{c.property});
  }
  cargas::NotaFiscal4 nota;
  nota.SetChave("35240100000000000000550010000000011000000010");
  nota.SetSerie("1");
  EXPECT_TRUE(nota.Chave_Specified());
  EXPECT_TRUE(nota.Serie_Specified());
  EXPECT_FALSE(nota.Numero_Specified());
  EXPECT_EQ(nota.Chave(), "35240100000000000000550010000000011000000010");
}

TEST_F(RemotableObjects, RequiredPropertiesAreAlwaysWritten) {
  ravex::Cliente cliente;  // Latitude and Longitude required, the rest optional
  EXPECT_EQ(storedProperties(cliente, ravex::rtti::Cliente),
            (std::vector<std::string>{"Latitude", "Longitude"}));
  // Null does not remove a required property from the output; Latitude is still in the list below.
  cliente.SetLatitude(nullptr);
  cliente.SetNome("Frigorífico");
  // The order is that of the type information, not that of the assignments.
  EXPECT_EQ(storedProperties(cliente, ravex::rtti::Cliente),
            (std::vector<std::string>{"Latitude", "Longitude", "Nome"}));

  WS_CEP::CepStruct cep;  // only required properties, no specified flags
  EXPECT_EQ(
      storedProperties(cep, WS_CEP::rtti::CepStruct),
      (std::vector<std::string>{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
}

TEST_F(RemotableObjects, DestructorFreesArrayElementsFirstThenObjectPropertiesInDeclarationOrder) {
  auto nota = std::make_unique<cargas::NotaFiscal4>();
  cargas::ArrayOfProduto produtos;
  produtos.push_back(tracked<cargas::Produto3>("Produtos[0]"));
  produtos.push_back(nullptr);  // a null slot is skipped
  produtos.push_back(tracked<cargas::Produto3>("Produtos[2]"));
  // The setters are called in another order than the one expected below. ValorFrete is assigned
  // before the other single objects and freed last, which shows that the declaration order
  // decides.
  nota->SetProdutos(std::move(produtos));
  nota->SetValorFrete(tracked<TXSDecimal>("ValorFrete"));
  nota->SetDestinatario(tracked<cargas::Pessoa2>("Destinatario"));
  nota->SetDataEmissao(tracked<TXSDateTime>("DataEmissao"));
  nota->SetPeso(tracked<TXSDecimal>("Peso"));
  nota->SetEmitente(tracked<cargas::Pessoa2>("Emitente"));
  nota->SetValor(tracked<TXSDecimal>("Valor"));
  // Destroys the object here and not at the end of the scope, so that the order can be checked.
  // The tracked objects belong to nota, whose setters took them over.
  nota.reset();
  EXPECT_EQ(freed,
            (std::vector<std::string>{"Produtos[0]", "Produtos[2]", "DataEmissao", "Destinatario",
                                      "Emitente", "Peso", "Valor", "ValorFrete"}));
}

TEST_F(RemotableObjects, AssigningAgainFreesTheObjectAssignedBefore) {
  cargas::NotaFiscal4 nota;
  nota.SetDestinatario(tracked<cargas::Pessoa2>("primeiro"));
  // The replaced object is freed by the setter itself, not when nota is destroyed.
  nota.SetDestinatario(tracked<cargas::Pessoa2>("segundo"));
  EXPECT_EQ(freed, std::vector<std::string>{"primeiro"});
  // Assigning null also frees the current object. Nothing is then left for the destructor, and
  // TearDown would notice a second release.
  nota.SetDestinatario(nullptr);
  EXPECT_EQ(freed, (std::vector<std::string>{"primeiro", "segundo"}));
}

TEST_F(RemotableObjects, DestroyingAnObjectWithNullSlotsAndNullPropertiesFreesNothingForThem) {
  auto veiculo = std::make_unique<cargas::Veiculo4>();
  cargas::ArrayOfVeiculo2 reboques(3);  // three null slots
  veiculo->SetReboques(std::move(reboques));
  veiculo->SetModelo(nullptr);
  veiculo->SetCentroResultado(nullptr);
  // Null slots are kept and counted; they are not dropped when the array is assigned.
  EXPECT_EQ(veiculo->Reboques().size(), 3u);
  veiculo.reset();
  EXPECT_TRUE(freed.empty());
}

// A document with `depth` levels of nested documents, `width` at each level.
std::unique_ptr<apisul::SMPPontoDocumentoSMPModeloIntegracao2> documents(int depth, int width,
                                                                         int& made) {
  // Each document adds 2 to made, one for itself and one for its value, to be compared with the
  // count of destroyed objects.
  auto doc = tracked<apisul::SMPPontoDocumentoSMPModeloIntegracao2>("doc");
  ++made;
  doc->SetValor(tracked<TXSDecimal>("valor"));
  ++made;
  if (depth > 0) {
    apisul::ArrayOfSMPPontoDocumentoSMPModeloIntegracao children;
    // Only the first child keeps the full width, the others continue as single chains. With width
    // 3 this gives (depth + 1) squared documents: 4 at depth 1, 9 at depth 2. Passing the full
    // width to each child would grow as a power of 3 and never finish at depth 60.
    for (int i = 0; i < width; ++i)
      children.push_back(documents(depth - 1, i == 0 ? width : 1, made));
    // A null slot at the end of each list checks that freeing skips it at every level.
    children.push_back(nullptr);
    doc->SetListDocumentoSMP(std::move(children));
  }
  return doc;
}

TEST_F(RemotableObjects, SelfNestedTypesAreFreedToAnyDepthExactlyOnce) {
  int made = 0;
  // Makes 61 * 61 = 3721 documents, so made is 7442.
  auto root = documents(60, 3, made);
  EXPECT_EQ(alive, made);
  root.reset();
  // Together with the check of alive in TearDown this shows that each object was freed once: a
  // missed or repeated one would change a count.
  EXPECT_EQ(int(freed.size()), made);

  freed.clear();
  auto fronteira = tracked<cargas::Fronteira2>("f0");
  cargas::Fronteira2* tail = fronteira.get();
  for (int i = 1; i < 100; ++i) {
    auto next = tracked<cargas::Fronteira2>("f" + std::to_string(i));
    // Taken before the move, which leaves next null. The raw pointer stays valid because the chain
    // owns the object from then on.
    cargas::Fronteira2* raw = next.get();
    tail->SetFronteiraOutroLado(std::move(next));
    tail = raw;
  }
  fronteira.reset();
  // front() and back() need a list that is not empty.
  ASSERT_EQ(freed.size(), 100u);
  EXPECT_EQ(freed.front(), "f0");  // each holder starts its destruction before what it holds
  EXPECT_EQ(freed.back(), "f99");
}

// Freed without recursion: through nested destructors a chain this long overflows the stack.
TEST_F(RemotableObjects, AChainOfAMillionSelfNestedObjectsIsFreed) {
  // Only the last link of each chain is tracked. Its name proves that the release reached the far
  // end, without storing a million names.
  constexpr int kLinks = 1000000;
  auto fronteira = std::make_unique<cargas::Fronteira2>();
  cargas::Fronteira2* tail = fronteira.get();
  // Starts at 2 because the head is already made and the tracked object comes after the loop: 1 +
  // 999998 + 1 gives a million links.
  for (int i = 2; i < kLinks; ++i) {
    auto next = std::make_unique<cargas::Fronteira2>();
    cargas::Fronteira2* raw = next.get();
    tail->SetFronteiraOutroLado(std::move(next));
    tail = raw;
  }
  tail->SetFronteiraOutroLado(tracked<cargas::Fronteira2>("last border"));
  fronteira.reset();
  EXPECT_EQ(freed, std::vector<std::string>{"last border"});

  // The same through arrays: each document's list holds the next document.
  auto document = std::make_unique<apisul::SMPPontoDocumentoSMPModeloIntegracao2>();
  apisul::SMPPontoDocumentoSMPModeloIntegracao2* last = document.get();
  // Here the tracked object is made inside the loop, in the pass where i + 1 equals kLinks. With
  // the head, that gives 1 + 999999 links.
  for (int i = 1; i < kLinks; ++i) {
    apisul::ArrayOfSMPPontoDocumentoSMPModeloIntegracao list;
    list.push_back(i + 1 < kLinks
                       ? std::make_unique<apisul::SMPPontoDocumentoSMPModeloIntegracao2>()
                       : tracked<apisul::SMPPontoDocumentoSMPModeloIntegracao2>("last document"));
    // Read from the list before it is moved into the document; afterwards list no longer holds the
    // pointer.
    apisul::SMPPontoDocumentoSMPModeloIntegracao2* raw = list.back().get();
    last->SetListDocumentoSMP(std::move(list));
    last = raw;
  }
  document.reset();
  // freed was not cleared in between, so the name from the first chain is still in front.
  EXPECT_EQ(freed, (std::vector<std::string>{"last border", "last document"}));
}

TEST_F(RemotableObjects, InheritedArraysAreFreedByTheBaseClass) {
  auto retorno = std::make_unique<apisul::RetornoInserePontoSMP2>();
  // The error list is assigned first but freed last. It belongs to the base class, whose
  // destructor runs after that of the class derived from it, which holds the warnings.
  apisul::ArrayOfRetornoMensagem erros;
  erros.push_back(tracked<apisul::RetornoMensagem2>("erro"));
  retorno->SetMensagensErro(std::move(erros));
  apisul::ArrayOfRetornoMensagem avisos;
  avisos.push_back(tracked<apisul::RetornoMensagem2>("aviso"));
  retorno->SetMensagensAviso(std::move(avisos));
  retorno.reset();
  // RetornoMensagemModelo2's destructor runs before RetornoModelo2's.
  EXPECT_EQ(freed, (std::vector<std::string>{"aviso", "erro"}));
}

TEST_F(RemotableObjects, DerivedTypesCarryTheBaseTypesPropertiesFirst) {
  auto names = [](const ClassInfo& cls) {
    std::vector<std::string_view> out;
    for (const PropInfo* p : allProperties(cls)) out.push_back(p->name);
    return out;
  };
  // The type adds nothing itself, so the four names expected below are all inherited, those of the
  // topmost base first.
  EXPECT_TRUE(apisul::rtti::RetornoInserePontoSMP2.properties.empty());
  EXPECT_EQ(names(apisul::rtti::RetornoInserePontoSMP2),
            (std::vector<std::string_view>{"MensagensErro", "TransacaoOk", "MensagensAviso",
                                           "MensagensSucesso"}));
  auto reprogramacao = names(apisul::rtti::SMPPontoReprogramacaoModeloIntegracao2);
  auto ponto = names(apisul::rtti::SMPPontoModeloIntegracao2);
  // Has to stop the test on a mismatch: std::equal below takes no end for the second range and
  // would read past a shorter one.
  ASSERT_EQ(reprogramacao.size(), ponto.size() + 1);
  EXPECT_TRUE(std::equal(ponto.begin(), ponto.end(), reprogramacao.begin()));
  EXPECT_EQ(reprogramacao.back(), "StatusPonto");
  // Checks the C++ inheritance at compile time, which the type information compared above
  // describes only separately.
  static_assert(std::is_base_of_v<apisul::SMPPontoModeloIntegracao2,
                                  apisul::SMPPontoReprogramacaoModeloIntegracao2>);
  static_assert(std::is_base_of_v<apisul::BaseModeloIntegracao2, apisul::SMPModeloIntegracao2>);
}

TEST_F(RemotableObjects, ElementClassesDeriveFromTheirTypeClassWithoutMembers) {
  static_assert(std::is_base_of_v<cargas::NotaFiscal4, cargas::NotaFiscal>);
  static_assert(std::is_base_of_v<cargas::Empresa4, cargas::Empresa2>);
  // Equal sizes show that the element class adds no data to its type class.
  static_assert(sizeof(cargas::NotaFiscal) == sizeof(cargas::NotaFiscal4));
  // The links go both ways: parent leads from the element class to the type class, elementClass
  // leads back.
  EXPECT_EQ(cargas::rtti::NotaFiscal.parent, &cargas::rtti::NotaFiscal4);
  EXPECT_TRUE(cargas::rtti::NotaFiscal.properties.empty());
  EXPECT_EQ(cargas::rtti::NotaFiscal4.elementClass, &cargas::rtti::NotaFiscal);
  EXPECT_TRUE(inheritsFrom(cargas::rtti::NotaFiscal, cargas::rtti::NotaFiscal4));
  // The route service has element classes for four types only.
  EXPECT_EQ(ravex::rtti::Retorno2.elementClass, &ravex::rtti::Retorno);
  EXPECT_EQ(ravex::rtti::Viagem.elementClass, nullptr);
}

TEST_F(RemotableObjects, ResultDatasetReleasesItsSchemaDocument) {
  std::shared_ptr<IXMLDocument> schema = makeXMLDocument("<xs:schema/>");
  // Observes the document without owning it, so it does not keep it alive.
  std::weak_ptr<IXMLDocument> watch = schema;
  auto dataset = std::make_unique<ravex::ReturnDataset>();
  // Moving gives up the test's own reference. A copy would keep the document alive and the check
  // of expired() below would fail.
  dataset->Setschema(std::move(schema));
  EXPECT_EQ(dataset->schema()->xml(), "<xs:schema/>");
  EXPECT_EQ(storedProperties(*dataset, ravex::rtti::ReturnDataset),
            std::vector<std::string>{"schema"});
  dataset.reset();
  EXPECT_TRUE(watch.expired());
  auto empty = std::make_unique<ravex::ReturnDataset2>();  // nothing to release
  empty.reset();
  auto result = std::make_unique<ravex::sgrAdicionarProgramacaoResult>();
  result->SetReturnDataset(std::make_unique<ravex::ReturnDataset>());
  EXPECT_TRUE(result->ReturnDataset_Specified());
}

TEST_F(RemotableObjects, EnumerationsCountFromZeroInListedOrderEachInItsOwnScope) {
  static_assert(int(cargas::TipoOperacaoNotaFiscal::Entrada) == 0);
  static_assert(int(cargas::TipoOperacaoNotaFiscal::Saida) == 1);
  // Outros is 2 in this enumeration and 0 in the next one, which only works because each
  // enumeration has its own scope.
  static_assert(int(cargas::TipoPagamento::Outros) == 2);
  static_assert(int(cargas::EstadoCivil::Outros) == 0);
  static_assert(int(cargas::TipoAmbiente::Nenhum) == 0);
  static_assert(int(cargas::StatusMDFe::EventoInclusaoMotoristaEnviado) == 12);
  const EnumInfo& conta = cargas::rtti::TipoContaBanco;
  // Guards the index 2 used below.
  ASSERT_EQ(conta.values.size(), 4u);
  // The literal is split because a hexadecimal escape takes in all hex digits that follow: without
  // the break, the letter a would become part of \xa7.
  EXPECT_EQ(conta.values[2],
            "Poupan\xc3\xa7"
            "a");  // travels as the UTF-8 text
  // The enumerator in code is written without the cedilla, yet its value is the index of the
  // accented text above. Both lists must keep the same order.
  EXPECT_EQ(int(cargas::TipoContaBanco::Poupanca), 2);
  // The count and the last name together catch a value that was dropped or added in this long
  // list.
  EXPECT_EQ(cargas::rtti::TipoIntegracao.values.size(), 117u);
  EXPECT_EQ(cargas::rtti::TipoIntegracao.values.back(), "Deca");
  EXPECT_EQ(cargas::rtti::UnidadeMedida2.values[6], "M3_ST");
}

}  // namespace

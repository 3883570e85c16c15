// Particular operations, parameters and registered details of the contract modules.
#include "soap/ContractModules.h"
#include "soap/PropertyFlags.h"
#include "soap/RegistrationLog.h"
#include "soap/TInvokableClassRegistry.h"
#include "soap/TRemotableTypeRegistry.h"
#include "soap/contracts/ApisulLog_rtti.h"
#include "soap/contracts/U_AverbacaoSeguroATM.h"
#include "soap/contracts/U_AverbacaoSeguroATM_rtti.h"
#include "soap/contracts/WSCTe_rtti.h"
#include "soap/contracts/WSCargas_rtti.h"
#include "soap/contracts/WSIntegracaoRavex.h"
#include "soap/contracts/WSIntegracaoRavex_rtti.h"
#include "soap/contracts/WSMDFe_rtti.h"
#include "soap/contracts/WSNFe_rtti.h"
#include "soap/contracts/WS_CEP.h"
#include "soap/contracts/WS_CEP_rtti.h"
#include "soap/contracts/WS_MDE_rtti.h"
#include "soap/contracts/WS_PamCard_rtti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

using namespace soap;

// Looks a module up by its exact name. An unknown name throws, which GoogleTest reports as a
// failure of the running test, so callers can use the result without a check.
const ContractModule& moduleNamed(std::string_view name) {
  for (const ContractModule& m : contractModules()) {
    if (m.name == name) return m;
  }
  throw std::runtime_error("no module " + std::string(name));
}

// Gives each test registries that hold the contracts of all modules. The tests compare two
// sources: the static RTTI tables, reached through findMethod and findProperty, and what
// registration stored, reached through entry() and type().
class ContractDetails : public ::testing::Test {
protected:
  void SetUp() override {
    // The reset has to come first. registerAllContracts() does nothing when the contracts are
    // already registered, so leftovers of a test that registered a single module could otherwise
    // stay in place.
    resetRegistries();
    registerAllContracts();
  }
  // Other tests in the same process may count calls and entries, so nothing is left behind for
  // them.
  void TearDown() override { resetRegistries(); }

  // Turns a failed lookup into an exception, so the tests can read fields straight from the
  // reference. The reference points into the registry and must not be used after
  // resetRegistries().
  const InterfaceEntry& entry(const InterfaceInfo& intf) {
    const InterfaceEntry* e = TInvokableClassRegistry::instance().find(intf);
    if (!e) throw std::runtime_error("not registered");
    return *e;
  }
  // Same contract as entry(), for types. The message carries the type's name because many tests
  // call this in a loop, where the line alone would not tell which type failed.
  const RemotableEntry& type(const TypeInfo& t) {
    const RemotableEntry* e = TRemotableTypeRegistry::instance().find(t);
    if (!e) throw std::runtime_error("type not registered: " + std::string(t.name));
    return *e;
  }
};

// Keeps declaration order, which the comparisons rely on. The views borrow their characters from
// the parameter tables and must not outlive them.
std::vector<std::string_view> paramNames(const MethodInfo& m) {
  std::vector<std::string_view> out;
  for (const ParamInfo& p : m.params) out.push_back(p.name);
  return out;
}

// --- Route service -------------------------------------------------------------------------

namespace ravex = soap::WSIntegracaoRavex;

TEST_F(ContractDetails, RouteServiceBindingsShareOneNamespaceAndOnlyTheSoapBindingIsDocument) {
  const InterfaceEntry& soapBinding = entry(ravex::rtti::SiviraFullWebServiceSoap);
  // The two HTTP bindings differ from the SOAP one in having an empty action and no options at
  // all: options is compared with 0 as a whole, not just tested for ioDocument.
  for (const InterfaceInfo* http :
       {&ravex::rtti::SiviraFullWebServiceHttpGet, &ravex::rtti::SiviraFullWebServiceHttpPost}) {
    const InterfaceEntry& e = entry(*http);
    EXPECT_EQ(e.namespaceUri, soapBinding.namespaceUri);
    EXPECT_EQ(e.defaultSOAPAction, "");
    EXPECT_EQ(e.options, 0u);
    EXPECT_TRUE(e.methods.empty());
  }
  // The expected action is built from the registered namespace, so a change to the namespace
  // without the matching change to the action fails here.
  EXPECT_EQ(soapBinding.defaultSOAPAction,
            std::string(soapBinding.namespaceUri) + "/%operationName%");
  EXPECT_TRUE(soapBinding.hasOption(TIntfInvokeOption::ioDocument));
  EXPECT_TRUE(soapBinding.methods.empty()) << "the route service registers no operation details";
  // Its types travel in the service's own namespace too.
  EXPECT_EQ(type(ravex::rtti::ReturnDataset).namespaceUri, soapBinding.namespaceUri);
  EXPECT_EQ(type(ravex::rtti::ArrayOfTable1).namespaceUri, soapBinding.namespaceUri);
  EXPECT_EQ(type(ravex::rtti::Retorno).namespaceUri, soapBinding.namespaceUri);
}

TEST_F(ContractDetails, GravarLogIsAProcedureInAllThreeBindings) {
  for (const InterfaceInfo* intf :
       {&ravex::rtti::SiviraFullWebServiceSoap, &ravex::rtti::SiviraFullWebServiceHttpGet,
        &ravex::rtti::SiviraFullWebServiceHttpPost}) {
    const MethodInfo* m = findMethod(*intf, "GravarLog");
    ASSERT_NE(m, nullptr) << intf->name;
    // A null result is how the tables mark a procedure, an operation that returns nothing.
    EXPECT_EQ(m->result, nullptr) << intf->name;
    EXPECT_EQ(paramNames(*m),
              (std::vector<std::string_view>{"Login", "Senha", "Texto", "Arquivo"}));
  }
  using Soap = ravex::SiviraFullWebServiceSoap;
  // Checked at compile time against the C++ interface class. The run-time checks above read the
  // RTTI table, which is separate data, so both are needed to keep the declaration and the table
  // in step.
  static_assert(std::is_same_v<decltype(&Soap::GravarLog),
                               void (Soap::*)(const std::string&, const std::string&,
                                              const std::string&, const std::string&)>);
}

TEST_F(ContractDetails, RouteServiceHttpBindingsPassEveryParameterAsText) {
  const InterfaceInfo& soapBinding = ravex::rtti::SiviraFullWebServiceSoap;
  const InterfaceInfo& http = ravex::rtti::SiviraFullWebServiceHttpGet;
  // Stops the test on unequal sizes, since the loop uses the index of one table to read the other.
  ASSERT_EQ(http.methods.size(), ravex::rtti::SiviraFullWebServiceHttpPost.methods.size());
  for (std::size_t i = 0; i < http.methods.size(); ++i) {
    const MethodInfo& get = http.methods[i];
    const MethodInfo& post = ravex::rtti::SiviraFullWebServiceHttpPost.methods[i];
    EXPECT_EQ(get.name, post.name);
    EXPECT_EQ(paramNames(get), paramNames(post));
    // Types are compared by address: a type is described by one TypeInfo object, so equal pointers
    // mean the same type.
    for (const ParamInfo& p : get.params)
      EXPECT_EQ(p.type, &rtti::String) << get.name << "." << p.name;
    // Same operation in the SOAP binding: same parameter names, typed values.
    const MethodInfo* typed = findMethod(soapBinding, get.name);
    ASSERT_NE(typed, nullptr) << get.name;
    EXPECT_EQ(paramNames(*typed), paramNames(get));
  }
  // Spot checks that the SOAP binding gives typed values where the HTTP ones pass text. Positions
  // count from 0, so params[3] is the fourth parameter.
  const MethodInfo* reservas = findMethod(soapBinding, "sgrRetornaReservasCliente");
  EXPECT_EQ(reservas->params[3].type, &rtti::Int);       // IdUnidade
  EXPECT_EQ(reservas->params[4].type, &rtti::DateTime);  // dtInicial
  EXPECT_EQ(findMethod(soapBinding, "RetornarAnomalias")->params[3].type, &rtti::Boolean);
  // Results: the element classes over HTTP, the type classes (and the first array of each pair)
  // in the SOAP binding, registered under the same XML names.
  const MethodInfo* statusHttp = findMethod(http, "RetornarStatusVeiculo");
  const MethodInfo* statusSoap = findMethod(soapBinding, "RetornarStatusVeiculo");
  // StatusVeiculo and StatusVeiculo2 are two class descriptions with one XML name, so the pointers
  // must differ between the bindings while xmlName() agrees.
  EXPECT_EQ(statusHttp->result, &ravex::rtti::StatusVeiculo);
  EXPECT_EQ(statusSoap->result, &ravex::rtti::StatusVeiculo2);
  EXPECT_EQ(type(ravex::rtti::StatusVeiculo).xmlName(),
            type(ravex::rtti::StatusVeiculo2).xmlName());
  EXPECT_EQ(findMethod(soapBinding, "RetornarAnomalias")->result, &ravex::rtti::ArrayOfAnomalia2);
  EXPECT_EQ(findMethod(http, "RetornarAnomalias")->result, &ravex::rtti::ArrayOfAnomalia);
  // The digit belongs to the class name alone; xmlName() gives the name without it.
  EXPECT_EQ(type(ravex::rtti::ArrayOfAnomalia2).xmlName(), "ArrayOfAnomalia");
  EXPECT_EQ(type(ravex::rtti::ReturnDataset2).xmlName(), "ReturnDataset");
}

TEST_F(ContractDetails, ImportarAndAdicionarProgramacaoTakeTheSameParametersAndResult) {
  const MethodInfo* importar =
      findMethod(ravex::rtti::SiviraFullWebServiceSoap, "sgrImportarProgramacao");
  const MethodInfo* adicionar =
      findMethod(ravex::rtti::SiviraFullWebServiceSoap, "sgrAdicionarProgramacao");
  // Both pointers are read below, so a missing operation has to end the test here.
  ASSERT_TRUE(importar && adicionar);
  ASSERT_EQ(importar->params.size(), adicionar->params.size());
  for (std::size_t i = 0; i < importar->params.size(); ++i) {
    EXPECT_EQ(importar->params[i].name, adicionar->params[i].name);
    EXPECT_EQ(importar->params[i].type, adicionar->params[i].type);
  }
  // The import operation shares the result type that is named after the other operation; there is
  // no separate type for it. The next line then only has to compare the two results with each
  // other.
  EXPECT_EQ(importar->result, &ravex::rtti::sgrAdicionarProgramacaoResult);
  EXPECT_EQ(adicionar->result, importar->result);
}

// --- Smaller services ----------------------------------------------------------------------

TEST_F(ContractDetails, AverbaATMTakesFortyNineTextParametersInOrder) {
  // The parameters are all text, amounts and dates included, so the compiler cannot notice two
  // that have changed places. The names in their order are the one thing that tells them apart,
  // hence the full list.
  const MethodInfo* m = findMethod(U_AverbacaoSeguroATM::rtti::ATMWebSvrPortType, "averbaATM");
  ASSERT_NE(m, nullptr);
  const std::vector<std::string_view> expected{"usuario",
                                               "senha",
                                               "codatm",
                                               "Serie",
                                               "Numero",
                                               "UFOrigem",
                                               "UFDestino",
                                               "Urbano",
                                               "TipoMercadoria",
                                               "ValorMercadoria",
                                               "Placa",
                                               "CodigoLiberacao",
                                               "CPFMotorista",
                                               "CNPJEmissor",
                                               "OCD",
                                               "IC",
                                               "RI",
                                               "TranspProprio",
                                               "DataEmissao",
                                               "TipoDocto",
                                               "TipoTransporte",
                                               "TipoMovimento",
                                               "TaxaRCFDC",
                                               "PercursoComplementar",
                                               "PercursoComplementarTransporte",
                                               "PercursoComplementarUFOrigem",
                                               "PercursoComplementarUFDestino",
                                               "RGMotorista",
                                               "Ramo",
                                               "Filial",
                                               "Rastreado",
                                               "Escolta",
                                               "Observacoes",
                                               "ValorContainner",
                                               "ValorAcessorios",
                                               "MeiosProprios",
                                               "DataEmbarque",
                                               "ValorFrete",
                                               "ValorDespesas",
                                               "ValorImpostos",
                                               "ValorLucrosEsperados",
                                               "ValorAvarias",
                                               "CodigoDaMercadoria",
                                               "HoraEmbarque",
                                               "CEPOrigem",
                                               "CEPDestino",
                                               "CNPJDDR",
                                               "MercadoriaNova",
                                               "TipoDeViagem"};
  // Guards the list itself: a name dropped from both the list and the table would still compare
  // equal in the next check.
  EXPECT_EQ(expected.size(), 49u);
  EXPECT_EQ(paramNames(*m), expected);
  for (const ParamInfo& p : m->params) {
    EXPECT_EQ(p.type, &rtti::String);
    // Value means that the parameters are plain inputs; the operation hands its answer back
    // through the result alone.
    EXPECT_EQ(p.kind, ParamKind::Value);
  }
  EXPECT_EQ(m->result, &rtti::String);
}

TEST_F(ContractDetails, DataProviderOperationsAreTheSameInBothDocumentServices) {
  const InterfaceInfo& cep = WS_CEP::rtti::ISDMCep;
  const InterfaceInfo& mde = WS_MDE::rtti::ISDM;
  // The sizes are asserted first because the code below indexes up to 7 in both tables without a
  // further check.
  ASSERT_EQ(cep.methods.size(), 9u);
  ASSERT_EQ(mde.methods.size(), 9u);
  // Covers the shared operations, indexes 0 to 6. From index 7 on the two services go their own
  // ways: ConsultaCep in one, XmlArmazenado in the other.
  for (std::size_t i = 0; i < 7; ++i) {
    const MethodInfo& a = cep.methods[i];
    const MethodInfo& b = mde.methods[i];
    EXPECT_EQ(a.name, b.name);
    ASSERT_EQ(a.params.size(), b.params.size()) << a.name;
    for (std::size_t j = 0; j < a.params.size(); ++j) {
      EXPECT_EQ(a.params[j].name, b.params[j].name);
      EXPECT_EQ(a.params[j].type, b.params[j].type);
      // The kind matters as much as the type: a Var or Out parameter carries a value back to the
      // caller, which neither name nor type reveals.
      EXPECT_EQ(a.params[j].kind, b.params[j].kind);
    }
    EXPECT_EQ(a.result, b.result);
  }
  EXPECT_EQ(cep.methods[7].name, "ConsultaCep");
  EXPECT_EQ(mde.methods[7].name, "XmlArmazenado");
  EXPECT_EQ(mde.methods[7].result, &rtti::UnsignedByte);
  // Although they share operations, these are two interfaces. Entries can be looked up by GUID, so
  // equal GUIDs would make one stand for the other.
  EXPECT_NE(cep.guid, mde.guid);
  EXPECT_NE(entry(cep).namespaceUri, entry(mde).namespaceUri);

  // AS_ApplyUpdates(ProviderName, Delta by reference, MaxErrors, OwnerData in-out, ErrorCount out).
  const MethodInfo& apply = cep.methods[0];
  // These kinds decide the C++ signature checked below: Const becomes a const reference, Var and
  // Out become plain references.
  EXPECT_EQ(apply.params[1].kind, ParamKind::Const);
  EXPECT_EQ(apply.params[3].kind, ParamKind::Var);
  EXPECT_EQ(apply.params[4].kind, ParamKind::Out);
  EXPECT_EQ(apply.params[4].type, &rtti::Int);
  using Cep = WS_CEP::ISDMCep;
  // Var and Out look the same in this signature, so it cannot tell OwnerData from ErrorCount by
  // direction; the kind checks above do that.
  static_assert(std::is_same_v<decltype(&Cep::AS_ApplyUpdates),
                               db::Variant (Cep::*)(const std::string&, const db::Variant&,
                                                    std::int32_t, db::Variant&, std::int32_t&)>);
  static_assert(std::is_same_v<decltype(&Cep::AS_Execute),
                               void (Cep::*)(const std::string&, const std::string&, db::Variant&,
                                             db::Variant&)>);
}

TEST_F(ContractDetails, AsExecuteIsTheOnlyProcedureOfTheSmallerServices) {
  // Filled in the order of the services listed below and then of their methods, so ISDMCep has to
  // come before ISDM in the expected list.
  std::vector<std::string> procedures;
  for (const InterfaceInfo* intf :
       {&U_AverbacaoSeguroATM::rtti::ATMWebSvrPortType, &WS_CEP::rtti::ISDMCep, &WS_MDE::rtti::ISDM,
        &WS_PamCard::rtti::WSTransacional}) {
    for (const MethodInfo& m : intf->methods) {
      if (!m.result) procedures.push_back(std::string(intf->name) + "." + std::string(m.name));
    }
  }
  EXPECT_EQ(procedures, (std::vector<std::string>{"ISDMCep.AS_Execute", "ISDM.AS_Execute"}));
}

TEST_F(ContractDetails, PaymentCardTransactionRegistersItsOwnDetails) {
  const InterfaceEntry& e = entry(WS_PamCard::rtti::WSTransacional);
  // Empty is the registered value here, not a failed lookup: entry() would have thrown.
  EXPECT_EQ(e.wsdlEncoding, "");
  ASSERT_EQ(e.methods.size(), 1u);
  const MethodDetails& execute = e.methods[0];
  EXPECT_EQ(execute.returnName, "return");
  EXPECT_EQ(execute.flags, PropFlag::Optional | PropFlag::Unqualified);
  // The return element is stored as the last entry of params, so an operation with one input,
  // arg0, has two entries.
  ASSERT_EQ(execute.params.size(), 2u);
  EXPECT_EQ(execute.params[0].name, "arg0");
  EXPECT_EQ(execute.params[0].flags, PropFlag::Unqualified);
  EXPECT_EQ(execute.params[0].attributes, "");
  EXPECT_EQ(execute.params[1].name, "return");
  // The operation as a whole is Optional and Unqualified, while its return element carries
  // Unqualified alone; the two flag words are registered separately and need not match.
  EXPECT_EQ(execute.params[1].flags, PropFlag::Unqualified);
  EXPECT_EQ(execute.params[1].arrayItemName, "fields");
  EXPECT_EQ(execute.params[1].namespaceUri, "");
  // requestTO carries its key and value pairs as "fields" items.
  EXPECT_EQ(type(WS_PamCard::rtti::requestTO).arrayItemName("fields"), "fields");
  const PropInfo* fields = findProperty(WS_PamCard::rtti::requestTO, "fields");
  // The flags are compared as one word, so an extra flag fails as well as a missing one.
  EXPECT_EQ(fields->flags,
            PropFlag::Optional | PropFlag::Unbounded | PropFlag::Nillable | PropFlag::Unqualified);
}

// --- Trip risk-management service ------------------------------------------------------------

TEST_F(ContractDetails, RiskServiceRegistersReturnAndComplexParameterDetails) {
  const InterfaceEntry& e = entry(ApisulLog::rtti::ISMP);
  ASSERT_EQ(e.methods.size(), 12u);
  // Walks the RTTI table and looks up the registered details for each operation, so an operation
  // that was declared but not registered is found by name.
  for (const MethodInfo& m : ApisulLog::rtti::ISMP.methods) {
    SCOPED_TRACE(std::string(m.name));
    const MethodDetails* d = e.findMethod(m.name);
    ASSERT_NE(d, nullptr);
    // InserePontoSMP, for example, must have the return name InserePontoSMPResult.
    EXPECT_EQ(d->returnName, std::string(m.name) + "Result");
    EXPECT_EQ(d->flags, PropFlag::Optional | PropFlag::Nillable);
    // back() on an empty container is undefined, so this must stop the test before the next line.
    ASSERT_FALSE(d->params.empty());
    const ParamDetails& ret = d->params.back();
    EXPECT_EQ(ret.name, d->returnName);
    EXPECT_EQ(ret.flags, PropFlag::Nillable);
    // The expected namespace is read from the registered result type and not written out, which
    // ties the operation details to the type registration.
    EXPECT_EQ(ret.namespaceUri, type(*m.result).namespaceUri);
    EXPECT_EQ(d->findParam("token"), nullptr) << "int parameters have no details";
    for (const ParamInfo& p : m.params) {
      // Only classes and arrays are held to the rule below; parameters of other kinds are skipped
      // here, and findParam("token") above covers the int case.
      if (p.type->kind != TypeKind::Class && p.type->kind != TypeKind::Array) continue;
      const ParamDetails* pd = d->findParam(p.name);
      ASSERT_NE(pd, nullptr) << p.name;
      EXPECT_EQ(pd->namespaceUri, type(*p.type).namespaceUri);
      EXPECT_EQ(pd->flags, PropFlag::Nillable);
    }
  }
  const MethodDetails* ponto = e.findMethod("InserePontoSMP");
  // One operation shows both cases: the array parameter has details with an item name, the
  // parameter idSMP has none.
  EXPECT_EQ(ponto->findParam("listPontoSMP")->arrayItemName, "SMPPontoModeloIntegracao");
  EXPECT_EQ(ponto->findParam("idSMP"), nullptr);
  EXPECT_EQ(type(ApisulLog::rtti::RetornoInserePreSMP2).namespaceUri,
            "http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.Retorno");
}

// --- Logistics platform ----------------------------------------------------------------------

struct ParamRule {
  const InterfaceInfo* intf;
  const char* method;
  const char* param;
  bool registered;
  const char* namespaceUri;
  const char* itemName;
  // The raw flag word as a number; in the rows below 4 marks a nillable parameter and 0 one
  // without flags.
  std::uint32_t flags;
};

// WCF's data contract serializer forms a type's default namespace from this prefix and the type's
// .NET namespace, so the tests store the second part and append it.
constexpr const char* kWcf = "http://schemas.datacontract.org/2004/07/";

TEST_F(ContractDetails, PlatformParameterDetailsFollowTheParameterTypes) {
  // These strings must live as long as rules does: the rows keep the pointers from c_str(), not
  // copies.
  const std::string enums = std::string(kWcf) + "Dominio.Enumeradores";
  const std::string embarcadorEnums =
      std::string(kWcf) + "Dominio.ObjetosDeValor.Embarcador.Enumeradores";
  // The .NET serializer's namespace for arrays of simple types, which is why the matching row has
  // the item name "int".
  const std::string arrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
  const std::string carga = std::string(kWcf) + "Dominio.ObjetosDeValor.WebService.Carga";
  // Details depend on the operation as well as on the parameter's name: faixaInicial has them in
  // AtualizarFaixaTemperatura and has none in CriarFaixaTemperatura.
  const ParamRule rules[] = {
      // int: no details; text: no namespace, nillable; enumeration: its namespace, flags 0.
      {&WSCargas::rtti::ICargas, "AverbarCarga", "protocoloIntegracaoCarga", false, "", "", 0},
      {&WSCargas::rtti::ICargas, "AverbarCarga", "numeroBooking", true, "", "", 4},
      {&WSCargas::rtti::ICargas, "AverbarCarga", "forma", true, enums.c_str(), "", 0},
      {&WSCargas::rtti::ICargas, "AverbarCarga", "novoValorMercadoria", false, "", "", 0},
      // Value parameters marked nillable in the listing.
      {&WSCargas::rtti::ICargas, "BuscarCargasPorTransportadorV2",
       "naoRetornarCargasComplementares", true, "", "", 4},
      {&WSCargas::rtti::ICargas, "AtualizarFaixaTemperatura", "faixaInicial", true, "", "", 4},
      {&WSCargas::rtti::ICargas, "CriarFaixaTemperatura", "faixaInicial", false, "", "", 0},
      // Complex and array parameters: their namespace, nillable, item names.
      {&WSCargas::rtti::ICargas, "ConfirmarFrete", "protocolo", true, carga.c_str(), "", 4},
      {&WSCargas::rtti::ICargas, "AgruparCargas", "ProtocoloCargas", true, arrays.c_str(), "int",
       4},
      {&WSCargas::rtti::ICargas, "VincularCargas", "protocolos", true, carga.c_str(), "Protocolos",
       4},
      // Streams: the WCF message namespace, not nillable.
      {&WSNFe::rtti::INFe, "EnviarStreamImagemCanhoto", "imagem", true,
       "http://schemas.microsoft.com/Message", "", 0},
      {&WSCTe::rtti::ICTe, "EnviarArquivoXMLCTe", "arquivo", true,
       "http://schemas.microsoft.com/Message", "", 0},
      {&WSNFe::rtti::INFe, "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, "", "", 4},
      {&WSNFe::rtti::INFe, "EnviarImagemCanhoto", "usuario", false, "", "", 0},
      {&WSCTe::rtti::ICTe, "BuscarCTes", "tipoDocumentoRetorno", true, embarcadorEnums.c_str(), "",
       0},
      {&WSMDFe::rtti::IMDFe, "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, "", "", 0},
      {&WSMDFe::rtti::IMDFe, "AtualizarSituacaoMDFeAquaviario", "statusMDFe", true, enums.c_str(),
       "", 0},
  };
  for (const ParamRule& r : rules) {
    SCOPED_TRACE(std::string(r.method) + "." + r.param);
    const MethodDetails* m = entry(*r.intf).findMethod(r.method);
    // A failed ASSERT ends the whole test, so the rows after a failing one are not checked in that
    // run.
    ASSERT_NE(m, nullptr);
    const ParamDetails* p = m->findParam(r.param);
    // Compares presence in both directions: details that should not exist fail just like missing
    // ones.
    ASSERT_EQ(p != nullptr, r.registered);
    if (!p) continue;
    EXPECT_EQ(p->namespaceUri, r.namespaceUri);
    EXPECT_EQ(p->arrayItemName, r.itemName);
    EXPECT_EQ(p->flags, r.flags);
  }
}

TEST_F(ContractDetails, PlatformOperationsAllReturnResultWrappersNamedAfterTheOperation) {
  const std::string wrappers = std::string(kWcf) + "SGT.WebService";
  for (const InterfaceInfo* intf :
       {&WSCargas::rtti::ICargas, &WSNFe::rtti::INFe, &WSCTe::rtti::ICTe, &WSMDFe::rtti::IMDFe}) {
    const InterfaceEntry& e = entry(*intf);
    // Together with the lookup by name in the loop, equal counts leave no room for details of an
    // operation that the interface does not declare.
    EXPECT_EQ(e.methods.size(), intf->methods.size());
    for (const MethodInfo& m : intf->methods) {
      SCOPED_TRACE(std::string(intf->name) + "." + std::string(m.name));
      ASSERT_NE(m.result, nullptr);
      EXPECT_EQ(type(*m.result).namespaceUri, wrappers);
      // Tests for a prefix: rfind with position 0 can match at index 0 alone and gives npos
      // otherwise.
      EXPECT_EQ(type(*m.result).xmlName().rfind("RetornoOf", 0), 0u);
      const MethodDetails* d = e.findMethod(m.name);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->returnName, std::string(m.name) + "Result");
      EXPECT_EQ(d->flags, PropFlag::Optional | PropFlag::Nillable);
      ASSERT_FALSE(d->params.empty());
      // The return element must come after the parameters, so it is looked for at the back and not
      // by name.
      EXPECT_EQ(d->params.back().name, d->returnName);
      EXPECT_EQ(d->params.back().namespaceUri, wrappers);
      EXPECT_EQ(d->params.back().flags, PropFlag::Nillable);
    }
  }
  // Without parameters the return element is still registered.
  const MethodDetails* none =
      entry(WSCargas::rtti::ICargas).findMethod("BuscarCargasAgrupadasAguardandoIntegracao");
  ASSERT_NE(none, nullptr);
  // The single entry is the return element; the next line confirms that this operation declares no
  // parameters.
  EXPECT_EQ(none->params.size(), 1u);
  EXPECT_TRUE(findMethod(WSCargas::rtti::ICargas, "BuscarCargasPorTransportador")->params.empty());
}

TEST_F(ContractDetails, TypeClassAndElementClassAreRegisteredInThatOrderUnderOneName) {
  // NotaFiscal of Dominio.ObjetosDeValor.WebService.Carga: NotaFiscal4 in WSCargas, NotaFiscal3 in
  // WSNFe.
  struct Case {
    const char* module;
    const ClassInfo* typeClass;
    const ClassInfo* elementClass;
    const char* internalName;
  };
  const Case cases[] = {
      {"WSCargas", &WSCargas::rtti::NotaFiscal4, &WSCargas::rtti::NotaFiscal, "NotaFiscal4"},
      {"WSNFe", &WSNFe::rtti::NotaFiscal3, &WSNFe::rtti::NotaFiscal, "NotaFiscal3"},
  };
  const std::string ns = std::string(kWcf) + "Dominio.ObjetosDeValor.WebService.Carga";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // Drops what SetUp registered. With the other modules in the log as well, the calls looked at
    // here would not be those of one module alone.
    resetRegistries();
    moduleNamed(c.module).registerContracts();
    const std::deque<RegistryCall>& calls = RegistrationLog::instance().calls();
    // The type alone is not enough to find the call: RegisterExternalPropName calls carry the same
    // class pointer, so the operation is tested too.
    auto at = std::find_if(calls.begin(), calls.end(), [&](const RegistryCall& call) {
      return call.type == c.typeClass && call.operation == RegistryOperation::RegisterXSClass;
    });
    ASSERT_NE(at, calls.end());
    // at[1] and at[2] are read below, so the log must hold at least three calls from this one on.
    ASSERT_GE(calls.end() - at, 3);
    EXPECT_EQ(at->namespaceUri, ns);
    EXPECT_EQ(at->name, c.internalName);
    // An external name is given where the class name differs from the XML name. The element class
    // is itself called NotaFiscal, so its external name is empty further down.
    EXPECT_EQ(at->externalName, "NotaFiscal");
    EXPECT_EQ(at[1].operation, RegistryOperation::RegisterExternalPropName);
    EXPECT_EQ(at[1].name, "Produtos");
    // The item name of an array property is registered through the external property name, in this
    // bracketed form.
    EXPECT_EQ(at[1].externalName, "[ArrayItemName=\"Produto\"]");
    EXPECT_EQ(at[2].operation, RegistryOperation::RegisterXSClass);
    EXPECT_EQ(at[2].type, c.elementClass);
    EXPECT_EQ(at[2].name, "NotaFiscal");
    EXPECT_EQ(at[2].externalName, "");
    EXPECT_EQ(at[2].namespaceUri, ns);
    // Both classes answer to this XML name in this namespace. The lookup must give the type class,
    // the one registered first.
    EXPECT_EQ(TRemotableTypeRegistry::instance().findByXmlName(ns, "NotaFiscal")->type,
              c.typeClass);
  }
}

TEST_F(ContractDetails, ClassNamesDifferBetweenModulesWhereTwoTypesShareAnXmlName) {
  // Empresa of ...Embarcador.Pessoas and of Dominio.ObjetosDeValor in WSMDFe, where the names of
  // the type classes and element classes are swapped round compared to WSCargas.
  struct Case {
    const ClassInfo* cls;
    const char* internalName;
    const char* externalName;
    const char* ns;
  };
  const Case cases[] = {
      {&WSCargas::rtti::Empresa3, "Empresa3", "Empresa",
       "Dominio.ObjetosDeValor.Embarcador.Pessoas"},
      {&WSCargas::rtti::Empresa, "Empresa", "", "Dominio.ObjetosDeValor.Embarcador.Pessoas"},
      {&WSCargas::rtti::Empresa4, "Empresa4", "Empresa", "Dominio.ObjetosDeValor"},
      {&WSCargas::rtti::Empresa2, "Empresa2", "Empresa", "Dominio.ObjetosDeValor"},
      {&WSMDFe::rtti::Empresa4, "Empresa4", "Empresa", "Dominio.ObjetosDeValor.Embarcador.Pessoas"},
      {&WSMDFe::rtti::Empresa2, "Empresa2", "Empresa", "Dominio.ObjetosDeValor.Embarcador.Pessoas"},
      {&WSMDFe::rtti::Empresa3, "Empresa3", "Empresa", "Dominio.ObjetosDeValor"},
      {&WSMDFe::rtti::Empresa, "Empresa", "", "Dominio.ObjetosDeValor"},
      {&WSCTe::rtti::CTeComplementar4, "CTeComplementar4", "CTeComplementar",
       "Dominio.ObjetosDeValor.Embarcador.CTe"},
      {&WSCTe::rtti::CTeComplementar2, "CTeComplementar2", "CTeComplementar",
       "Dominio.ObjetosDeValor.Embarcador.CTe"},
      {&WSCTe::rtti::CTeComplementar3, "CTeComplementar3", "CTeComplementar",
       "Dominio.ObjetosDeValor.WebService.CTe"},
      {&WSCTe::rtti::CTeComplementar, "CTeComplementar", "",
       "Dominio.ObjetosDeValor.WebService.CTe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.internalName);
    const RemotableEntry& e = type(*c.cls);
    EXPECT_EQ(e.internalName, c.internalName);
    // Follows from the names: Empresa3 needs the external name Empresa, while a class called plain
    // Empresa has an empty one.
    EXPECT_EQ(e.externalName, c.externalName);
    EXPECT_EQ(e.namespaceUri, std::string(kWcf) + c.ns);
  }
  // The number in a name does not tell which class is the type class: it is Empresa4 with element
  // class Empresa2 in one module, Empresa3 with Empresa in the other. Follow elementClass instead.
  EXPECT_EQ(WSMDFe::rtti::Empresa4.elementClass, &WSMDFe::rtti::Empresa2);
  EXPECT_EQ(WSCargas::rtti::Empresa3.elementClass, &WSCargas::rtti::Empresa);
}

}  // namespace

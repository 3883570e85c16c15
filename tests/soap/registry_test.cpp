// The two registries and their call log, on a small contract of the test's own.
#include "soap/AttributeText.h"
#include "soap/ContractModules.h"
#include "soap/PropertyFlags.h"
#include "soap/RegistrationLog.h"
#include "soap/TInvokableClassRegistry.h"
#include "soap/TRemotableTypeRegistry.h"

#include <gtest/gtest.h>

namespace {

using namespace soap;

// The registry tests refer to these properties by name. "Netos" is left out on purpose of this
// table and serves below as the unknown property.
constexpr PropInfo kItemProps[] = {
    {"Codigo", &rtti::String, PropFlag::Optional, nullptr, 0},
    {"Filhos", &rtti::String, PropFlag::Optional, nullptr, 0},
};
// The type class and its element class point at each other, so one of them has to be declared
// before it is defined. constinit makes both constant-initialized, so neither depends on the order
// in which objects are set up at start.
extern const ClassInfo ItemElement;
constinit const ClassInfo ItemInfo{{TypeKind::Class, "Item2"}, nullptr, kItemProps, &ItemElement};
// The element class adds no properties; its parent link leads to the type class that has them.
constinit const ClassInfo ItemElement{{TypeKind::Class, "Item"}, &ItemInfo, {}, nullptr};
constinit const ArrayInfo ArrayOfItem{{TypeKind::Array, "ArrayOfItem"}, &ItemInfo};

constexpr ParamInfo kBuscarParams[] = {{"codigo", &rtti::String, ParamKind::Value},
                                       {"itens", &ArrayOfItem, ParamKind::Value}};
// Buscar has two parameters and a result, Gravar has neither. Any other method name is unknown to
// the interface, which the rejection test relies on.
constexpr MethodInfo kMethods[] = {{"Buscar", kBuscarParams, &ItemInfo}, {"Gravar", {}, nullptr}};
constinit const InterfaceInfo IServico{
    {TypeKind::Interface, "IServico"},
    Guid{0x12345678u, 0x9ABCu, 0xDEF0u, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    kMethods};
// Another interface with the same GUID.
constinit const InterfaceInfo IServicoCopia{
    {TypeKind::Interface, "IServicoCopia"},
    Guid{0x12345678u, 0x9ABCu, 0xDEF0u, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    kMethods};

// Both registries and the log are single instances for the process, and the tests compare exact
// call counts. Each test therefore starts from an empty state and leaves one behind.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { resetRegistries(); }
  void TearDown() override { resetRegistries(); }

  TInvokableClassRegistry& inv = TInvokableClassRegistry::instance();
  TRemotableTypeRegistry& types = TRemotableTypeRegistry::instance();
  // A reference to the live log: calls made later in the test appear in it without fetching it
  // again.
  const std::deque<RegistryCall>& calls = RegistrationLog::instance().calls();
};

TEST_F(RegistryTest, RecordsInterfaceCallsWithTheirArgumentsAndKeepsTheDetails) {
  inv.RegisterInterface(IServico, "urn:servico", "utf-8", "", "");
  inv.RegisterDefaultSOAPAction(IServico, "urn:servico#%operationName%");
  inv.RegisterInvokeOptions(IServico, TIntfInvokeOption::ioDocument);
  // The ReturnName attribute makes BuscarResult a known name for this method. The last
  // RegisterParamInfo call below depends on it and would throw if it came first.
  inv.RegisterMethodInfo(IServico, "Buscar", "", "[ReturnName=\"BuscarResult\"]", 5);
  // One attribute text carries two values. The registry splits it, and the checks below find them
  // in namespaceUri and arrayItemName.
  inv.RegisterParamInfo(IServico, "Buscar", "itens", "",
                        "[Namespace=\"urn:tipos\", ArrayItemName=\"Item\"]", 4);
  inv.RegisterParamInfo(IServico, "Buscar", "BuscarResult", "", "[Namespace=\"urn:tipos\"]", 4);

  // ASSERT and not EXPECT, because the lines below index into the log and must not run if it is
  // shorter.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].operation, RegistryOperation::RegisterInterface);
  EXPECT_EQ(calls[0].type, &IServico);
  EXPECT_EQ(calls[0].namespaceUri, "urn:servico");
  EXPECT_EQ(calls[0].text, "utf-8");
  // The text is kept as given; the operation name placeholder is not filled in at registration.
  EXPECT_EQ(calls[1].text, "urn:servico#%operationName%");
  EXPECT_EQ(calls[2].option, TIntfInvokeOption::ioDocument);
  EXPECT_EQ(calls[3].method, "Buscar");
  EXPECT_EQ(calls[3].text, "[ReturnName=\"BuscarResult\"]");
  EXPECT_EQ(calls[3].flags, 5u);
  EXPECT_EQ(calls[4].name, "itens");
  EXPECT_EQ(calls[5].name, "BuscarResult");

  // Looking up by GUID and by interface info has to lead to the same entry, not to two equal ones.
  const InterfaceEntry* e = inv.findByGuid(IServico.guid);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e, inv.find(IServico));
  EXPECT_TRUE(e->hasOption(TIntfInvokeOption::ioDocument));
  EXPECT_FALSE(e->hasOption(TIntfInvokeOption::ioLiteral));
  const MethodDetails* m = e->findMethod("Buscar");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->returnName, "BuscarResult");
  // The details for itens and for the return element share one list, in the order of their
  // registration.
  ASSERT_EQ(m->params.size(), 2u);
  EXPECT_EQ(m->params[0].namespaceUri, "urn:tipos");
  EXPECT_EQ(m->params[0].arrayItemName, "Item");
  EXPECT_EQ(m->findParam("BuscarResult")->flags, 4u);
}

TEST_F(RegistryTest, RejectsCallsThatDoNotFitTheInterface) {
  // Nothing about an interface before it is registered.
  EXPECT_THROW(inv.RegisterDefaultSOAPAction(IServico, ""), std::invalid_argument);
  inv.RegisterInterface(IServico, "urn:servico");
  // Registering the same interface again is an error even with equal arguments; the first entry is
  // not replaced.
  EXPECT_THROW(inv.RegisterInterface(IServico, "urn:servico"), std::invalid_argument);
  EXPECT_THROW(inv.RegisterInterface(IServicoCopia, "urn:copia"),
               std::invalid_argument);  // its GUID is taken
  EXPECT_THROW(inv.RegisterMethodInfo(IServico, "Apagar", "", "", 0), std::invalid_argument);
  // Well-formed attribute text is not enough: an attribute name that method info does not know is
  // refused as well.
  EXPECT_THROW(inv.RegisterMethodInfo(IServico, "Buscar", "", "[Nome=\"x\"]", 0),
               std::invalid_argument);
  // The name is neither a parameter of Buscar nor its return element.
  EXPECT_THROW(inv.RegisterParamInfo(IServico, "Buscar", "outro", "", "", 0),
               std::invalid_argument);
  // The return element is known only once the method details have named it.
  EXPECT_THROW(inv.RegisterParamInfo(IServico, "Buscar", "BuscarResult", "", "", 4),
               std::invalid_argument);
  inv.RegisterMethodInfo(IServico, "Buscar", "", "[ReturnName=\"BuscarResult\"]", 5);
  EXPECT_NO_THROW(inv.RegisterParamInfo(IServico, "Buscar", "BuscarResult", "", "", 4));
  // Parameter details can be given once only, for the return element too.
  EXPECT_THROW(inv.RegisterParamInfo(IServico, "Buscar", "BuscarResult", "", "", 4),
               std::invalid_argument);
  // Only the successful calls are in the log.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RegistryTest, TypeRegistrationsAreReadBackByTypeAndByXmlName) {
  // The array is registered before the class of its elements, so the registry has to accept a type
  // whose element type it does not know yet.
  types.RegisterXSInfo(ArrayOfItem, "urn:tipos", "ArrayOfItem");
  // The third argument is the name in code and the fourth the name in XML. They differ here, and
  // xmlName() below answers with the XML one, "Item".
  types.RegisterXSClass(ItemInfo, "urn:tipos", "Item2", "Item");
  types.RegisterExternalPropName(ItemInfo, "Filhos", "[ArrayItemName=\"Filho\"]");
  types.RegisterXSClass(ItemElement, "urn:tipos", "Item");

  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].name, "Item2");
  EXPECT_EQ(calls[1].externalName, "Item");
  // The call above left out the scalar and multiRef arguments, so these two checks pin their
  // defaults.
  EXPECT_FALSE(calls[1].scalar);
  EXPECT_EQ(calls[1].multiRef, MultiRefOption::Default);
  EXPECT_EQ(calls[2].name, "Filhos");
  EXPECT_EQ(calls[2].externalName, "[ArrayItemName=\"Filho\"]");

  const RemotableEntry* item = types.find(ItemInfo);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->xmlName(), "Item");
  EXPECT_EQ(item->arrayItemName("Filhos"), "Filho");
  // A property without a registered external name gives an empty text, not an error.
  EXPECT_EQ(item->arrayItemName("Codigo"), "");
  EXPECT_EQ(types.find(ItemElement)->xmlName(), "Item");
  // Type class and element class share the XML name; the first registered answers.
  EXPECT_EQ(types.findByXmlName("urn:tipos", "Item"), item);
  // The namespace is part of the key: the same name under another one finds nothing.
  EXPECT_EQ(types.findByXmlName("urn:outro", "Item"), nullptr);
}

TEST_F(RegistryTest, RejectsTypeRegistrationsThatDoNotFit) {
  // RegisterXSInfo refuses a class; classes go through RegisterXSClass.
  EXPECT_THROW(types.RegisterXSInfo(ItemInfo, "urn:tipos", "Item2"), std::invalid_argument);
  EXPECT_THROW(types.RegisterExternalPropName(ItemInfo, "Filhos", "[ArrayItemName=\"Filho\"]"),
               std::invalid_argument);  // class not registered yet
  types.RegisterXSClass(ItemInfo, "urn:tipos", "Item2", "Item");
  EXPECT_THROW(types.RegisterXSClass(ItemInfo, "urn:tipos", "Item2"), std::invalid_argument);
  // The property has to exist in the class's own type information.
  EXPECT_THROW(types.RegisterExternalPropName(ItemInfo, "Netos", "[ArrayItemName=\"Neto\"]"),
               std::invalid_argument);
  // The text parses, but it has no ArrayItemName, which is what this registration is for.
  EXPECT_THROW(types.RegisterExternalPropName(ItemInfo, "Filhos", "[Namespace=\"urn:x\"]"),
               std::invalid_argument);
  // Here the text itself is malformed: the brackets and quotes are missing.
  EXPECT_THROW(types.RegisterExternalPropName(ItemInfo, "Filhos", "ArrayItemName=Filho"),
               std::invalid_argument);
  // Only the RegisterXSClass call succeeded, so the refused ones left no trace in the log.
  EXPECT_EQ(calls.size(), 1u);
}

TEST(AttributeText, ParsesTheRegistrationAttributes) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // Empty text is valid and means no attributes, and a present attribute may have an empty value.
  // The order of the attributes is kept.
  const Case cases[] = {
      {"", {}},
      {"[ReturnName=\"InsereSMPResult\"]", {{"ReturnName", "InsereSMPResult"}}},
      {"[Namespace=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\", ArrayItemName=\"int\"]",
       {{"Namespace", "http://schemas.microsoft.com/2003/10/Serialization/Arrays"},
        {"ArrayItemName", "int"}}},
      {"[ArrayItemName=\"\"]", {{"ArrayItemName", ""}}},
  };
  for (const Case& c : cases) {
    std::vector<Attribute> parsed = parseAttributeText(c.text);
    // Stops before the loop when the counts differ, since the loop indexes expected by the parsed
    // size.
    ASSERT_EQ(parsed.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].name, c.expected[i].first) << c.text;
      EXPECT_EQ(parsed[i].value, c.expected[i].second) << c.text;
    }
  }
  // In turn: nothing after the bracket, brackets without an attribute, no brackets, a value
  // without quotes, no closing bracket, no comma between attributes, and a comma with nothing
  // after it. Unlike empty text, "[]" is an error.
  for (const char* bad : {"[", "[]", "Namespace=\"x\"", "[Namespace=x]", "[Namespace=\"x\"",
                          "[Namespace=\"x\" Other=\"y\"]", "[Namespace=\"x\",]"}) {
    EXPECT_THROW(parseAttributeText(bad), std::invalid_argument) << bad;
  }
}

}  // namespace

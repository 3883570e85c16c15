// The start-up registration of the thirteen contract modules: how many calls of each kind, in
// which order, and that each module registers exactly what its operations reach.
#include "soap/ContractModules.h"
#include "soap/RegistrationLog.h"
#include "soap/TInvokableClassRegistry.h"
#include "soap/TRemotableTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace soap;

// Throws on an unknown name, so a misspelt module in one of the tables below fails its test and
// does not pass as a module without calls.
const ContractModule& moduleNamed(std::string_view name) {
  for (const ContractModule& m : contractModules()) {
    if (m.name == name) return m;
  }
  throw std::runtime_error("no module " + std::string(name));
}

// Registers one module on empty registries and returns its calls (the registries keep them).
const std::deque<RegistryCall>& registerOnly(std::string_view module) {
  resetRegistries();
  moduleNamed(module).registerContracts();
  // This is the live log, not a copy. The next resetRegistries() empties it, so a caller must be
  // done with one module's calls before it registers another.
  return RegistrationLog::instance().calls();
}

// The expected number of calls of each kind for one module. The rows of kModuleCalls stand in load
// order, because ListsTheModulesInLoadOrder compares their names with contractModules(); they
// cannot be sorted freely.
struct ModuleCalls {
  const char* module;
  int interfaces, soapActions, invokeOptions, methodInfos, paramInfos, xsClasses, xsInfos,
      externalPropNames;
};

// Calls per module, as the contract modules make them.
const ModuleCalls kModuleCalls[] = {
    {"U_AverbacaoSeguroATM", 1, 1, 0, 0, 0, 0, 0, 0},
    {"WSIntegracaoRavex", 3, 3, 1, 0, 0, 35, 16, 6},
    {"WSIntegracaoSafeTrace", 1, 1, 1, 0, 0, 0, 0, 0},
    {"U_RoterizacaoVisilogWS", 1, 1, 1, 0, 0, 0, 0, 0},
    {"WS_CEP", 1, 1, 0, 0, 0, 1, 1, 0},
    {"ApisulLog", 1, 1, 1, 12, 23, 88, 19, 29},
    {"WS_PamCard", 1, 1, 1, 1, 2, 2, 1, 1},
    {"InvoiceCareServices1", 1, 1, 1, 0, 0, 0, 2, 0},
    {"WSCargas", 1, 1, 1, 101, 187, 468, 180, 117},
    {"WSNFe", 1, 1, 1, 34, 82, 174, 80, 32},
    {"WSCTe", 1, 1, 1, 42, 110, 238, 111, 53},
    {"WSMDFe", 1, 1, 1, 11, 28, 94, 49, 21},
    {"WS_MDE", 1, 1, 0, 0, 0, 1, 1, 0},
};

// Runs each TEST_P below once for each row of kModuleCalls. The tests fill the registries through
// registerOnly(), and TearDown empties them again.
class ModuleRegistration : public ::testing::TestWithParam<ModuleCalls> {
protected:
  void TearDown() override { resetRegistries(); }
};

TEST_P(ModuleRegistration, MakesEachKindOfCallAsOftenAsListed) {
  const ModuleCalls& expected = GetParam();
  // operator[] gives 0 for a kind of call that did not occur, so the zeros in the table need no
  // special case.
  std::map<RegistryOperation, int> counts;
  for (const RegistryCall& c : registerOnly(expected.module)) ++counts[c.operation];
  EXPECT_EQ(counts[RegistryOperation::RegisterInterface], expected.interfaces);
  EXPECT_EQ(counts[RegistryOperation::RegisterDefaultSOAPAction], expected.soapActions);
  EXPECT_EQ(counts[RegistryOperation::RegisterInvokeOptions], expected.invokeOptions);
  EXPECT_EQ(counts[RegistryOperation::RegisterMethodInfo], expected.methodInfos);
  EXPECT_EQ(counts[RegistryOperation::RegisterParamInfo], expected.paramInfos);
  EXPECT_EQ(counts[RegistryOperation::RegisterXSClass], expected.xsClasses);
  EXPECT_EQ(counts[RegistryOperation::RegisterXSInfo], expected.xsInfos);
  EXPECT_EQ(counts[RegistryOperation::RegisterExternalPropName], expected.externalPropNames);
}

// Gives the position in declaration order, which the order test compares. An unknown name gives
// the largest size_t, which cannot be a real index.
std::size_t methodIndex(const InterfaceInfo& intf, std::string_view name) {
  for (std::size_t i = 0; i < intf.methods.size(); ++i) {
    if (intf.methods[i].name == name) return i;
  }
  return std::size_t(-1);
}

std::size_t paramIndex(const MethodInfo& method, std::string_view name) {
  for (std::size_t i = 0; i < method.params.size(); ++i) {
    if (method.params[i].name == name) return i;
  }
  return method.params.size();  // the return element goes after every parameter
}

// Searches the class's own properties and not those of its parent. The caller tests for size_t(-1)
// before it uses the index.
std::size_t propertyIndex(const ClassInfo& cls, std::string_view name) {
  for (std::size_t i = 0; i < cls.properties.size(); ++i) {
    if (cls.properties[i].name == name) return i;
  }
  return std::size_t(-1);
}

// Marks the boundary between the second and third phase of the order test: operation details end
// at the first call for which this is true.
bool isTypeCall(const RegistryCall& c) {
  return c.operation == RegistryOperation::RegisterXSClass ||
         c.operation == RegistryOperation::RegisterXSInfo ||
         c.operation == RegistryOperation::RegisterExternalPropName;
}

// Reads the log once from front to back with the single index i. Each phase starts where the one
// before stopped, so a call in the wrong phase is met by an assertion there.
TEST_P(ModuleRegistration, RegistersInterfacesThenOperationDetailsThenTypes) {
  const std::deque<RegistryCall>& calls = registerOnly(GetParam().module);
  std::size_t i = 0;
  // 1. Each interface: RegisterInterface, RegisterDefaultSOAPAction, RegisterInvokeOptions
  //    for a document-style one.
  std::vector<const InterfaceInfo*> interfaces;
  while (i < calls.size() && calls[i].operation == RegistryOperation::RegisterInterface) {
    // The log stores a pointer to the common TypeInfo base; the cast is valid because
    // RegisterInterface calls carry an interface.
    const auto* intf = static_cast<const InterfaceInfo*>(calls[i].type);
    interfaces.push_back(intf);
    ++i;
    ASSERT_LT(i, calls.size());
    EXPECT_EQ(calls[i].operation, RegistryOperation::RegisterDefaultSOAPAction);
    EXPECT_EQ(calls[i].type, intf);
    ++i;
    // Optional at this point, as not each interface is document-style. How many such calls a
    // module makes is checked by the counting test.
    if (i < calls.size() && calls[i].operation == RegistryOperation::RegisterInvokeOptions) {
      EXPECT_EQ(calls[i].type, intf);
      ++i;
    }
  }
  ASSERT_FALSE(interfaces.empty());

  // 2. Operation details, operation by operation in declaration order: the method details
  //    first, then the parameters in declaration order, the return element last.
  std::pair<std::size_t, std::size_t> last{0, 0};
  // Needed because {0, 0} is itself a legal position: the first operation would not be greater
  // than the initial value of last.
  bool first = true;
  // The lowest parameter index still allowed, one past the parameter seen last. Gaps are fine,
  // since some parameters have no details.
  std::size_t lastParam = 0;
  std::string returnName;
  for (; i < calls.size() && !isTypeCall(calls[i]); ++i) {
    const RegistryCall& c = calls[i];
    ASSERT_TRUE(c.operation == RegistryOperation::RegisterMethodInfo ||
                c.operation == RegistryOperation::RegisterParamInfo)
        << operationName(c.operation) << " at " << i;
    const auto* intf = static_cast<const InterfaceInfo*>(c.type);
    std::size_t intfIndex =
        std::find(interfaces.begin(), interfaces.end(), intf) - interfaces.begin();
    // std::find gives end() for an unknown interface, which makes the index equal to the size and
    // is caught here.
    ASSERT_LT(intfIndex, interfaces.size());
    std::pair<std::size_t, std::size_t> here{intfIndex, methodIndex(*intf, c.method)};
    if (c.operation == RegistryOperation::RegisterMethodInfo) {
      // The comparison is strict, so details registered twice for one operation fail as well.
      EXPECT_TRUE(first || here > last) << c.method << " out of declaration order";
      last = here;
      first = false;
      lastParam = 0;
      // registerOnly() has already finished, so the registry holds the complete entry although the
      // loop is still at this call.
      returnName = std::string(
          TInvokableClassRegistry::instance().find(*intf)->findMethod(c.method)->returnName);
      continue;
    }
    EXPECT_EQ(here, last) << c.name << " registered apart from its operation's details";
    // With three parameters of which the first and third have details, p runs 0, 2, 3: the return
    // element takes the index after the last parameter. lastParam goes 0, 1, 3 before the checks,
    // so they pass.
    std::size_t p = c.name == returnName ? intf->methods[here.second].params.size()
                                         : paramIndex(intf->methods[here.second], c.name);
    EXPECT_GE(p, lastParam) << c.method << "." << c.name << " out of declaration order";
    lastParam = p + 1;
  }

  // 3. Types: each class's external property names right after it, in declaration order; a type
  //    class before its element class.
  const ClassInfo* currentClass = nullptr;
  std::size_t lastProperty = 0;
  std::map<const TypeInfo*, std::size_t> position;
  for (; i < calls.size(); ++i) {
    const RegistryCall& c = calls[i];
    ASSERT_TRUE(isTypeCall(c)) << operationName(c.operation) << " among the type registrations";
    // Later calls for the same type overwrite the index, so a class with external names ends up
    // with the position of the last of them.
    position[c.type] = i;
    if (c.operation == RegistryOperation::RegisterXSClass) {
      currentClass = static_cast<const ClassInfo*>(c.type);
      lastProperty = 0;
    } else if (c.operation == RegistryOperation::RegisterExternalPropName) {
      ASSERT_EQ(c.type, currentClass) << c.name << " is not right after its class";
      std::size_t p = propertyIndex(*currentClass, c.name);
      ASSERT_NE(p, std::size_t(-1)) << c.name;
      EXPECT_GE(p, lastProperty) << currentClass->name << "." << c.name;
      lastProperty = p + 1;
    } else {
      currentClass = nullptr;
    }
  }
  for (const auto& [type, pos] : position) {
    if (type->kind != TypeKind::Class) continue;
    const auto* cls = static_cast<const ClassInfo*>(type);
    // A class without an element class has nothing to compare. The count is asserted first because
    // operator[] would add a missing key with position 0.
    if (cls->elementClass) {
      ASSERT_TRUE(position.count(cls->elementClass)) << cls->name;
      EXPECT_LT(pos, position[cls->elementClass]) << cls->name;
    }
  }
}

// Everything the module's operations reach: parameter and result types, property types, array
// items, base classes and the element class of every type class reached.
std::set<const TypeInfo*> closureOf(const std::deque<InterfaceEntry>& interfaces) {
  std::set<const TypeInfo*> reached;
  std::vector<const TypeInfo*> pending;
  for (const InterfaceEntry& e : interfaces) {
    for (const MethodInfo& m : e.info->methods) {
      for (const ParamInfo& p : m.params) pending.push_back(p.type);
      if (m.result) pending.push_back(m.result);
    }
  }
  while (!pending.empty()) {
    const TypeInfo* t = pending.back();
    pending.pop_back();
    // Drops three cases at once: null, from a class without parent or element class; value types,
    // which are not expected to be registered; and types already reached.
    if (!t || isValueType(*t) || !reached.insert(t).second) continue;
    if (t->kind == TypeKind::Array) {
      pending.push_back(static_cast<const ArrayInfo*>(t)->elementType);
    } else if (t->kind == TypeKind::Class) {
      const auto* cls = static_cast<const ClassInfo*>(t);
      pending.push_back(cls->parent);
      pending.push_back(cls->elementClass);
      for (const PropInfo& p : cls->properties) pending.push_back(p.type);
    }
  }
  return reached;
}

TEST_P(ModuleRegistration, RegistersExactlyTheTypesItsOperationsReach) {
  std::set<const TypeInfo*> registered;
  for (const RegistryCall& c : registerOnly(GetParam().module)) {
    // RegisterExternalPropName is left out: it adds names to a class and registers no type.
    if (c.operation == RegistryOperation::RegisterXSClass ||
        c.operation == RegistryOperation::RegisterXSInfo) {
      registered.insert(c.type);
    }
  }
  // Relies on registerOnly() having run just before, so the registry holds the interfaces of this
  // module alone.
  std::set<const TypeInfo*> reached = closureOf(TInvokableClassRegistry::instance().interfaces());
  // Names are collected in both directions before anything is compared, so one failure lists all
  // the types concerned.
  std::ostringstream unreachable, missing;
  for (const TypeInfo* t : registered) {
    if (!reached.count(t)) unreachable << ' ' << t->name;
  }
  for (const TypeInfo* t : reached) {
    if (!registered.count(t)) missing << ' ' << t->name;
  }
  EXPECT_EQ(unreachable.str(), "") << "registered but not reached";
  EXPECT_EQ(missing.str(), "") << "reached but not registered";
}

// The module name becomes part of the test name. GoogleTest accepts letters, digits and
// underscores there, so a new module name must keep to these.
INSTANTIATE_TEST_SUITE_P(AllModules, ModuleRegistration, ::testing::ValuesIn(kModuleCalls),
                         [](const auto& info) { return std::string(info.param.module); });

TEST(ContractModules, ListsTheModulesInLoadOrder) {
  std::vector<std::string_view> names;
  for (const ContractModule& m : contractModules()) names.push_back(m.name);
  std::vector<std::string_view> expected;
  for (const ModuleCalls& m : kModuleCalls) expected.push_back(m.module);
  EXPECT_EQ(names, expected);
}

TEST(ContractModules, RegisterAllContractsRegistersEveryModuleOnce) {
  resetRegistries();
  registerAllContracts();
  // Taken once and used to the end: it refers to the live log, so the size read after each later
  // step is the current one.
  const std::deque<RegistryCall>& calls = RegistrationLog::instance().calls();
  // The sum of all numbers in kModuleCalls, so it changes with any row there. WSCargas alone gives
  // 3 + 101 + 187 + 468 + 180 + 117 = 1056.
  EXPECT_EQ(calls.size(), 2493u);
  // Twelve modules register one interface and WSIntegracaoRavex three, which makes 15.
  EXPECT_EQ(TInvokableClassRegistry::instance().interfaces().size(), 15u);
  registerAllContracts();
  EXPECT_EQ(calls.size(), 2493u) << "a second call registers nothing";
  resetRegistries();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(TRemotableTypeRegistry::instance().entries().empty());
  // The reset must also clear whatever makes a repeated call do nothing, or this would leave the
  // log empty.
  registerAllContracts();
  EXPECT_EQ(calls.size(), 2493u) << "registers again after a reset";
  resetRegistries();
}

// What one interface must look like once registered. The GUID serves as the lookup key; the other
// fields are compared with the entry found.
struct InterfaceRow {
  const char* name;
  const char* module;
  const char* guid;
  const char* namespaceUri;
  const char* encoding;
  // Stored as registered, with %operationName% still in it as a placeholder.
  const char* action;
  bool document;
  std::size_t operations;
};

// Shared by several of the interfaces below, so the namespace cannot identify one of them.
constexpr const char* kDotNet = "http://tempuri.org/";
constexpr const char* kRavex = "http://webservice.ravex.example/sivirafull/Service.asmx";

// For modules that register operation details, the last column equals methodInfos in kModuleCalls,
// such as 101 for ICargas. The remaining modules have 0 there whatever their number of operations.
const InterfaceRow kInterfaces[] = {
    {"ATMWebSvrPortType", "U_AverbacaoSeguroATM", "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}",
     "urn:ATMWebSvr", "ISO-8859-1", "urn:ATMWebSvr#%operationName%", false, 7},
    {"SiviraFullWebServiceSoap", "WSIntegracaoRavex", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}",
     kRavex, "utf-8", "http://webservice.ravex.example/sivirafull/Service.asmx/%operationName%",
     true, 27},
    {"SiviraFullWebServiceHttpGet", "WSIntegracaoRavex", "{B967EE7D-5068-8102-A688-E873E4CF59D9}",
     kRavex, "utf-8", "", false, 11},
    {"SiviraFullWebServiceHttpPost", "WSIntegracaoRavex", "{6C49A10C-1583-6431-6EDC-3E776CC236E0}",
     kRavex, "utf-8", "", false, 11},
    {"LeitorCarnesWS", "WSIntegracaoSafeTrace", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}",
     "http://leitorcarnes.safetrace.example/", "UTF-8", "", true, 1},
    {"VisiLog_Rotas_PRO_WSSoap", "U_RoterizacaoVisilogWS", "{9077118E-58D1-808B-0617-66BCB229FBDB}",
     kDotNet, "utf-8", "http://tempuri.org/%operationName%", true, 3},
    {"ISDMCep", "WS_CEP", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", "urn:U_SDM-ISDMCep", "utf-8",
     "urn:U_SDM-ISDMCep#%operationName%", false, 9},
    {"ISMP", "ApisulLog", "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", kDotNet, "utf-8",
     "http://tempuri.org/ISMP/%operationName%", true, 12},
    {"WSTransacional", "WS_PamCard", "{A6A849BF-5D18-B19D-674A-39B261FB9539}",
     "http://webservice.pamcard.example", "", "", true, 1},
    {"InvoiceCareServicesSoap", "InvoiceCareServices1", "{FD8528D2-28B5-6B58-DB7B-2B480F856475}",
     kDotNet, "utf-8", "http://tempuri.org/%operationName%", true, 2},
    {"ICargas", "WSCargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", kDotNet, "utf-8",
     "http://tempuri.org/ICargas/%operationName%", true, 101},
    {"INFe", "WSNFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", kDotNet, "utf-8",
     "http://tempuri.org/INFe/%operationName%", true, 34},
    {"ICTe", "WSCTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", kDotNet, "utf-8",
     "http://tempuri.org/ICTe/%operationName%", true, 42},
    {"IMDFe", "WSMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", kDotNet, "utf-8",
     "http://tempuri.org/IMDFe/%operationName%", true, 11},
    {"ISDM", "WS_MDE", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", "urn:U_SDM-ISDM", "utf-8",
     "urn:U_SDM-ISDM#%operationName%", false, 9},
};

TEST(ContractModules, RegistersTheFifteenInterfacesWithTheirNamespaceEncodingActionAndStyle) {
  for (const InterfaceRow& row : kInterfaces) {
    SCOPED_TRACE(row.name);
    // Registers afresh for each row, so WSIntegracaoRavex is registered three times, once for each
    // of its interfaces.
    registerOnly(row.module);
    auto guid = Guid::parse(row.guid);
    ASSERT_TRUE(guid);
    const InterfaceEntry* e = TInvokableClassRegistry::instance().findByGuid(*guid);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->info->name, row.name);
    // Checks the text form too: toString() must give back the braces and capitals of the table.
    EXPECT_EQ(e->info->guid.toString(), row.guid);
    EXPECT_EQ(e->namespaceUri, row.namespaceUri);
    EXPECT_EQ(e->wsdlEncoding, row.encoding);
    EXPECT_EQ(e->defaultSOAPAction, row.action);
    EXPECT_EQ(e->hasOption(TIntfInvokeOption::ioDocument), row.document);
    EXPECT_EQ(e->documentation, "");
    EXPECT_EQ(e->externalName, "");
    EXPECT_EQ(e->info->methods.size(), row.operations);
  }
  resetRegistries();
}

// True when the parent names this class as its element class. Having a parent is not enough, as an
// ordinary derived class has one too.
bool isElementClass(const ClassInfo& cls) { return cls.parent && cls.parent->elementClass == &cls; }

TEST(ContractModules, PropertyFlagWordsAreThoseOfTheListings) {
  std::map<std::uint32_t, int> byFlags;
  for (const ContractModule& m : contractModules()) {
    for (const RegistryCall& c : registerOnly(m.name)) {
      // A class may have further calls for its external property names. Counting at
      // RegisterXSClass takes its properties once per module.
      if (c.operation != RegistryOperation::RegisterXSClass) continue;
      for (const PropInfo& p : static_cast<const ClassInfo*>(c.type)->properties)
        ++byFlags[p.flags];
    }
  }
  // The counts add up to 5234 properties. One changed flag word lowers one count and raises
  // another, so the sum stays the same while the maps differ.
  std::map<std::uint32_t, int> expected{{0, 138}, {1, 1844}, {4, 82}, {5, 3164},
                                        {9, 3},   {15, 1},   {128, 2}};
  EXPECT_EQ(byFlags, expected);
  resetRegistries();
}

// What a type is on the wire, for comparing the logistics platform's modules: its properties and
// flags with the XML identity of each property type, its array item or its enumeration values.
std::string describe(const TypeInfo& t, const TRemotableTypeRegistry& types) {
  // Uses namespace and XML name because class names carry different numbers from module to module.
  // An unregistered type gets a text of its own, so it shows up as a difference.
  auto identity = [&](const TypeInfo* p) -> std::string {
    if (isValueType(*p)) return std::string(p->name);
    const RemotableEntry* e = types.find(*p);
    return e ? std::string(e->namespaceUri) + " " + std::string(e->xmlName())
             : "unregistered " + std::string(p->name);
  };
  std::ostringstream out;
  if (t.kind == TypeKind::Class) {
    const auto& cls = static_cast<const ClassInfo&>(t);
    // An element class is described through its parent, whose own entry is compared separately.
    if (isElementClass(cls)) return "element of " + identity(cls.parent);
    for (const PropInfo* p : allProperties(cls)) {
      out << p->name << ':' << identity(p->type) << ':' << p->flags << ':'
          << types.find(cls)->arrayItemName(p->name) << ';';
    }
  } else if (t.kind == TypeKind::Array) {
    out << "array of " << identity(static_cast<const ArrayInfo&>(t).elementType);
  } else if (t.kind == TypeKind::Enumeration) {
    for (std::string_view v : static_cast<const EnumInfo&>(t).values) out << v << ',';
  }
  return out.str();
}

TEST(PlatformContracts, ShareOneSetOfContractsAcrossTheFourModules) {
  // XML identity (namespace, name, element or not) -> description, per module.
  std::map<std::string, std::map<std::string, std::string>> seen;
  int complexTypes = 0, arrays = 0, enumerations = 0, enumValues = 0, properties = 0;
  for (const char* module : {"WSCargas", "WSNFe", "WSCTe", "WSMDFe"}) {
    registerOnly(module);
    const TRemotableTypeRegistry& types = TRemotableTypeRegistry::instance();
    for (const RemotableEntry& e : types.entries()) {
      bool element =
          e.type->kind == TypeKind::Class && isElementClass(*static_cast<const ClassInfo*>(e.type));
      if (e.type->kind == TypeKind::Class && !element) {
        EXPECT_EQ(static_cast<const ClassInfo*>(e.type)->parent, nullptr) << e.internalName;
      }
      // A type class and its element class share namespace and XML name, so the suffix is needed
      // to keep their descriptions apart.
      std::string key = std::string(e.namespaceUri) + " " + std::string(e.xmlName()) +
                        (element ? " (element)" : "");
      std::string description = describe(*e.type, types);
      // Must be read before the description is stored below, or no identity would count as new.
      bool firstTime = seen[key].empty();
      for (const auto& [other, otherDescription] : seen[key]) {
        EXPECT_EQ(description, otherDescription)
            << key << " differs between " << module << " and " << other;
      }
      seen[key][module] = description;
      // The totals count an identity in the first module that has it; later modules are compared
      // but not added.
      if (!firstTime) continue;
      if (e.type->kind == TypeKind::Class && !element) {
        ++complexTypes;
        properties += int(static_cast<const ClassInfo*>(e.type)->properties.size());
      } else if (e.type->kind == TypeKind::Array) {
        ++arrays;
      } else if (e.type->kind == TypeKind::Enumeration) {
        ++enumerations;
        enumValues += int(static_cast<const EnumInfo*>(e.type)->values.size());
      }
    }
  }
  // 295 complex types, 109 arrays and 105 enumerations make 509; the other 295 are entries left
  // out of those counters, as the element classes are.
  EXPECT_EQ(seen.size(), 804u);
  EXPECT_EQ(complexTypes, 295);
  EXPECT_EQ(properties, 2539);
  EXPECT_EQ(arrays, 109);
  EXPECT_EQ(enumerations, 105);
  EXPECT_EQ(enumValues, 739);
  resetRegistries();
}

}  // namespace

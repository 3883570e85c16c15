// Every registration the contract modules make, compared line by line with the reviewed listing
// src/soap/contracts/registrations.txt: a change of any type, property, flag, namespace,
// interface, operation or parameter shows in review as a change of that file.

#include "soap/ContractModules.h"
#include "soap/TInvokableClassRegistry.h"
#include "soap/TRemotableTypeRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace soap;

// Quotes inside the text are not escaped, so the attribute text [ArrayItemName="Produto"] is
// listed as "[ArrayItemName="Produto"]". An empty text still shows, as a pair of quotes.
std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

const char* kindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::Value: return "value";
    case ParamKind::Const: return "const";
    case ParamKind::Var: return "var";
    case ParamKind::Out: return "out";
  }
  // Reached only by a value outside the four enumerators. With no default label in the switch, a
  // compiler can warn when an enumerator is added without a name here.
  return "?";
}

void listInterface(const std::string& module, const InterfaceEntry& e, std::ostream& out) {
  const InterfaceInfo& info = *e.info;
  const std::string itf = module + "." + std::string(info.name);
  out << "interface " << itf << " " << info.guid.toString()
      << " namespace=" << quoted(e.namespaceUri) << " encoding=" << quoted(e.wsdlEncoding)
      << " action=" << quoted(e.defaultSOAPAction)
      << " document=" << (e.hasOption(TIntfInvokeOption::ioDocument) ? 1 : 0) << "\n";
  // Walks the interface's own method table, not the registered details, so an operation without
  // any registration of its own is still listed, in declaration order and with its parameters.
  for (const MethodInfo& m : info.methods) {
    const std::string op = itf + "." + std::string(m.name);
    out << "operation " << op << " result=" << (m.result ? m.result->name : "-") << "\n";
    for (const ParamInfo& p : m.params)
      out << "parameter " << op << "." << p.name << " " << p.type->name << " " << kindName(p.kind)
          << "\n";
    // Null when nothing was registered for this operation. An entry may hold parameter details
    // without method info, so hasMethodInfo is tested apart from the parameter loop.
    if (const MethodDetails* d = e.findMethod(m.name)) {
      if (d->hasMethodInfo)
        out << "method-info " << op << " return=" << quoted(d->externalName)
            << " flags=" << d->flags << " attributes=" << quoted(d->attributes) << "\n";
      for (const ParamDetails& p : d->params)
        out << "param-info " << op << "." << p.name << " flags=" << p.flags
            << " attributes=" << quoted(p.attributes) << "\n";
    }
  }
}

void listType(const std::string& module, const RemotableEntry& e, std::ostream& out) {
  const std::string name = module + "." + std::string(e.type->name);
  const std::string where = " xml=" + quoted(e.xmlName()) + " namespace=" + quoted(e.namespaceUri);
  // The kind decides which derived info struct the static_casts below may go to. A cast that does
  // not match the kind would read fields the object does not have.
  switch (e.type->kind) {
    case TypeKind::Class: {
      const auto& cls = static_cast<const ClassInfo&>(*e.type);
      // A dash stands for a missing parent or element class, so the line keeps the same fields in
      // either case.
      out << "class " << name << where << " parent=" << (cls.parent ? cls.parent->name : "-")
          << " element=" << (cls.elementClass ? cls.elementClass->name : "-") << "\n";
      for (const PropInfo& p : cls.properties)
        out << "property " << name << "." << p.name << " " << p.type->name << " flags=" << p.flags
            << "\n";
      for (const ExternalPropName& x : e.externalPropNames)
        out << "external-name " << name << "." << x.property << " " << quoted(x.externalName)
            << "\n";
      break;
    }
    case TypeKind::Array:
      out << "array " << name << where
          << " of=" << static_cast<const ArrayInfo&>(*e.type).elementType->name << "\n";
      break;
    case TypeKind::Enumeration: {
      out << "enumeration " << name << where << " values=";
      // Empty before the first value and a comma afterwards, which gives values=A,B with no comma
      // at the end.
      const char* sep = "";
      for (std::string_view v : static_cast<const EnumInfo&>(*e.type).values) {
        out << sep << v;
        sep = ",";
      }
      out << "\n";
      break;
    }
    // Other kinds have no details to list beyond their XML name and namespace.
    default: out << "text " << name << where << "\n"; break;
  }
}

// What the registries hold after each module registered, module by module in load order.
std::string registrationListing() {
  // The registries are shared by the whole process. Without this reset, what an earlier test
  // registered would be listed under the first module, or make a registration here fail as a
  // duplicate.
  resetRegistries();
  std::ostringstream out;
  out << "# Every SOAP registration made at load, one per line (checked by soap_tests).\n";
  const auto& interfaces = TInvokableClassRegistry::instance().interfaces();
  const auto& types = TRemotableTypeRegistry::instance().entries();
  // Positions of the first entries not yet listed. They are not set back between modules: if the
  // first module adds 2 interfaces and the second adds 3, the second pass lists indexes 2 to 4
  // only. That is how an entry gets its module's name.
  size_t interfacesSeen = 0, typesSeen = 0;
  for (const ContractModule& module : contractModules()) {
    // Has to come before the two loops, which list whatever this call appended. The containers are
    // held by reference, so their sizes include the new entries.
    module.registerContracts();
    const std::string name(module.name);
    out << "module " << name << "\n";
    for (; interfacesSeen < interfaces.size(); ++interfacesSeen)
      listInterface(name, interfaces[interfacesSeen], out);
    for (; typesSeen < types.size(); ++typesSeen) listType(name, types[typesSeen], out);
  }
  // Leaves nothing behind for the next test.
  resetRegistries();
  return out.str();
}

// Used only to report a difference. A final newline adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(RegistrationListing, RegistriesHoldExactlyTheReviewedListing) {
  const std::string actual = registrationListing();
  const std::string canonicalPath = IC_SOURCE_DIR "/src/soap/contracts/registrations.txt";
  // Binary mode keeps the bytes as stored, so line endings take part in the comparison on
  // platforms that would otherwise translate them.
  std::ifstream in(canonicalPath, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << canonicalPath;
  const std::string canonical((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  // The verdict comes from the whole text; the line-by-line search below only finds the place to
  // report.
  if (actual == canonical) return;

  const std::string actualPath = "registrations.actual.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the failure message points to it.
  std::ofstream(actualPath, std::ios::binary) << actual;
  const auto want = lines(canonical), got = lines(actual);
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  ADD_FAILURE()
      << "the registrations differ from " << canonicalPath << " from line " << i + 1
      << ":\n  listed:     " << (i < want.size() ? want[i] : "(end)")
      << "\n  registered: " << (i < got.size() ? got[i] : "(end)")
      << "\nWhat the registries hold is in " << actualPath
      << " (in the test's working folder); review the difference and copy it over the listing.";
}

// Checks the generated text without reading the listing file, so a change of the line format fails
// here even if the listing was updated along with it. The newline in each sample pins the end of
// the line, so a longer name or value does not match.
TEST(RegistrationListing, ListsEveryKindOfRegistration) {
  const std::string listing = registrationListing();
  // A sample of each kind of line, from the contracts of the logistics platform.
  for (const char* line :
       {"module WSCargas\n", "property WSCargas.NotaFiscal4.Produtos ArrayOfProduto flags=5\n",
        "external-name WSCargas.NotaFiscal4.Produtos \"[ArrayItemName=\"Produto\"]\"\n",
        "parameter WSCargas.ICargas.AverbarCarga.forma FormaAverbacaoCTE value\n"})
    EXPECT_NE(listing.find(line), std::string::npos) << line;
}

}  // namespace

/*
 * Records how each service interface and its operations and parameters are written in messages. An
 * interface must be registered first, because every later call looks up its entry and throws when
 * there is none. Each registration checks its arguments, copies the texts into the registration
 * log, fills the entry with views of those copies and then appends one call to the log. Lookups
 * are linear scans in order of registration.
 */
#include "soap/TInvokableClassRegistry.h"

#include "soap/AttributeText.h"

#include <stdexcept>

namespace soap {

namespace {

[[noreturn]] void reject(const char* operation, const std::string& why) {
  throw std::invalid_argument(std::string(operation) + ": " + why);
}

}  // namespace

// Finds only parameters whose details were registered; null does not mean that the operation lacks
// the parameter.
const ParamDetails* MethodDetails::findParam(std::string_view param) const {
  for (const ParamDetails& p : params) {
    if (p.name == param) return &p;
  }
  return nullptr;
}

bool InterfaceEntry::hasOption(TIntfInvokeOption option) const {
  // Each option owns the bit numbered by its enumerator: ioLiteral is 2, so it is tested as bit 2,
  // mask 4. Several options can therefore be set at once.
  return (options >> unsigned(option)) & 1u;
}

// Returns null as well for an operation that the interface has but for which no details were
// registered.
const MethodDetails* InterfaceEntry::findMethod(std::string_view method) const {
  for (const MethodDetails& m : methods) {
    if (m.name == method) return &m;
  }
  return nullptr;
}

TInvokableClassRegistry& TInvokableClassRegistry::instance() {
  static TInvokableClassRegistry registry;
  return registry;
}

InterfaceEntry& TInvokableClassRegistry::entryFor(const InterfaceInfo& intf,
                                                  const char* operation) {
  for (InterfaceEntry& e : interfaces_) {
    // Interfaces are matched by the address of their information object, not by name, so callers
    // must pass the same object that was registered.
    if (e.info == &intf) return e;
  }
  reject(operation, "interface " + std::string(intf.name) + " is not registered");
}

// Returns the details of an operation, creating them on first use, so parameter details can be
// registered before or without the operation's own. The name is checked against the interface
// information first, so an unknown operation adds nothing.
MethodDetails& TInvokableClassRegistry::methodFor(InterfaceEntry& entry, std::string_view method,
                                                  const char* operation) {
  if (!soap::findMethod(*entry.info, method)) {
    reject(operation, std::string(entry.info->name) + " has no operation " + std::string(method));
  }
  for (MethodDetails& m : entry.methods) {
    if (m.name == method) return m;
  }
  MethodDetails& m = entry.methods.emplace_back();
  // The caller's text may be short-lived, so the entry takes its name from the interface
  // information instead.
  m.name = soap::findMethod(*entry.info, method)->name;  // the interface information's own text
  return m;
}

void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo& intf,
                                                std::string_view namespaceUri,
                                                std::string_view wsdlEncoding,
                                                std::string_view documentation,
                                                std::string_view externalName) {
  // All checks come before the first change, so a refused interface leaves both the registry and
  // the log as they were.
  if (intf.kind != TypeKind::Interface) reject("RegisterInterface", "not an interface");
  if (find(intf)) {
    reject("RegisterInterface", "interface " + std::string(intf.name) + " is already registered");
  }
  // A GUID names one interface: a second one would be found in place of the first.
  if (const InterfaceEntry* other = findByGuid(intf.guid)) {
    reject("RegisterInterface", "interface " + std::string(intf.name) + " has the GUID of " +
                                    std::string(other->info->name));
  }
  RegistrationLog& log = RegistrationLog::instance();
  InterfaceEntry& e = interfaces_.emplace_back();
  // Only the address is stored: the interface information must live as long as the entry.
  e.info = &intf;
  e.namespaceUri = log.keep(namespaceUri);
  e.wsdlEncoding = log.keep(wsdlEncoding);
  e.documentation = log.keep(documentation);
  e.externalName = log.keep(externalName);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterInterface;
  call.type = &intf;
  call.namespaceUri = e.namespaceUri;
  call.text = e.wsdlEncoding;
  call.documentation = e.documentation;
  call.externalName = e.externalName;
  log.append(call);
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& intf,
                                                        std::string_view action) {
  InterfaceEntry& e = entryFor(intf, "RegisterDefaultSOAPAction");
  RegistrationLog& log = RegistrationLog::instance();
  e.defaultSOAPAction = log.keep(action);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterDefaultSOAPAction;
  call.type = &intf;
  call.text = e.defaultSOAPAction;
  log.append(call);
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo& intf,
                                                    TIntfInvokeOption option) {
  InterfaceEntry& e = entryFor(intf, "RegisterInvokeOptions");
  // Options accumulate; adding one that is already set changes nothing here, though the call is
  // still logged.
  e.options |= 1u << unsigned(option);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterInvokeOptions;
  call.type = &intf;
  call.option = option;
  RegistrationLog::instance().append(call);
}

void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo& intf, std::string_view method,
                                                 std::string_view externalName,
                                                 std::string_view attributes, std::uint32_t flags) {
  const char* op = "RegisterMethodInfo";
  InterfaceEntry& e = entryFor(intf, op);
  RegistrationLog& log = RegistrationLog::instance();
  // Parsing and the attribute check come before methodFor, so a bad attribute text does not create
  // details for the operation. Registering the same operation again overwrites its earlier details
  // and logs another call.
  std::vector<Attribute> parsed = parseAttributeText(attributes);
  for (const Attribute& a : parsed) {
    if (a.name != "ReturnName") reject(op, "unexpected attribute " + std::string(a.name));
  }
  MethodDetails& m = methodFor(e, method, op);
  m.externalName = log.keep(externalName);
  m.attributes = log.keep(attributes);
  // The parsed value is a part of the attribute text: point into the kept copy.
  std::string_view returnName = attributeValue(parsed, "ReturnName");
  // The value's offset in the caller's text is applied to the kept copy. In
  // '[ReturnName="InsereSMPResult"]' the value starts at offset 13 and has 15 characters. An
  // absent value has no position in the text, so it is handled apart.
  m.returnName = returnName.empty()
                     ? std::string_view()
                     : m.attributes.substr(std::size_t(returnName.data() - attributes.data()),
                                           returnName.size());
  m.flags = flags;
  m.hasMethodInfo = true;

  RegistryCall call;
  call.operation = RegistryOperation::RegisterMethodInfo;
  call.type = &intf;
  call.method = m.name;
  call.externalName = m.externalName;
  call.text = m.attributes;
  call.flags = flags;
  log.append(call);
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo& intf, std::string_view method,
                                                std::string_view param,
                                                std::string_view externalName,
                                                std::string_view attributes, std::uint32_t flags) {
  const char* op = "RegisterParamInfo";
  InterfaceEntry& e = entryFor(intf, op);
  RegistrationLog& log = RegistrationLog::instance();
  std::vector<Attribute> parsed = parseAttributeText(attributes);
  for (const Attribute& a : parsed) {
    if (a.name != "Namespace" && a.name != "ArrayItemName") {
      reject(op, "unexpected attribute " + std::string(a.name));
    }
  }
  MethodDetails& m = methodFor(e, method, op);
  // methodFor has already refused unknown operations, so this lookup finds one.
  const MethodInfo& info = *soap::findMethod(intf, method);
  // The name as the interface information (or the method details) hold it.
  std::string_view knownName;
  // The return element can carry details like a parameter, but it is known only once
  // RegisterMethodInfo has set its name. That call must therefore come before the one that details
  // the return element.
  if (!m.returnName.empty() && m.returnName == param) knownName = m.returnName;
  for (const ParamInfo& p : info.params) {
    if (p.name == param) knownName = p.name;
  }
  if (knownName.empty()) {
    reject(op, std::string(intf.name) + "." + std::string(m.name) +
                   " has no parameter or return element " + std::string(param));
  }
  // Unlike operation details, those of a parameter or return element can be given only once; a
  // second registration throws instead of overwriting.
  if (m.findParam(param)) {
    reject(op, std::string(intf.name) + "." + std::string(m.name) + ": details of " +
                   std::string(param) + " are already registered");
  }
  ParamDetails& p = m.params.emplace_back();
  p.name = knownName;
  p.externalName = log.keep(externalName);
  p.attributes = log.keep(attributes);
  // Moves a parsed value from the caller's text to the same offset in the kept copy, so that the
  // entry does not depend on the caller's text. Empty values stay empty views, as they may have no
  // position to measure.
  auto inKept = [&](std::string_view value) {
    return value.empty()
               ? std::string_view()
               : p.attributes.substr(std::size_t(value.data() - attributes.data()), value.size());
  };
  p.namespaceUri = inKept(attributeValue(parsed, "Namespace"));
  p.arrayItemName = inKept(attributeValue(parsed, "ArrayItemName"));
  p.flags = flags;

  RegistryCall call;
  call.operation = RegistryOperation::RegisterParamInfo;
  call.type = &intf;
  call.method = m.name;
  call.name = p.name;
  call.externalName = p.externalName;
  call.text = p.attributes;
  call.flags = flags;
  log.append(call);
}

const InterfaceEntry* TInvokableClassRegistry::find(const InterfaceInfo& intf) const {
  for (const InterfaceEntry& e : interfaces_) {
    if (e.info == &intf) return &e;
  }
  return nullptr;
}

// At most one entry can match, because RegisterInterface refuses a GUID that is already in use.
const InterfaceEntry* TInvokableClassRegistry::findByGuid(const Guid& guid) const {
  for (const InterfaceEntry& e : interfaces_) {
    if (e.info->guid == guid) return &e;
  }
  return nullptr;
}

}  // namespace soap

#include "soap/TInvokableClassRegistry.h"

#include "soap/AttributeText.h"

#include <stdexcept>

namespace soap {

namespace {

[[noreturn]] void reject(const char* operation, const std::string& why) {
  throw std::invalid_argument(std::string(operation) + ": " + why);
}

}  // namespace

const ParamDetails* MethodDetails::findParam(std::string_view param) const {
  for (const ParamDetails& p : params) {
    if (p.name == param) return &p;
  }
  return nullptr;
}

bool InterfaceEntry::hasOption(TIntfInvokeOption option) const {
  return (options >> unsigned(option)) & 1u;
}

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

InterfaceEntry& TInvokableClassRegistry::entryFor(const InterfaceInfo& intf, const char* operation) {
  for (InterfaceEntry& e : interfaces_) {
    if (e.info == &intf) return e;
  }
  reject(operation, "interface " + std::string(intf.name) + " is not registered");
}

MethodDetails& TInvokableClassRegistry::methodFor(InterfaceEntry& entry, std::string_view method,
                                                   const char* operation) {
  if (!soap::findMethod(*entry.info, method)) {
    reject(operation, std::string(entry.info->name) + " has no operation " + std::string(method));
  }
  for (MethodDetails& m : entry.methods) {
    if (m.name == method) return m;
  }
  MethodDetails& m = entry.methods.emplace_back();
  m.name = std::string(method);
  return m;
}

void TInvokableClassRegistry::RegisterInterface(const InterfaceInfo& intf, std::string_view namespaceUri,
                                                std::string_view wsdlEncoding,
                                                std::string_view documentation,
                                                std::string_view externalName) {
  if (intf.kind != TypeKind::Interface) reject("RegisterInterface", "not an interface");
  if (find(intf)) {
    reject("RegisterInterface", "interface " + std::string(intf.name) + " is already registered");
  }
  InterfaceEntry& e = interfaces_.emplace_back();
  e.info = &intf;
  e.namespaceUri = std::string(namespaceUri);
  e.wsdlEncoding = std::string(wsdlEncoding);
  e.documentation = std::string(documentation);
  e.externalName = std::string(externalName);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterInterface;
  call.type = &intf;
  call.namespaceUri = e.namespaceUri;
  call.text = e.wsdlEncoding;
  call.documentation = e.documentation;
  call.externalName = e.externalName;
  RegistrationLog::instance().append(std::move(call));
}

void TInvokableClassRegistry::RegisterDefaultSOAPAction(const InterfaceInfo& intf,
                                                        std::string_view action) {
  InterfaceEntry& e = entryFor(intf, "RegisterDefaultSOAPAction");
  e.defaultSOAPAction = std::string(action);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterDefaultSOAPAction;
  call.type = &intf;
  call.text = e.defaultSOAPAction;
  RegistrationLog::instance().append(std::move(call));
}

void TInvokableClassRegistry::RegisterInvokeOptions(const InterfaceInfo& intf,
                                                    TIntfInvokeOption option) {
  InterfaceEntry& e = entryFor(intf, "RegisterInvokeOptions");
  e.options |= 1u << unsigned(option);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterInvokeOptions;
  call.type = &intf;
  call.option = option;
  RegistrationLog::instance().append(std::move(call));
}

void TInvokableClassRegistry::RegisterMethodInfo(const InterfaceInfo& intf, std::string_view method,
                                                 std::string_view externalName,
                                                 std::string_view attributes, std::uint32_t flags) {
  const char* op = "RegisterMethodInfo";
  InterfaceEntry& e = entryFor(intf, op);
  std::vector<Attribute> parsed = parseAttributeText(attributes);
  for (const Attribute& a : parsed) {
    if (a.name != "ReturnName") reject(op, "unexpected attribute " + a.name);
  }
  MethodDetails& m = methodFor(e, method, op);
  m.externalName = std::string(externalName);
  m.attributes = std::string(attributes);
  m.returnName = attributeValue(parsed, "ReturnName");
  m.flags = flags;
  m.hasMethodInfo = true;

  RegistryCall call;
  call.operation = RegistryOperation::RegisterMethodInfo;
  call.type = &intf;
  call.method = m.name;
  call.externalName = m.externalName;
  call.text = m.attributes;
  call.flags = flags;
  RegistrationLog::instance().append(std::move(call));
}

void TInvokableClassRegistry::RegisterParamInfo(const InterfaceInfo& intf, std::string_view method,
                                                std::string_view param, std::string_view externalName,
                                                std::string_view attributes, std::uint32_t flags) {
  const char* op = "RegisterParamInfo";
  InterfaceEntry& e = entryFor(intf, op);
  std::vector<Attribute> parsed = parseAttributeText(attributes);
  for (const Attribute& a : parsed) {
    if (a.name != "Namespace" && a.name != "ArrayItemName") {
      reject(op, "unexpected attribute " + a.name);
    }
  }
  MethodDetails& m = methodFor(e, method, op);
  const MethodInfo& info = *soap::findMethod(intf, method);
  bool known = !m.returnName.empty() && m.returnName == param;
  for (const ParamInfo& p : info.params) known = known || p.name == param;
  if (!known) {
    reject(op, std::string(intf.name) + "." + m.name + " has no parameter or return element " +
                   std::string(param));
  }
  if (m.findParam(param)) {
    reject(op, std::string(intf.name) + "." + m.name + ": details of " + std::string(param) +
                   " are already registered");
  }
  ParamDetails& p = m.params.emplace_back();
  p.name = std::string(param);
  p.externalName = std::string(externalName);
  p.attributes = std::string(attributes);
  p.namespaceUri = attributeValue(parsed, "Namespace");
  p.arrayItemName = attributeValue(parsed, "ArrayItemName");
  p.flags = flags;

  RegistryCall call;
  call.operation = RegistryOperation::RegisterParamInfo;
  call.type = &intf;
  call.method = m.name;
  call.name = p.name;
  call.externalName = p.externalName;
  call.text = p.attributes;
  call.flags = flags;
  RegistrationLog::instance().append(std::move(call));
}

const InterfaceEntry* TInvokableClassRegistry::find(const InterfaceInfo& intf) const {
  for (const InterfaceEntry& e : interfaces_) {
    if (e.info == &intf) return &e;
  }
  return nullptr;
}

const InterfaceEntry* TInvokableClassRegistry::findByGuid(const Guid& guid) const {
  for (const InterfaceEntry& e : interfaces_) {
    if (e.info->guid == guid) return &e;
  }
  return nullptr;
}

}  // namespace soap

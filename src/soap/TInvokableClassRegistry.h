#pragma once
// The registry of invokable interfaces: for each SOAP service interface its namespace, WSDL
// encoding, default SOAP action, invoke options and the details of its operations' return and
// parameter elements. One process-wide instance; every call is also recorded in order in the
// RegistrationLog.

#include "soap/RegistrationLog.h"
#include "soap/TypeInfo.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace soap {

// Texts of the entries are kept by the RegistrationLog and stay valid until the registries are
// reset.
struct ParamDetails {
  std::string_view name;
  std::string_view externalName;
  std::string_view attributes;     // as given
  std::string_view namespaceUri;   // from the attribute text
  std::string_view arrayItemName;  // from the attribute text
  std::uint32_t flags = 0;
};

struct MethodDetails {
  std::string_view name;
  std::string_view externalName;
  std::string_view attributes;
  std::string_view returnName;  // from the attribute text
  std::uint32_t flags = 0;
  bool hasMethodInfo = false;        // false while only parameter details were registered
  std::vector<ParamDetails> params;  // registration order

  const ParamDetails* findParam(std::string_view param) const;
};

struct InterfaceEntry {
  const InterfaceInfo* info = nullptr;
  std::string_view namespaceUri;
  std::string_view wsdlEncoding;
  std::string_view documentation;
  std::string_view externalName;
  std::string_view defaultSOAPAction;
  std::uint32_t options = 0;           // one bit per TIntfInvokeOption
  std::vector<MethodDetails> methods;  // registration order

  bool hasOption(TIntfInvokeOption option) const;
  const MethodDetails* findMethod(std::string_view method) const;
};

class TInvokableClassRegistry {
public:
  static TInvokableClassRegistry& instance();

  // Each call checks its target (a registered interface, an operation it declares, a parameter of
  // that operation or its return element) and throws std::invalid_argument otherwise.
  void RegisterInterface(const InterfaceInfo& intf, std::string_view namespaceUri,
                         std::string_view wsdlEncoding = {}, std::string_view documentation = {},
                         std::string_view externalName = {});
  void RegisterDefaultSOAPAction(const InterfaceInfo& intf, std::string_view action);
  void RegisterInvokeOptions(const InterfaceInfo& intf, TIntfInvokeOption option);
  void RegisterMethodInfo(const InterfaceInfo& intf, std::string_view method,
                          std::string_view externalName, std::string_view attributes,
                          std::uint32_t flags);
  void RegisterParamInfo(const InterfaceInfo& intf, std::string_view method, std::string_view param,
                         std::string_view externalName, std::string_view attributes,
                         std::uint32_t flags);

  const InterfaceEntry* find(const InterfaceInfo& intf) const;
  const InterfaceEntry* findByGuid(const Guid& guid) const;
  const std::deque<InterfaceEntry>& interfaces() const { return interfaces_; }

private:
  friend void resetRegistries();
  void clear() { interfaces_.clear(); }

  InterfaceEntry& entryFor(const InterfaceInfo& intf, const char* operation);
  MethodDetails& methodFor(InterfaceEntry& entry, std::string_view method, const char* operation);

  std::deque<InterfaceEntry> interfaces_;  // registration order; few, so searched linearly
};

}  // namespace soap

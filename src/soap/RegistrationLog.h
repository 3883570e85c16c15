#pragma once
// The ordered record of every call made on the two SOAP registries, with its arguments as given,
// so that the registrations made at load can be read back and checked call by call.

#include "soap/TypeInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soap {

enum class RegistryOperation : std::uint8_t {
  RegisterInterface,
  RegisterDefaultSOAPAction,
  RegisterInvokeOptions,
  RegisterMethodInfo,
  RegisterParamInfo,
  RegisterXSClass,
  RegisterXSInfo,
  RegisterExternalPropName,
};

// Options an interface can carry; RegisterInvokeOptions adds one.
enum class TIntfInvokeOption : std::uint8_t { ioDefault = 0, ioDocument = 1, ioLiteral = 2 };

enum class MultiRefOption : std::uint8_t { Default, MultiRef, NoMultiRef };

// One call. Which fields an operation fills is noted beside each field.
struct RegistryCall {
  RegistryOperation operation{};
  const TypeInfo* type = nullptr;   // every operation: the interface, class or type concerned
  std::string method;               // MethodInfo, ParamInfo
  std::string name;                 // ParamInfo: parameter; XSClass, XSInfo: internal name;
                                    // ExternalPropName: property
  std::string namespaceUri;         // Interface, XSClass, XSInfo
  std::string externalName;         // Interface, MethodInfo, ParamInfo, XSClass, XSInfo,
                                    // ExternalPropName (an attribute text there)
  std::string text;                 // Interface: WSDL encoding; DefaultSOAPAction: the action;
                                    // MethodInfo, ParamInfo: the attribute text
  std::string documentation;        // Interface
  std::uint32_t flags = 0;          // MethodInfo, ParamInfo
  TIntfInvokeOption option{};       // InvokeOptions
  bool scalar = false;              // XSClass
  MultiRefOption multiRef{};        // XSClass
};

const char* operationName(RegistryOperation op);

// Process-wide, filled on the thread that loads the library.
class RegistrationLog {
public:
  static RegistrationLog& instance();

  const std::vector<RegistryCall>& calls() const { return calls_; }
  void append(RegistryCall call) { calls_.push_back(std::move(call)); }
  void clear() { calls_.clear(); }

private:
  std::vector<RegistryCall> calls_;
};

}  // namespace soap

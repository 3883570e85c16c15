#pragma once
// The ordered record of every call made on the two SOAP registries, with its arguments as given,
// so that the registrations made at load can be read back and checked call by call. The log
// keeps the text of every argument; the registries' entries refer to it, so everything is
// emptied together by soap::resetRegistries().

#include "soap/TypeInfo.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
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

// One call. Which fields an operation fills is noted beside each field. The texts stay valid
// until the registries are reset.
struct RegistryCall {
  RegistryOperation operation{};
  const TypeInfo* type = nullptr;  // every operation: the interface, class or type concerned
  std::string_view method;         // MethodInfo, ParamInfo
  std::string_view name;           // ParamInfo: parameter; XSClass, XSInfo: internal name;
                                   // ExternalPropName: property
  std::string_view namespaceUri;   // Interface, XSClass, XSInfo
  std::string_view externalName;   // Interface, MethodInfo, ParamInfo, XSClass, XSInfo,
                                   // ExternalPropName (an attribute text there)
  std::string_view text;           // Interface: WSDL encoding; DefaultSOAPAction: the action;
                                   // MethodInfo, ParamInfo: the attribute text
  std::string_view documentation;  // Interface
  std::uint32_t flags = 0;         // MethodInfo, ParamInfo
  TIntfInvokeOption option{};      // InvokeOptions
  bool scalar = false;             // XSClass
  MultiRefOption multiRef{};       // XSClass
};

const char* operationName(RegistryOperation op);

// Process-wide, filled on the thread that loads the library.
class RegistrationLog {
public:
  static RegistrationLog& instance();

  const std::deque<RegistryCall>& calls() const { return calls_; }

private:
  // Only the registries record calls, and everything is emptied together.
  friend class TInvokableClassRegistry;
  friend class TRemotableTypeRegistry;
  friend void resetRegistries();

  void append(const RegistryCall& call) { calls_.push_back(call); }
  // A copy of the text in the log's own store, valid until the registries are reset.
  std::string_view keep(std::string_view text);
  void clear();

  std::deque<RegistryCall> calls_;  // a deque: appending never moves the calls already made
  // Texts, packed into blocks so that registering thousands of calls takes few allocations.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0;
  std::size_t blockSize_ = 0;
};

}  // namespace soap

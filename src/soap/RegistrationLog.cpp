#include "soap/RegistrationLog.h"

namespace soap {

const char* operationName(RegistryOperation op) {
  switch (op) {
    case RegistryOperation::RegisterInterface: return "RegisterInterface";
    case RegistryOperation::RegisterDefaultSOAPAction: return "RegisterDefaultSOAPAction";
    case RegistryOperation::RegisterInvokeOptions: return "RegisterInvokeOptions";
    case RegistryOperation::RegisterMethodInfo: return "RegisterMethodInfo";
    case RegistryOperation::RegisterParamInfo: return "RegisterParamInfo";
    case RegistryOperation::RegisterXSClass: return "RegisterXSClass";
    case RegistryOperation::RegisterXSInfo: return "RegisterXSInfo";
    case RegistryOperation::RegisterExternalPropName: return "RegisterExternalPropName";
  }
  return "?";
}

RegistrationLog& RegistrationLog::instance() {
  static RegistrationLog log;
  return log;
}

}  // namespace soap

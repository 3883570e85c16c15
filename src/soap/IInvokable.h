#pragma once
// Base of every SOAP service interface. The operations are pure virtual functions of the derived
// interface; its identity (GUID) and its operations' names travel in its soap::InterfaceInfo.

namespace soap {

class IInvokable {
public:
  virtual ~IInvokable() = default;
};

}  // namespace soap

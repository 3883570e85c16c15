#pragma once
// Base of every complex type of the SOAP contracts. A remotable object owns the objects held in
// its properties and frees them in its destructor; objects are never copied, only handed over.

namespace soap {

class TRemotable {
public:
  TRemotable() = default;
  virtual ~TRemotable();

  TRemotable(const TRemotable&) = delete;
  TRemotable& operator=(const TRemotable&) = delete;
};

}  // namespace soap

#pragma once
// The registry of remotable types: for each class, array, enumeration or text type of the
// contracts, the namespace and XML name it travels under, and the external names of class
// properties whose array items carry a name of their own. One process-wide instance; every call
// is also recorded in order in the RegistrationLog.

#include "soap/RegistrationLog.h"
#include "soap/TypeInfo.h"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace soap {

// Texts of the entries are kept by the RegistrationLog and stay valid until the registries are
// reset.
struct ExternalPropName {
  std::string_view property;
  std::string_view externalName;   // the attribute text as given
  std::string_view arrayItemName;  // from the attribute text
};

struct RemotableEntry {
  const TypeInfo* type = nullptr;
  std::string_view namespaceUri;
  std::string_view internalName;
  std::string_view externalName;  // empty when the XML name is the internal name
  bool scalar = false;
  MultiRefOption multiRef = MultiRefOption::Default;
  std::vector<ExternalPropName> externalPropNames;

  std::string_view xmlName() const { return externalName.empty() ? internalName : externalName; }
  // Item element name registered for an array property, empty when there is none.
  std::string_view arrayItemName(std::string_view property) const;
};

class TRemotableTypeRegistry {
public:
  static TRemotableTypeRegistry& instance();

  // A type is registered once; the calls throw std::invalid_argument for a second registration,
  // a type of the wrong kind or a property the class does not have.
  void RegisterXSClass(const ClassInfo& cls, std::string_view namespaceUri,
                       std::string_view internalName, std::string_view externalName = {},
                       bool isScalar = false, MultiRefOption multiRef = MultiRefOption::Default);
  // An array, enumeration or text type.
  void RegisterXSInfo(const TypeInfo& info, std::string_view namespaceUri,
                      std::string_view internalName, std::string_view externalName = {});
  // externalName is an attribute text setting ArrayItemName: '[ArrayItemName="Produto"]'.
  void RegisterExternalPropName(const ClassInfo& cls, std::string_view property,
                                std::string_view externalName);

  const RemotableEntry* find(const TypeInfo& type) const;
  // The first type registered under that XML name and namespace (a type class comes before the
  // element class registered under the same name).
  const RemotableEntry* findByXmlName(std::string_view namespaceUri,
                                      std::string_view xmlName) const;
  const std::deque<RemotableEntry>& entries() const { return entries_; }

private:
  friend void resetRegistries();
  void clear();

  struct XmlName {
    std::string_view namespaceUri;
    std::string_view name;
    friend bool operator==(const XmlName&, const XmlName&) = default;
  };
  struct XmlNameHash {
    std::size_t operator()(const XmlName& n) const;
  };

  RemotableEntry& add(const TypeInfo& type, std::string_view namespaceUri,
                      std::string_view internalName, std::string_view externalName,
                      const char* operation);

  std::deque<RemotableEntry> entries_;  // registration order
  std::unordered_map<const TypeInfo*, std::size_t> byType_;
  std::unordered_map<XmlName, std::size_t, XmlNameHash> byXmlName_;  // first registered
};

}  // namespace soap

#pragma once
// The registry of remotable types: for each class, array, enumeration or text type of the
// contracts, the namespace and XML name it travels under, and the external names of class
// properties whose array items carry a name of their own. One process-wide instance; every call
// is also recorded in order in the RegistrationLog.

#include "soap/RegistrationLog.h"
#include "soap/TypeInfo.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace soap {

struct ExternalPropName {
  std::string property;
  std::string externalName;    // the attribute text as given
  std::string arrayItemName;   // from the attribute text
};

struct RemotableEntry {
  const TypeInfo* type = nullptr;
  std::string namespaceUri;
  std::string internalName;
  std::string externalName;    // empty when the XML name is the internal name
  bool scalar = false;
  MultiRefOption multiRef = MultiRefOption::Default;
  std::vector<ExternalPropName> externalPropNames;

  const std::string& xmlName() const { return externalName.empty() ? internalName : externalName; }
  // Item element name registered for an array property, empty when there is none.
  std::string arrayItemName(std::string_view property) const;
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
  const RemotableEntry* findByXmlName(std::string_view namespaceUri, std::string_view xmlName) const;
  const std::deque<RemotableEntry>& entries() const { return entries_; }

  void clear();

private:
  RemotableEntry& add(const TypeInfo& type, std::string_view namespaceUri,
                      std::string_view internalName, std::string_view externalName,
                      const char* operation);

  std::deque<RemotableEntry> entries_;   // registration order
  std::unordered_map<const TypeInfo*, std::size_t> byType_;
  std::unordered_map<std::string, std::size_t> byXmlName_;   // namespace + ' ' + name -> first
};

}  // namespace soap

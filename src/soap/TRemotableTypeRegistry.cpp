/*
 * Records the contract types in registration order and finds them again by type or by XML name.
 * The registering calls for types check the kind and let add store the entry; both maps hold
 * indexes into the entries. Names of array items can only be attached to a class that is already
 * registered. The entries and map keys are views, mostly of text held by the RegistrationLog, to
 * which a successful call also appends itself as its last step.
 */
#include "soap/TRemotableTypeRegistry.h"

#include "soap/AttributeText.h"

#include <stdexcept>

namespace soap {

namespace {

[[noreturn]] void reject(const char* operation, const std::string& why) {
  throw std::invalid_argument(std::string(operation) + ": " + why);
}

}  // namespace

// Must use the same two fields that operator== compares. The factor 31 makes the hash depend on
// which text is the name and which the namespace.
std::size_t TRemotableTypeRegistry::XmlNameHash::operator()(const XmlName& n) const {
  std::hash<std::string_view> h;
  return h(n.name) * 31 + h(n.namespaceUri);
}

// RegisterExternalPropName refuses empty item names, so an empty result can only mean that nothing
// was registered for the property.
std::string_view RemotableEntry::arrayItemName(std::string_view property) const {
  for (const ExternalPropName& e : externalPropNames) {
    if (e.property == property) return e.arrayItemName;
  }
  return {};
}

TRemotableTypeRegistry& TRemotableTypeRegistry::instance() {
  static TRemotableTypeRegistry registry;
  return registry;
}

// Both checks run before anything is stored, so a rejected type leaves the registry as it was. The
// callers go on filling in the returned entry; the reference stays good because appending to a
// deque does not move its elements.
RemotableEntry& TRemotableTypeRegistry::add(const TypeInfo& type, std::string_view namespaceUri,
                                            std::string_view internalName,
                                            std::string_view externalName, const char* operation) {
  if (internalName.empty()) reject(operation, "the internal name is empty");
  if (byType_.count(&type)) {
    reject(operation, "type " + std::string(type.name) + " is already registered");
  }
  RegistrationLog& log = RegistrationLog::instance();
  // Taken before the entry is appended, so the size is the index the entry is about to get: 0 for
  // the first type.
  byType_.emplace(&type, entries_.size());
  RemotableEntry& e = entries_.emplace_back();
  e.type = &type;
  e.namespaceUri = log.keep(namespaceUri);
  // A name equal to the type's own uses the text in its TypeInfo; only a different one needs
  // keeping in the log.
  e.internalName = internalName == type.name ? type.name : log.keep(internalName);
  e.externalName = log.keep(externalName);
  // emplace does not replace an existing key: a second type with the same namespace and XML name
  // is still found by its type, while the name keeps leading to the first. The names must be set
  // by now, because xmlName() chooses between them.
  byXmlName_.emplace(XmlName{e.namespaceUri, e.xmlName()}, entries_.size() - 1);
  return e;
}

void TRemotableTypeRegistry::RegisterXSClass(const ClassInfo& cls, std::string_view namespaceUri,
                                             std::string_view internalName,
                                             std::string_view externalName, bool isScalar,
                                             MultiRefOption multiRef) {
  const char* op = "RegisterXSClass";
  if (cls.kind != TypeKind::Class) reject(op, std::string(cls.name) + " is not a remotable class");
  RemotableEntry& e = add(cls, namespaceUri, internalName, externalName, op);
  e.scalar = isScalar;
  e.multiRef = multiRef;

  RegistryCall call;
  call.operation = RegistryOperation::RegisterXSClass;
  call.type = &cls;
  call.namespaceUri = e.namespaceUri;
  call.name = e.internalName;
  call.externalName = e.externalName;
  call.scalar = isScalar;
  call.multiRef = multiRef;
  RegistrationLog::instance().append(call);
}

void TRemotableTypeRegistry::RegisterXSInfo(const TypeInfo& info, std::string_view namespaceUri,
                                            std::string_view internalName,
                                            std::string_view externalName) {
  const char* op = "RegisterXSInfo";
  // Decided by kind alone, so a named text type passes as well as a plain string.
  if (info.kind != TypeKind::Array && info.kind != TypeKind::Enumeration &&
      info.kind != TypeKind::Text) {
    reject(op, std::string(info.name) + " is not an array, enumeration or text type");
  }
  RemotableEntry& e = add(info, namespaceUri, internalName, externalName, op);

  RegistryCall call;
  call.operation = RegistryOperation::RegisterXSInfo;
  call.type = &info;
  call.namespaceUri = e.namespaceUri;
  call.name = e.internalName;
  call.externalName = e.externalName;
  RegistrationLog::instance().append(call);
}

void TRemotableTypeRegistry::RegisterExternalPropName(const ClassInfo& cls,
                                                      std::string_view property,
                                                      std::string_view externalName) {
  const char* op = "RegisterExternalPropName";
  auto it = byType_.find(&cls);
  if (it == byType_.end()) reject(op, "class " + std::string(cls.name) + " is not registered");
  if (!findProperty(cls, property)) {
    reject(op, std::string(cls.name) + " has no property " + std::string(property));
  }
  RegistrationLog& log = RegistrationLog::instance();
  std::string_view kept = log.keep(externalName);
  // The kept copy is parsed, not the caller's text, because the item name goes into the entry and
  // has to outlive this call.
  std::vector<Attribute> parsed = parseAttributeText(kept);
  std::string_view item = attributeValue(parsed, "ArrayItemName");
  // Exactly one attribute with a value is accepted: [ArrayItemName="Produto"] gives the item
  // Produto, while a second attribute beside it is refused.
  if (parsed.size() != 1 || item.empty()) {
    reject(op, "expected an ArrayItemName attribute, got '" + std::string(externalName) + "'");
  }
  RemotableEntry& e = entries_[it->second];
  for (const ExternalPropName& existing : e.externalPropNames) {
    if (existing.property == property) {
      reject(op,
             std::string(cls.name) + "." + std::string(property) + " already has an external name");
    }
  }
  // The name is taken from the PropInfo, so the entry does not depend on the caller's buffer. The
  // lookup cannot give null here, as the property was checked above.
  std::string_view propertyName = findProperty(cls, property)->name;
  e.externalPropNames.push_back({propertyName, kept, item});

  RegistryCall call;
  call.operation = RegistryOperation::RegisterExternalPropName;
  call.type = &cls;
  call.name = propertyName;
  call.externalName = kept;
  log.append(call);
}

const RemotableEntry* TRemotableTypeRegistry::find(const TypeInfo& type) const {
  auto it = byType_.find(&type);
  return it == byType_.end() ? nullptr : &entries_[it->second];
}

const RemotableEntry* TRemotableTypeRegistry::findByXmlName(std::string_view namespaceUri,
                                                            std::string_view xmlName) const {
  auto it = byXmlName_.find(XmlName{namespaceUri, xmlName});
  return it == byXmlName_.end() ? nullptr : &entries_[it->second];
}

// All three go together: the maps hold indexes into the entries, and their keys view the same
// texts.
void TRemotableTypeRegistry::clear() {
  entries_.clear();
  byType_.clear();
  byXmlName_.clear();
}

}  // namespace soap

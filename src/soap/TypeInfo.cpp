/*
 * Defines the shared descriptors of the value types and the lookups over contract metadata. Types
 * are identified by the address of their descriptor, not by name or kind, so descriptors must be
 * referred to and not copied. Class lookups follow the parent links until null.
 */
#include "soap/TypeInfo.h"

namespace soap {

namespace rtti {
constinit const TypeInfo String{TypeKind::Text, "string"};
constinit const TypeInfo Int{TypeKind::Int, "int"};
constinit const TypeInfo Short{TypeKind::Short, "short"};
constinit const TypeInfo Long{TypeKind::Long, "long"};
constinit const TypeInfo UnsignedByte{TypeKind::UnsignedByte, "unsignedByte"};
constinit const TypeInfo Double{TypeKind::Double, "double"};
constinit const TypeInfo Boolean{TypeKind::Boolean, "boolean"};
constinit const TypeInfo AnyType{TypeKind::AnyType, "anyType"};
constinit const TypeInfo DateTime{TypeKind::DateTime, "dateTime"};
constinit const TypeInfo Decimal{TypeKind::Decimal, "decimal"};
constinit const TypeInfo XMLDocument{TypeKind::XMLDocument, "XMLDocument"};
}  // namespace rtti

// Compares addresses, so a contract's named text type is not a value type although its kind is
// Text too.
bool isValueType(const TypeInfo& type) {
  for (const TypeInfo* t :
       {&rtti::String, &rtti::Int, &rtti::Short, &rtti::Long, &rtti::UnsignedByte, &rtti::Double,
        &rtti::Boolean, &rtti::AnyType, &rtti::DateTime, &rtti::Decimal, &rtti::XMLDocument}) {
    if (t == &type) return true;
  }
  return false;
}

// Recursing into the parent first puts the root class's properties at the front.
std::vector<const PropInfo*> allProperties(const ClassInfo& cls) {
  std::vector<const PropInfo*> out;
  if (cls.parent) out = allProperties(*cls.parent);
  for (const PropInfo& p : cls.properties) out.push_back(&p);
  return out;
}

// Searches from the class upwards, so an own property hides an inherited one of the same name.
const PropInfo* findProperty(const ClassInfo& cls, std::string_view name) {
  for (const ClassInfo* c = &cls; c; c = c->parent) {
    for (const PropInfo& p : c->properties) {
      if (p.name == name) return &p;
    }
  }
  return nullptr;
}

const MethodInfo* findMethod(const InterfaceInfo& intf, std::string_view name) {
  for (const MethodInfo& m : intf.methods) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// The null test must come first: required properties have no function to call.
bool isStored(const PropInfo& prop, const TRemotable& object) {
  return prop.isSpecified == nullptr || prop.isSpecified(object, prop.specifiedIndex);
}

bool inheritsFrom(const ClassInfo& cls, const ClassInfo& base) {
  for (const ClassInfo* c = &cls; c; c = c->parent) {
    if (c == &base) return true;
  }
  return false;
}

}  // namespace soap

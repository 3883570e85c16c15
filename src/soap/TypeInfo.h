#pragma once
// Type information of the SOAP contracts: what the registries receive for an interface, a
// remotable class, an array, an enumeration or a text type. The generator writes one constant
// object per contract type; everything here is constant-initialised, so the objects can be
// referred to from any translation unit before main() runs.

#include "soap/Guid.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace soap {

class TRemotable;

enum class TypeKind : std::uint8_t {
  Text,          // string (or a named text type)
  Int,           // 32-bit signed
  Short,         // 16-bit signed
  Long,          // 64-bit signed
  UnsignedByte,  // 8-bit unsigned
  Double,
  Boolean,
  AnyType,      // a variant value
  DateTime,     // owned TXSDateTime
  Decimal,      // owned TXSDecimal
  XMLDocument,  // IXMLDocument reference
  Class,        // remotable class
  Array,
  Enumeration,
  Interface,
};

struct TypeInfo {
  TypeKind kind;
  std::string_view name;  // the type's name in its module
};

// A published property of a remotable class.
struct PropInfo {
  std::string_view name;
  const TypeInfo* type;
  std::uint32_t flags;  // soap::PropFlag bits
  // The specified flag of an optional property: isSpecified(object, specifiedIndex), one
  // function per class. Null for properties that are always stored.
  bool (*isSpecified)(const TRemotable& self, std::size_t index);
  std::size_t specifiedIndex;
};

struct ClassInfo : TypeInfo {
  const ClassInfo* parent;               // null when the class derives from TRemotable
  std::span<const PropInfo> properties;  // own properties, in declaration order
  const ClassInfo* elementClass;         // the element class of a type class, if any
};

struct ArrayInfo : TypeInfo {
  const TypeInfo* elementType;
};

// Ordinal i of the enumeration travels as values[i].
struct EnumInfo : TypeInfo {
  std::span<const std::string_view> values;
};

enum class ParamKind : std::uint8_t {
  Value,  // input, passed by value
  Const,  // input, passed by reference
  Var,    // in-out
  Out,    // output
};

struct ParamInfo {
  std::string_view name;
  const TypeInfo* type;
  ParamKind kind;
};

struct MethodInfo {
  std::string_view name;
  std::span<const ParamInfo> params;
  const TypeInfo* result;  // null for a procedure
};

struct InterfaceInfo : TypeInfo {
  Guid guid;
  std::span<const MethodInfo> methods;  // declaration order
};

// The value types of properties and parameters.
namespace rtti {
extern const TypeInfo String;
extern const TypeInfo Int;
extern const TypeInfo Short;
extern const TypeInfo Long;
extern const TypeInfo UnsignedByte;
extern const TypeInfo Double;
extern const TypeInfo Boolean;
extern const TypeInfo AnyType;
extern const TypeInfo DateTime;
extern const TypeInfo Decimal;
extern const TypeInfo XMLDocument;
}  // namespace rtti

// Whether the type is one of the value types above (not a type of a contract module).
bool isValueType(const TypeInfo& type);

// The properties of a class with the inherited ones first, as they travel.
std::vector<const PropInfo*> allProperties(const ClassInfo& cls);
// Own or inherited property by name; null when there is none.
const PropInfo* findProperty(const ClassInfo& cls, std::string_view name);
const MethodInfo* findMethod(const InterfaceInfo& intf, std::string_view name);
// Whether the property would be written for this object: always for required properties, for
// optional ones only once they have been assigned.
bool isStored(const PropInfo& prop, const TRemotable& object);
// True when `cls` is `base` or derives from it.
bool inheritsFrom(const ClassInfo& cls, const ClassInfo& base);

}  // namespace soap

#pragma once
// Readable Variants in test failure messages.

#include "db/Variant.h"

#include <ostream>

namespace db {

inline void PrintTo(const Variant& v, std::ostream* os) {
  static const char* const kNames[] = {"Null",   "Bool",     "Integer", "Float",
                                       "String", "DateTime", "Blob"};
  *os << kNames[int(v.type())];
  if (!v.isNull()) *os << "(" << v.toString() << ")";
}

}  // namespace db

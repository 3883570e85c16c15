#pragma once
// A dynamically typed value with Null, as database fields and parameters carry them.

#include "db/DateTime.h"

#include <cstdint>
#include <string>
#include <variant>

namespace db {

// Kinds of values: Blob holds raw bytes in a std::string.
enum class VariantType { Null, Bool, Integer, Float, String, DateTime, Blob };

struct Blob {
  std::string bytes;
  friend bool operator==(const Blob&, const Blob&) = default;
};

class Variant {
public:
  Variant() = default;                     // Null
  Variant(bool v) : v_(v) {}
  Variant(int v) : v_(int64_t(v)) {}
  Variant(int64_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(DateTime v) : v_(v) {}
  Variant(Blob v) : v_(std::move(v)) {}

  static Variant null() { return Variant(); }

  VariantType type() const { return VariantType(v_.index()); }
  bool isNull() const { return v_.index() == 0; }

  // Conversions follow the host's rules: Null reads as "" / 0 / false; numbers print without
  // trailing zeros; texts convert to numbers or dates or throw db::Error.
  std::string toString() const;
  double toDouble() const;
  int64_t toInt() const;
  bool toBool() const;
  DateTime toDateTime() const;
  const std::string& blobBytes() const;   // Blob or String bytes; throws for other kinds

  friend bool operator==(const Variant& a, const Variant& b) = default;

private:
  std::variant<std::monostate, bool, int64_t, double, std::string, DateTime, Blob> v_;
};

// A number as text with the process's decimal separator, without trailing zeros ("1.5", "2").
std::string formatFloat(double v);

}  // namespace db

#pragma once
// A dynamically typed value with Null, as database fields and parameters carry them.

#include "db/DateTime.h"

#include <cstdint>
#include <memory>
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
  Variant() = default;  // Null
  Variant(bool v) : v_(v) {}
  Variant(int v) : v_(int64_t(v)) {}
  Variant(int64_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(const char* v) : Variant(std::string(v)) {}
  Variant(std::string v);
  Variant(DateTime v) : v_(v) {}
  Variant(Blob v) : v_(std::move(v)) {}

  static Variant null() { return Variant(); }

  VariantType type() const {
    return v_.index() == kSharedTextIndex ? VariantType::String : VariantType(v_.index());
  }
  bool isNull() const { return v_.index() == 0; }

  // Conversions follow the host's rules: Null reads as "" / 0 / false; numbers print without
  // trailing zeros; texts convert to numbers or dates or throw db::Error.
  std::string toString() const;
  double toDouble() const;
  int64_t toInt() const;
  bool toBool() const;
  DateTime toDateTime() const;
  const std::string& blobBytes() const;  // Blob or String bytes; throws for other kinds
  // toString() for a value about to be dropped: a text no other copy shares is moved out, not
  // copied. The value is left Null.
  std::string takeString() &&;

  // Equal kinds and values; a text compares by its bytes however it is held.
  friend bool operator==(const Variant& a, const Variant& b);

  // Texts of at least this many bytes are held once and shared by the copies of the value:
  // a logged document of megabytes passes through parameters, statements and procedure
  // arguments without being copied at each step.
  static constexpr size_t kSharedTextBytes = 16 * 1024;

private:
  // Never changed while shared; takeString() moves the text out only from its last owner.
  struct SharedText {
    std::shared_ptr<std::string> text;
  };
  static constexpr size_t kSharedTextIndex = 7;
  const std::string& text() const;

  std::variant<std::monostate, bool, int64_t, double, std::string, DateTime, Blob, SharedText> v_;
};

// A number as text with the process's decimal separator, without trailing zeros ("1.5", "2").
std::string formatFloat(double v);

}  // namespace db

#pragma once
// The identity of an invokable interface, written as "{8-4-4-4-12}" hexadecimal digits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace soap {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Reads "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}" (braces optional, either letter case).
  static std::optional<Guid> parse(std::string_view text);
  // Upper-case form with braces.
  std::string toString() const;

  friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace soap

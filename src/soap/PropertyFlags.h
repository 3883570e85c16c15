#pragma once
// Flag words of properties, operation results and parameters: how an element is written in the
// message (XML Schema minOccurs, maxOccurs, nillable, form and element references).

#include <cstdint>

namespace soap::PropFlag {

constexpr std::uint32_t None = 0;
constexpr std::uint32_t Optional = 1;     // minOccurs 0: written only when specified
constexpr std::uint32_t Unbounded = 2;    // maxOccurs unbounded
constexpr std::uint32_t Nillable = 4;     // may travel as xsi:nil
constexpr std::uint32_t Unqualified = 8;  // element name without namespace
constexpr std::uint32_t Reference = 128;  // reference to a global element

}  // namespace soap::PropFlag

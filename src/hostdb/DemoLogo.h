#pragma once
// The demo company's logo: a small picture generated in code, so the demo data set needs no
// binary file. Listings print it in their header (KOVRA_FIS.EMPRESA.LOGOTIPO).

#include <string>

namespace hostdb {

class DemoLogo {
public:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 32;

  // A complete 24-bit Windows bitmap file (BMP), as the host stores company logos.
  static std::string bitmap();
};

}  // namespace hostdb

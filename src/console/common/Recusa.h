#pragma once
// A request the console's rules refuse (a reason missing, a resource not paused...): its text is
// for the user as it stands, in Portuguese. Windows show it as a warning; `ic-host` prints it.

#include <stdexcept>
#include <string>

namespace console {

class Recusa : public std::runtime_error {
public:
  explicit Recusa(const std::string& texto) : std::runtime_error(texto) {}
};

}  // namespace console

#pragma once
// A request the console's rules refuse (a reason missing, a resource not paused...): its text is
// for the user as it stands, in Portuguese. Windows show it as a warning; `ic-host` prints it.

#include <stdexcept>
#include <string>

namespace console {

// The refusal of an operation of an API to a user who does not administer that API (pausing,
// resuming, retention, deleting a resource).
inline constexpr const char* kSomenteAdministradoresDaApi =
    "Operação permitida somente a usuários administradores dessa API.";

class Recusa : public std::runtime_error {
public:
  explicit Recusa(const std::string& texto) : std::runtime_error(texto) {}
};

}  // namespace console

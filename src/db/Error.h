#pragma once
// Errors of the data-access layer and the silent abort.

#include <stdexcept>
#include <string>

namespace db {

// A database or data-access failure. Messages read like the host database's ("ORA-nnnnn: ...")
// when they come from the server, so the error dialog can translate them.
class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Ends the current operation silently: the handler guard swallows it and shows nothing.
class Abort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace db

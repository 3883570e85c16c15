#pragma once
// Errors of the data-access layer and the silent abort.

#include <stdexcept>
#include <string>
#include <string_view>

namespace db {

// The kind of a database failure, for code that handles one kind and lets every other go on.
enum class ErrorCategory {
  Busy,        // another session holds a lock the work needs; the same work may succeed later
  Constraint,  // the data broke a rule of its table: unique key, NOT NULL, foreign key, check, size
  Connection,  // the session with the server is lost or could not be made
  NotFound,    // no row, or no table, view, column or routine of that name
  Other,
};

// A database or data-access failure. Messages read like the host database's ("ORA-nnnnn: ...")
// when they come from the server, so the error dialog can translate them; the message is kept
// whole and its category is read once from the code it starts with.
class Error : public std::runtime_error {
public:
  explicit Error(const std::string& message);
  explicit Error(const char* message);

  ErrorCategory category() const noexcept { return category_; }

  // The category of a message: from its leading "ORA-nnnnn" or "PLS-nnnnn" code (after an
  // ORA-06550 position line, from the PL/SQL error it locates); Other without a known code.
  static ErrorCategory categoryOf(std::string_view message);

private:
  ErrorCategory category_;
};

// Ends the current operation silently: the handler guard swallows it and shows nothing.
class Abort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace db

#include "db/Error.h"

#include <array>

namespace db {

namespace {

struct CodeCategory {
  std::string_view code;
  ErrorCategory category;
};

// The codes the backends raise (the stand-in's translation of SQLite, the server's of
// PostgreSQL's SQLSTATEs, the host routines) and the host's Oracle codes of the same failures.
// A code that is not here is Other.
constexpr std::array kCategories{
    // A lock another session holds: SQLite's "database is locked", PostgreSQL's
    // lock_not_available, the job queue's lock.
    CodeCategory{"ORA-00054", ErrorCategory::Busy},  // resource busy (NOWAIT or timeout)

    CodeCategory{"ORA-00001", ErrorCategory::Constraint},  // unique constraint violated
    CodeCategory{"ORA-01400", ErrorCategory::Constraint},  // cannot insert NULL
    CodeCategory{"ORA-01407", ErrorCategory::Constraint},  // cannot update to NULL
    CodeCategory{"ORA-01401", ErrorCategory::Constraint},  // inserted value too large for column
    CodeCategory{"ORA-01438", ErrorCategory::Constraint},  // value larger than the precision
    CodeCategory{"ORA-02290", ErrorCategory::Constraint},  // check constraint violated
    CodeCategory{"ORA-02291", ErrorCategory::Constraint},  // parent key not found
    CodeCategory{"ORA-02292", ErrorCategory::Constraint},  // child record found
    CodeCategory{"ORA-12899", ErrorCategory::Constraint},  // value too large for column

    CodeCategory{"ORA-01012", ErrorCategory::Connection},  // not logged on
    CodeCategory{"ORA-03113", ErrorCategory::Connection},  // end-of-file on communication channel
    CodeCategory{"ORA-03114", ErrorCategory::Connection},  // not connected to ORACLE
    CodeCategory{"ORA-03135", ErrorCategory::Connection},  // connection lost contact
    CodeCategory{"ORA-12170", ErrorCategory::Connection},  // connect timeout
    CodeCategory{"ORA-12541", ErrorCategory::Connection},  // no listener

    CodeCategory{"ORA-00904", ErrorCategory::NotFound},  // invalid identifier (column, function)
    CodeCategory{"ORA-00942", ErrorCategory::NotFound},  // table or view does not exist
    CodeCategory{"ORA-01403", ErrorCategory::NotFound},  // no data found
    CodeCategory{"ORA-04043", ErrorCategory::NotFound},  // object does not exist
    CodeCategory{"ORA-23421", ErrorCategory::NotFound},  // not a job in the job queue
    CodeCategory{"PLS-00201", ErrorCategory::NotFound},  // identifier must be declared
};

// "ORA-06550: line n, column m:" only says where a PL/SQL error is; the next line names it.
constexpr std::string_view kPositionCode = "ORA-06550";

constexpr std::size_t kPrefixLength = 4;  // "ORA-" or "PLS-"
constexpr std::size_t kCodeLength = 9;    // the prefix and five digits

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The "ORA-nnnnn" or "PLS-nnnnn" the text starts with; empty when it starts with none.
std::string_view leadingCode(std::string_view text) {
  if (text.size() < kCodeLength) return {};
  const std::string_view prefix = text.substr(0, kPrefixLength);
  if (prefix != "ORA-" && prefix != "PLS-") return {};
  for (char c : text.substr(kPrefixLength, kCodeLength - kPrefixLength))
    if (!isDigit(c)) return {};
  if (text.size() > kCodeLength && isDigit(text[kCodeLength])) return {};
  return text.substr(0, kCodeLength);
}

}  // namespace

Error::Error(const std::string& message)
    : std::runtime_error(message), category_(categoryOf(message)) {}

Error::Error(const char* message) : std::runtime_error(message), category_(categoryOf(message)) {}

ErrorCategory Error::categoryOf(std::string_view message) {
  std::string_view code = leadingCode(message);
  if (code == kPositionCode) {
    const std::size_t lineEnd = message.find('\n');
    code = lineEnd == std::string_view::npos ? std::string_view{}
                                             : leadingCode(message.substr(lineEnd + 1));
  }
  if (code.empty()) return ErrorCategory::Other;
  for (const CodeCategory& known : kCategories)
    if (known.code == code) return known.category;
  return ErrorCategory::Other;
}

}  // namespace db

#include "db/FormatSettings.h"

namespace db {

namespace {
const char* const kDefaultShortDate = "dd/mm/yyyy";
const char kDefaultDecimal = '.';

// The library runs on the host's user-interface thread only, as the host's own settings do.
std::string& shortDate() {
  static std::string value = kDefaultShortDate;
  return value;
}
char& decimal() {
  static char value = kDefaultDecimal;
  return value;
}
}  // namespace

const std::string& FormatSettings::shortDateFormat() { return shortDate(); }
void FormatSettings::setShortDateFormat(std::string format) { shortDate() = std::move(format); }

const std::string& FormatSettings::longTimeFormat() {
  static const std::string value = "hh:nn:ss";
  return value;
}

char FormatSettings::decimalSeparator() { return decimal(); }
void FormatSettings::setDecimalSeparator(char separator) { decimal() = separator; }

void FormatSettings::reset() {
  shortDate() = kDefaultShortDate;
  decimal() = kDefaultDecimal;
}

}  // namespace db

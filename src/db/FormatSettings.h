#pragma once
// Process-wide conversion settings, the counterpart of the host's regional settings. Every date
// turned into text or parsed from text without an explicit format uses the short date format;
// numbers use the decimal separator. The library sets the short date format when it is loaded;
// tests may change the settings and reset them.

#include <string>

namespace db {

class FormatSettings {
public:
  // "dd/mm/yyyy" unless changed; patterns as DateTime::format takes them.
  static const std::string& shortDateFormat();
  static void setShortDateFormat(std::string format);

  // The time appended to a date that is not at midnight: "hh:nn:ss".
  static const std::string& longTimeFormat();

  // The separator of the fraction when numbers are converted to and from text ('.' unless changed).
  static char decimalSeparator();
  static void setDecimalSeparator(char separator);

  // Back to the defaults above.
  static void reset();
};

}  // namespace db

#pragma once
// An xs:decimal value held exactly as its decimal text, so no digit is lost on the way between
// the message and the program (a double would round amounts such as 0.1).

#include "soap/TRemotable.h"

#include <string>
#include <string_view>

namespace soap {

class TXSDecimal : public TRemotable {
public:
  TXSDecimal();                                // zero
  explicit TXSDecimal(std::string_view text);  // throws std::invalid_argument when not a decimal

  // Canonical text: no sign for zero, no leading zeros, no trailing fraction zeros ("-12.5", "0").
  const std::string& text() const { return text_; }
  void setText(std::string_view text);  // throws std::invalid_argument
  double toDouble() const;

  // Whether `text` is an xs:decimal: optional sign, digits, optional fraction ("+1", "-.5", "3.").
  static bool isValid(std::string_view text);

private:
  std::string text_;
};

}  // namespace soap

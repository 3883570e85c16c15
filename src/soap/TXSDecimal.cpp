/*
 * Checks decimal text and reduces it to one canonical form, so that equal values have equal texts.
 * New text enters through setText, which validates before canonical rewrites it.
 */
#include "soap/TXSDecimal.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace soap {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Expects text that isValid accepts. "-007.50" is split into "007" and "50", trimmed to "7" and
// "5", and becomes "-7.5".
std::string canonical(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string out;
  // Returns before the sign is written, so "-0.00" becomes "0".
  if (whole.empty() && fraction.empty()) return "0";
  if (negative) out += '-';
  // A missing whole part is written as zero: "-.5" becomes "-0.5".
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

}  // namespace

TXSDecimal::TXSDecimal() : text_("0") {}

TXSDecimal::TXSDecimal(std::string_view text) { setText(text); }

bool TXSDecimal::isValid(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  bool digits = false, dot = false;
  for (char c : text) {
    if (isDigit(c)) {
      digits = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  // At least one digit is required on either side of the dot, so "." and "+" fail.
  return digits;
}

void TXSDecimal::setText(std::string_view text) {
  if (!isValid(text)) {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a decimal number");
  }
  text_ = canonical(text);
}

double TXSDecimal::toDouble() const { return std::strtod(text_.c_str(), nullptr); }

}  // namespace soap

#include "db/AsciiText.h"

namespace db {

bool AsciiText::isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char AsciiText::upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

char AsciiText::lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string AsciiText::upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

std::string AsciiText::lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool AsciiText::equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Equal sizes also keep the index below within both texts.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool AsciiText::startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The result points into the caller's text and must not outlive it. Text of blanks alone gives an
// empty view.
std::string_view AsciiText::trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace db

/*
 * Parses bracketed lists of name="value" pairs in one pass and looks values up by name. Nothing is
 * copied: each attribute points into the caller's text, which must outlive the result. The class
 * registry relies on this to work out where a value sits in the text.
 */
#include "soap/AttributeText.h"

#include <stdexcept>

namespace soap {

namespace {

[[noreturn]] void malformed(std::string_view text) {
  throw std::invalid_argument("malformed attribute text '" + std::string(text) + "'");
}

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::vector<Attribute> parseAttributeText(std::string_view text) {
  std::vector<Attribute> out;
  if (text.empty()) return out;
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') malformed(text);
  std::string_view body = text.substr(1, text.size() - 2);
  std::size_t pos = 0;
  auto skipSpaces = [&] {
    while (pos < body.size() && body[pos] == ' ') ++pos;
  };
  while (true) {
    skipSpaces();
    std::size_t start = pos;
    while (pos < body.size() && isNameChar(body[pos])) ++pos;
    // An empty name is refused, which also rejects "[]" and a comma with nothing after it.
    if (pos == start) malformed(text);
    Attribute a;
    a.name = body.substr(start, pos - start);
    if (pos + 1 >= body.size() || body[pos] != '=' || body[pos + 1] != '"') malformed(text);
    pos += 2;
    // The value runs to the next quote. There is no escape for a quote inside it, but commas and
    // brackets are taken literally.
    std::size_t close = body.find('"', pos);
    if (close == std::string_view::npos) malformed(text);
    a.value = body.substr(pos, close - pos);
    pos = close + 1;
    out.push_back(a);
    skipSpaces();
    if (pos == body.size()) break;
    if (body[pos] != ',') malformed(text);
    ++pos;
  }
  return out;
}

std::string_view attributeValue(const std::vector<Attribute>& attributes, std::string_view name) {
  for (const Attribute& a : attributes) {
    if (a.name == name) return a.value;
  }
  return {};
}

}  // namespace soap

#include "webapi/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace webapi {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// For each byte: 0 when it is written as it is, otherwise the letter of its short escape, or 'u'
// for a \u escape.
constexpr std::array<char, 256> makeEscapeTable() {
  std::array<char, 256> t{};
  for (int c = 0; c < 32; ++c) t[c] = 'u';
  t['\b'] = 'b';
  t['\f'] = 'f';
  t['\n'] = 'n';
  t['\r'] = 'r';
  t['\t'] = 't';
  t['"'] = '"';
  t['\\'] = '\\';
  t['/'] = '/';
  return t;
}
constexpr std::array<char, 256> kEscape = makeEscapeTable();

void appendIndent(std::string& out, int level) {
  out.append(static_cast<size_t>(level) * 2, ' ');
}

template <typename Int>
void appendInteger(Int value, std::string& out) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

void writeValue(const nlohmann::ordered_json& v, int level, std::string& out);

void writeObject(const nlohmann::ordered_json& v, int level, std::string& out) {
  if (v.empty()) {
    out += "{}";
    return;
  }
  out += '{';
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ',';
    first = false;
    out += kLineBreak;
    appendIndent(out, level + 1);
    JsonWriter::appendString(it.key(), out);
    out += ':';
    writeValue(it.value(), level + 1, out);
  }
  out += kLineBreak;
  appendIndent(out, level);
  out += '}';
}

void writeArray(const nlohmann::ordered_json& v, int level, std::string& out) {
  if (v.empty()) {
    out += "[]";
    return;
  }
  out += '[';
  bool first = true;
  for (const auto& item : v) {
    if (!first) out += ',';
    first = false;
    out += kLineBreak;
    appendIndent(out, level + 1);
    writeValue(item, level + 1, out);
  }
  out += kLineBreak;
  appendIndent(out, level);
  out += ']';
}

void writeValue(const nlohmann::ordered_json& v, int level, std::string& out) {
  using T = nlohmann::ordered_json::value_t;
  switch (v.type()) {
    case T::object: writeObject(v, level, out); break;
    case T::array: writeArray(v, level, out); break;
    case T::string: JsonWriter::appendString(v.get_ref<const std::string&>(), out); break;
    case T::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case T::number_integer: appendInteger(v.get<int64_t>(), out); break;
    case T::number_unsigned: appendInteger(v.get<uint64_t>(), out); break;
    case T::number_float: JsonWriter::appendNumber(v.get<double>(), out); break;
    case T::null:
    case T::discarded:
    case T::binary: out += "null"; break;
  }
}

}  // namespace

std::string JsonWriter::write(const nlohmann::ordered_json& document) {
  std::string out;
  writeTo(document, out);
  return out;
}

void JsonWriter::writeTo(const nlohmann::ordered_json& document, std::string& out) {
  writeValue(document, 0, out);
}

void JsonWriter::appendString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  const char* run = p;
  for (; p != end; ++p) {
    const char e = kEscape[static_cast<unsigned char>(*p)];
    if (e == 0) continue;
    out.append(run, p);
    if (e == 'u') {
      const auto c = static_cast<unsigned char>(*p);
      const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(esc, 6);
    } else {
      out += '\\';
      out += e;
    }
    run = p + 1;
  }
  out.append(run, end);
  out += '"';
}

void JsonWriter::appendNumber(double value, std::string& out) {
  if (!std::isfinite(value)) {  // JSON has no text for these
    out += "null";
    return;
  }
  if (value == 0.0) value = 0.0;  // no "-0"
  // Fixed notation without a precision gives the shortest text that reads back exactly; the
  // largest double needs 309 digits.
  char buf[360];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  out.append(buf, res.ptr);
}

}  // namespace webapi

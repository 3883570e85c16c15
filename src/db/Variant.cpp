/*
 * Converts, compares and prints dynamically typed values. The numeric, boolean and date
 * conversions switch on type(), give a neutral value for Null, and end in cannotConvert for the
 * kinds they do not accept. Texts go through parseFloatText and parseIntText, which report failure
 * by returning false, so that the caller can try another reading or throw with the offending text.
 * A text may be held directly or shared, and text() hides which from the conversions.
 */
#include "db/Variant.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/FormatSettings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace db {

namespace {

const char* typeName(VariantType t) {
  switch (t) {
    case VariantType::Null: return "Null";
    case VariantType::Bool: return "Boolean";
    case VariantType::Integer: return "Integer";
    case VariantType::Float: return "Float";
    case VariantType::String: return "String";
    case VariantType::DateTime: return "DateTime";
    case VariantType::Blob: return "Blob";
  }
  return "?";
}

[[noreturn]] void cannotConvert(VariantType from, const char* to) {
  throw Error(std::string("Could not convert a value of type ") + typeName(from) + " into type " +
              to);
}

// A number written with the process's decimal separator; nothing else may follow it.
bool parseFloatText(std::string_view text, double& out) {
  // A copy is needed because the separator is rewritten to the '.' that from_chars expects. With
  // ',' as separator "1,5" reads as 1.5, while "1.5" is refused.
  std::string s(AsciiText::trim(text));
  if (s.empty()) return false;
  const char sep = FormatSettings::decimalSeparator();
  if (sep != '.') {
    if (s.find('.') != std::string::npos) return false;
    for (char& c : s)
      if (c == sep) c = '.';
  }
  const char* begin = s.data();
  if (*begin == '+') ++begin;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  // The whole text must be consumed, so "12abc" fails. from_chars also reads "inf" and "nan",
  // which isfinite turns down.
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseIntText(std::string_view text, int64_t& out) {
  std::string_view s = AsciiText::trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// Rounds half to even, as the host converts floating point to integer.
int64_t roundToInt(double v) {
  // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
  // gives 4.
  const double r = std::nearbyint(v);
  // The upper bound is 2^63, which int64_t cannot hold, so it is excluded, while -2^63 is allowed.
  // Written as a negation, the test also catches NaN, for which both comparisons are false.
  if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18))
    throw Error("Floating point value out of the range of an integer");
  return int64_t(r);
}

}  // namespace

std::string formatFloat(double v) {
  // Covers negative zero too, which would otherwise print as "-0".
  if (v == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s(buf);
  // Exponent as the host writes it: "1E20", "1,5E-7".
  size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mantissa = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    bool negative = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
    // Strips the leading zeros of the exponent but keeps at least one digit: "1e-07" ends up as
    // "1E-7".
    exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
    s = mantissa + "E" + (negative ? "-" : "") + exp;
  }
  const char sep = FormatSettings::decimalSeparator();
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

Variant::Variant(std::string v) {
  if (v.size() >= kSharedTextBytes) v_ = SharedText{std::make_shared<std::string>(std::move(v))};
  else v_ = std::move(v);
}

const std::string& Variant::text() const {
  if (v_.index() == kSharedTextIndex) return *std::get<SharedText>(v_).text;
  return std::get<std::string>(v_);
}

std::string Variant::takeString() && {
  std::string out;
  // Moving out is allowed only when this value is the last owner. A text with other owners matches
  // neither of the first two branches, so toString() makes a copy.
  if (v_.index() == kSharedTextIndex && std::get<SharedText>(v_).text.use_count() == 1)
    out = std::move(*std::get<SharedText>(v_).text);
  else if (v_.index() == size_t(VariantType::String)) out = std::move(std::get<std::string>(v_));
  else out = toString();
  // A moved-from string would still count as a text, so the value is set to Null explicitly.
  v_ = std::monostate();
  return out;
}

bool operator==(const Variant& a, const Variant& b) {
  // Texts come first because they can sit under two indexes, direct or shared, which the index
  // comparison below would call different. No conversion takes place between kinds: Integer 1 and
  // Float 1.0 are unequal.
  if (a.type() == VariantType::String && b.type() == VariantType::String)
    return a.text() == b.text();
  if (a.v_.index() != b.v_.index()) return false;
  switch (a.type()) {
    case VariantType::Null: return true;
    case VariantType::Bool: return std::get<bool>(a.v_) == std::get<bool>(b.v_);
    case VariantType::Integer: return std::get<int64_t>(a.v_) == std::get<int64_t>(b.v_);
    case VariantType::Float: return std::get<double>(a.v_) == std::get<double>(b.v_);
    case VariantType::DateTime: return std::get<DateTime>(a.v_) == std::get<DateTime>(b.v_);
    case VariantType::Blob: return std::get<Blob>(a.v_) == std::get<Blob>(b.v_);
    case VariantType::String: break;
  }
  return false;
}

std::string Variant::toString() const {
  switch (type()) {
    case VariantType::Null: return {};
    case VariantType::Bool: return std::get<bool>(v_) ? "True" : "False";
    case VariantType::Integer: return std::to_string(std::get<int64_t>(v_));
    case VariantType::Float: return formatFloat(std::get<double>(v_));
    case VariantType::String: return text();
    case VariantType::DateTime: return std::get<DateTime>(v_).toString();
    case VariantType::Blob: return std::get<Blob>(v_).bytes;
  }
  return {};
}

double Variant::toDouble() const {
  switch (type()) {
    case VariantType::Null: return 0.0;
    case VariantType::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
    case VariantType::Integer: return double(std::get<int64_t>(v_));
    case VariantType::Float: return std::get<double>(v_);
    case VariantType::DateTime: return std::get<DateTime>(v_).days();
    case VariantType::String: {
      const std::string& s = text();
      double d;
      if (!parseFloatText(s, d)) throw Error("'" + s + "' is not a valid floating point value");
      return d;
    }
    case VariantType::Blob: break;
  }
  cannotConvert(type(), "Float");
}

int64_t Variant::toInt() const {
  switch (type()) {
    case VariantType::Null: return 0;
    case VariantType::Bool: return std::get<bool>(v_) ? 1 : 0;
    case VariantType::Integer: return std::get<int64_t>(v_);
    case VariantType::Float: return roundToInt(std::get<double>(v_));
    case VariantType::DateTime: return roundToInt(std::get<DateTime>(v_).days());
    case VariantType::String: {
      const std::string& s = text();
      int64_t i;
      // The integer reading comes first because a double has only 53 bits of precision and would
      // alter large values. The second reading serves texts such as "2.5" (with '.' as separator),
      // which gives 2. "9223372036854775808" overflows the first, reads as 2^63 in the second and
      // is then refused by roundToInt.
      if (parseIntText(s, i)) return i;
      double d;
      if (parseFloatText(s, d)) return roundToInt(d);
      throw Error("'" + s + "' is not a valid integer value");
    }
    case VariantType::Blob: break;
  }
  cannotConvert(type(), "Integer");
}

bool Variant::toBool() const {
  switch (type()) {
    case VariantType::Null: return false;
    case VariantType::Bool: return std::get<bool>(v_);
    case VariantType::Integer: return std::get<int64_t>(v_) != 0;
    case VariantType::Float: return std::get<double>(v_) != 0.0;
    case VariantType::DateTime: return std::get<DateTime>(v_).days() != 0.0;
    case VariantType::String: {
      const std::string& s = text();
      // The words match in any case and after trimming. Other texts are read as numbers, so "0" is
      // false and "2" is true, and an empty text throws.
      const std::string lower = AsciiText::lower(AsciiText::trim(s));
      if (lower == "true") return true;
      if (lower == "false") return false;
      double d;
      if (parseFloatText(s, d)) return d != 0.0;
      throw Error("'" + s + "' is not a valid boolean value");
    }
    case VariantType::Blob: break;
  }
  cannotConvert(type(), "Boolean");
}

DateTime Variant::toDateTime() const {
  switch (type()) {
    case VariantType::Null: return DateTime();
    case VariantType::Integer: return DateTime(double(std::get<int64_t>(v_)));
    case VariantType::Float: return DateTime(std::get<double>(v_));
    case VariantType::DateTime: return std::get<DateTime>(v_);
    case VariantType::String: {
      const std::string& s = text();
      if (auto d = DateTime::parse(s)) return *d;
      throw Error("'" + s + "' is not a valid date");
    }
    case VariantType::Bool:
    case VariantType::Blob: break;
  }
  cannotConvert(type(), "DateTime");
}

// Returns a reference into the value, so it holds only while the value lives unchanged. Null
// throws here, unlike in the other conversions.
const std::string& Variant::blobBytes() const {
  if (type() == VariantType::Blob) return std::get<Blob>(v_).bytes;
  if (type() == VariantType::String) return text();
  cannotConvert(type(), "Blob");
}

}  // namespace db

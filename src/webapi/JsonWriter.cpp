#include "webapi/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The writer runs in two passes over the tree: the first measures the length of the text (exactly,
// except that fractions count at their longest), the second writes it into a string allocated
// once. Documents run to tens of megabytes, and a
// string grown by doubling touches and copies about twice that memory.

namespace webapi {
namespace {

using Json = nlohmann::ordered_json;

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
constexpr char kHex[] = "0123456789abcdef";

// Room kept past the write position beyond what a token needs, so short fixed-size copies need no
// further check.
constexpr size_t kSlack = 64;
// Items of a long list measured to estimate the whole list.
constexpr size_t kSampledItems = 64;
// A line break followed by the indentation of up to 31 levels.
constexpr size_t kMaxInlineIndent = 31;
constexpr char kBreak[] = "\r\n                                                                ";

// Doubles of at most this size that hold a whole number take the integer path.
constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53

#if defined(__SSE2__)
// Bit i set when byte i of the block must be escaped.
inline int specialMask(__m128i x) {
  const __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))),
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('/')),
                   _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F))));
  return _mm_movemask_epi8(special);
}
#endif

// A text to write and how many bytes from its start may be read (a std::string's capacity
// reaches past its length), so the last block of a short text needs no copy.
struct Text {
  const char* begin;
  const char* end;
  const char* readable;

  static Text of(const std::string& s) {
    return {s.data(), s.data() + s.size(), s.data() + s.capacity() + 1};
  }
  static Text of(std::string_view s) {
    return {s.data(), s.data() + s.size(), s.data() + s.size()};
  }
};

// Length of the next run of bytes written as they are, starting at p, sixteen bytes at a time.
inline size_t plainRun(const char* p, const Text& t) {
  const char* start = p;
#if defined(__SSE2__)
  while (t.end - p >= 16) {
    const int mask = specialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (mask != 0) return static_cast<size_t>(p - start) + static_cast<size_t>(__builtin_ctz(mask));
    p += 16;
  }
  const int tail = static_cast<int>(t.end - p);
  if (tail == 0) return static_cast<size_t>(p - start);
  int mask = -1;
  if (t.readable - p >= 16) {
    // The bytes past the end are read but not looked at.
    mask = specialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) & ((1 << tail) - 1);
  } else if (t.end - t.begin >= 16) {
    // The last sixteen bytes of the text; the ones before p are already judged.
    mask =
        specialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.end - 16))) >> (16 - tail);
  }
  if (mask != -1) {
    if (mask != 0) return static_cast<size_t>(p - start) + static_cast<size_t>(__builtin_ctz(mask));
    return static_cast<size_t>(t.end - start);
  }
#endif
  while (p != t.end && kEscape[static_cast<unsigned char>(*p)] == 0) ++p;
  return static_cast<size_t>(p - start);
}

inline size_t escapedLength(const Text& t) {
  size_t length = 2;  // the quotes
  const char* p = t.begin;
  while (p != t.end) {
    const size_t run = plainRun(p, t);
    length += run;
    p += run;
    if (p == t.end) break;
    length += kEscape[static_cast<unsigned char>(*p++)] == 'u' ? 6 : 2;
  }
  return length;
}

inline size_t digitCount(uint64_t v) {
  size_t n = 1;
  while (v >= 10000) {
    v /= 10000;
    n += 4;
  }
  if (v >= 1000) return n + 3;
  if (v >= 100) return n + 2;
  if (v >= 10) return n + 1;
  return n;
}

inline size_t integerLength(uint64_t value) { return digitCount(value); }
inline size_t integerLength(int64_t value) {
  return value < 0 ? 1 + digitCount(0 - static_cast<uint64_t>(value))
                   : digitCount(static_cast<uint64_t>(value));
}

inline bool isExactInteger(double value) {
  return std::fabs(value) < kExactIntegerLimit && value == std::trunc(value);
}

// Writes a number into `d` (at least 360 bytes of room) and returns the end.
inline char* formatNumber(double value, char* d) {
  if (!std::isfinite(value)) return static_cast<char*>(std::memcpy(d, "null", 4)) + 4;
  if (value == 0.0) {
    *d = '0';  // also for -0
    return d + 1;
  }
  if (isExactInteger(value)) return std::to_chars(d, d + 24, static_cast<int64_t>(value)).ptr;
  // Fixed notation without a precision: the shortest text that reads back exactly; the
  // largest double needs 309 digits.
  return std::to_chars(d, d + 360, value, std::chars_format::fixed).ptr;
}

// At least the length of the number's text. A fraction between 1e-5 and 1e15 has at most 17
// significant digits, 5 leading zeros, a sign and a point; other values are formatted to know.
inline size_t numberLength(double value) {
  if (std::isfinite(value) && value != 0.0 && isExactInteger(value))
    return integerLength(static_cast<int64_t>(value));
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e-5 && magnitude < 1e15) return 25;
  char buf[360];
  return static_cast<size_t>(formatNumber(value, buf) - buf);
}

// An estimate of the length of the text: exact for short lists, fractions counted at their longest.
size_t measure(const Json& v, int level) {
  using T = Json::value_t;
  const size_t inner = 2 + static_cast<size_t>(level + 1) * 2;  // line break and indentation
  switch (v.type()) {
    case T::object: {
      const auto& members = *v.get_ptr<const Json::object_t*>();
      if (members.empty()) return 2;
      size_t n = 2 + 2 + static_cast<size_t>(level) * 2 + (members.size() - 1);  // braces, commas
      for (const auto& [name, value] : members)
        n += inner + escapedLength(Text::of(name)) + 1 + measure(value, level + 1);
      return n;
    }
    case T::array: {
      const auto& items = *v.get_ptr<const Json::array_t*>();
      if (items.empty()) return 2;
      size_t n = 2 + 2 + static_cast<size_t>(level) * 2 + (items.size() - 1);
      // Rows of one list look alike: a long list is judged by its first items, with a margin.
      const size_t sampled = std::min(items.size(), kSampledItems);
      size_t sample = 0;
      for (size_t i = 0; i < sampled; ++i) sample += inner + measure(items[i], level + 1);
      if (sampled == items.size()) return n + sample;
      return n + sample / sampled * items.size() * 17 / 16;
    }
    case T::string: return escapedLength(Text::of(*v.get_ptr<const Json::string_t*>()));
    case T::boolean: return *v.get_ptr<const Json::boolean_t*>() ? 4 : 5;
    case T::number_integer: return integerLength(*v.get_ptr<const Json::number_integer_t*>());
    case T::number_unsigned: return integerLength(*v.get_ptr<const Json::number_unsigned_t*>());
    case T::number_float: return numberLength(*v.get_ptr<const Json::number_float_t*>());
    case T::null:
    case T::discarded:
    case T::binary: return 4;
  }
  return 0;
}

// Writes into a string sized by the estimate; each token checks its room first.
class Writer {
public:
  Writer(std::string& out, size_t start, size_t estimate) : out_(out) {
    out_.resize(start + estimate + kSlack);
    d_ = out_.data() + start;
    limit_ = out_.data() + out_.size() - kSlack;
  }
  // Cuts the string to what was written.
  void finish() { out_.resize(static_cast<size_t>(d_ - out_.data())); }

  void value(const Json& v, int level) {
    using T = Json::value_t;
    switch (v.type()) {
      case T::object: object(v, level); break;
      case T::array: array(v, level); break;
      case T::string: string(Text::of(*v.get_ptr<const Json::string_t*>())); break;
      case T::boolean:
        if (*v.get_ptr<const Json::boolean_t*>()) put("true", 4);
        else put("false", 5);
        break;
      case T::number_integer:
        room(24);
        d_ = std::to_chars(d_, d_ + 24, *v.get_ptr<const Json::number_integer_t*>()).ptr;
        break;
      case T::number_unsigned:
        room(24);
        d_ = std::to_chars(d_, d_ + 24, *v.get_ptr<const Json::number_unsigned_t*>()).ptr;
        break;
      case T::number_float: number(*v.get_ptr<const Json::number_float_t*>()); break;
      case T::null:
      case T::discarded:
      case T::binary: put("null", 4); break;
    }
  }

  void string(const Text& t) {
    room(static_cast<size_t>(t.end - t.begin) * 6 + 2);
    *d_++ = '"';
    const char* p = t.begin;
    const char* end = t.end;
    while (p != end) {
      const size_t run = plainRun(p, t);
      std::memcpy(d_, p, run);
      d_ += run;
      p += run;
      if (p == end) break;
      const auto c = static_cast<unsigned char>(*p++);
      const char e = kEscape[c];
      *d_++ = '\\';
      if (e == 'u') {
        const char esc[5] = {'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        std::memcpy(d_, esc, 5);
        d_ += 5;
      } else {
        *d_++ = e;
      }
    }
    *d_++ = '"';
  }

  void number(double value) {
    room(360);
    d_ = formatNumber(value, d_);
  }

private:
  // Makes sure n bytes (plus the slack) fit after the write position.
  void room(size_t n) {
    if (static_cast<size_t>(limit_ - d_) < n) grow(n);
  }
  void grow(size_t n) {
    const size_t used = static_cast<size_t>(d_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + n + kSlack));
    d_ = out_.data() + used;
    limit_ = out_.data() + out_.size() - kSlack;
  }

  void put(const char* s, size_t n) {
    room(n);
    std::memcpy(d_, s, n);
    d_ += n;
  }
  void put(char c) {
    room(1);
    *d_++ = c;
  }

  void lineBreak(int level) {
    const size_t n = 2 + static_cast<size_t>(level) * 2;
    room(n);
    if (static_cast<size_t>(level) <= kMaxInlineIndent / 4) {
      std::memcpy(d_, kBreak, 16);  // fixed size: two moves; the extra bytes are overwritten
    } else {
      for (size_t i = 0; i < n; ++i) d_[i] = i < 2 ? kBreak[i] : ' ';
    }
    d_ += n;
  }

  void object(const Json& v, int level) {
    const auto& members = *v.get_ptr<const Json::object_t*>();
    if (members.empty()) {
      put("{}", 2);
      return;
    }
    put('{');
    bool first = true;
    for (const auto& [name, value] : members) {
      if (!first) put(',');
      first = false;
      lineBreak(level + 1);
      string(Text::of(name));
      put(':');
      this->value(value, level + 1);
    }
    lineBreak(level);
    put('}');
  }

  void array(const Json& v, int level) {
    const auto& items = *v.get_ptr<const Json::array_t*>();
    if (items.empty()) {
      put("[]", 2);
      return;
    }
    put('[');
    bool first = true;
    for (const auto& item : items) {
      if (!first) put(',');
      first = false;
      lineBreak(level + 1);
      value(item, level + 1);
    }
    lineBreak(level);
    put(']');
  }

  std::string& out_;
  char* d_;
  char* limit_;
};

}  // namespace

std::string JsonWriter::write(const nlohmann::ordered_json& document) {
  std::string out;
  writeTo(document, out);
  return out;
}

void JsonWriter::writeTo(const nlohmann::ordered_json& document, std::string& out) {
  Writer w(out, out.size(), measure(document, 0));
  w.value(document, 0);
  w.finish();
}

void JsonWriter::appendString(std::string_view text, std::string& out) {
  const Text t = Text::of(text);
  // Room for the longest escaping, which the writer asks for: sized to the exact length, the
  // writer would double the whole of `out` for each text appended to a long document.
  Writer w(out, out.size(), static_cast<size_t>(t.end - t.begin) * 6 + 2);
  w.string(t);
  w.finish();
}

void JsonWriter::appendNumber(double value, std::string& out) {
  char buf[360];
  out.append(buf, static_cast<size_t>(formatNumber(value, buf) - buf));
}

}  // namespace webapi

#include "hostdb/SqlFunctions.h"

#include "db/AsciiText.h"
#include "db/Calendar.h"
#include "db/Error.h"
#include "db/LetterCase.h"
#include "db/TextFolding.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "hostdb/LogTextIndex.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/ProcedureRegistry.h"
#include "hostdb/Utf8Characters.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace hostdb {

namespace {

using Args = sqlite3_value**;

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
bool isNumeric(sqlite3_value* v) {
  const int t = sqlite3_value_type(v);
  return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// The text of a value as Oracle would convert it.
std::string textOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return SqlFunctions::numberText(sqlite3_value_double(v));
    // NULL becomes an empty text, so callers that must tell the two apart have to test isNull
    // before they convert.
    case SQLITE_NULL: return {};
    default: {
      // sqlite3_value_text has to run before sqlite3_value_bytes: it may convert the value to
      // UTF-8, and the byte count must be that of the converted text. Blobs take this path too.
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
    }
  }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call. That is needed because callers
// pass local strings that are gone when the callback returns.
void resultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) sqlite3_result_null(ctx);  // Oracle: an empty text is NULL
  else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const std::string& msg) {
  sqlite3_result_error(ctx, msg.c_str(), static_cast<int>(msg.size()));
}

// A date argument: a day number, or a text in the default date format.
std::optional<double> dateArg(sqlite3_value* v) {
  if (isNumeric(v)) return sqlite3_value_double(v);
  // parse gives a plain double, so the optional returned here always holds a value and callers
  // dereference it directly. A bad text has to surface as an exception, which is why callers run
  // inside guarded.
  return OracleCalendar::parse(textOf(v), OracleCalendar::kDefaultFormat);
}

double numberArg(sqlite3_value* v) {
  if (isNumeric(v)) return sqlite3_value_double(v);
  std::string s = textOf(v);
  s = std::string(db::AsciiText::trim(s));
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0') throw db::Error("ORA-01722: invalid number");
  return d;
}

// Runs a function body, turning db::Error into the SQL error of the statement.
template <typename F>
void guarded(sqlite3_context* ctx, F body) {
  // SQLite calls these functions from C code, and a C++ exception must not unwind through its
  // frames. Work that can throw therefore belongs inside the body.
  try {
    body();
  } catch (const std::exception& e) {
    resultError(ctx, e.what());
  }
}

HostSession* sessionOf(sqlite3_context* ctx) {
  // The pointer is the one install gave as user data, so the cast is right only for functions
  // registered there.
  return static_cast<HostSession*>(sqlite3_user_data(ctx));
}

// SYSDATE has whole seconds, as an Oracle DATE.
void fnSysdate(sqlite3_context* ctx, int, Args) {
  const double days = sessionOf(ctx)->sysdate().days();
  sqlite3_result_double(ctx, std::floor(days * 86400.0 + 1e-6) / 86400.0);
}

void fnUser(sqlite3_context* ctx, int, Args) { resultText(ctx, sessionOf(ctx)->userName()); }

void fnConcat(sqlite3_context* ctx, int argc, Args argv) {
  std::string out;
  // NULL adds nothing instead of making the whole result NULL, as Oracle's || does: 'a', NULL, 'b'
  // gives "ab". When all parts are empty, resultText returns NULL.
  for (int i = 0; i < argc; ++i) out += textOf(argv[i]);
  resultText(ctx, out);
}

// Carries a SQLite value over to a routine's argument. SQLite has no date type, so a date reaches
// the routine as the number it is stored as, not as a DateTime.
db::Variant variantOf(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return db::Variant(static_cast<int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return db::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT: return db::Variant(textOf(v));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      // A zero-length blob may come with a null pointer, and building a std::string from null is
      // not allowed, hence the empty literal.
      return db::Variant(
          db::Blob{std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)))});
    }
    default: return db::Variant();
  }
}

void resultVariant(sqlite3_context* ctx, const db::Variant& v) {
  switch (v.type()) {
    case db::VariantType::Null: sqlite3_result_null(ctx); break;
    case db::VariantType::Bool: sqlite3_result_int(ctx, v.toBool() ? 1 : 0); break;
    case db::VariantType::Integer: sqlite3_result_int64(ctx, v.toInt()); break;
    case db::VariantType::Float: sqlite3_result_double(ctx, v.toDouble()); break;
    case db::VariantType::DateTime:
      // A DateTime result leaves as a number, converted by Calendar so that the other date
      // functions here can work on it like a stored date.
      sqlite3_result_double(ctx, db::Calendar::fromHostDays(v.toDateTime().days()));
      break;
    case db::VariantType::String: resultText(ctx, v.toString()); break;
    case db::VariantType::Blob: {
      const std::string& b = v.blobBytes();
      // An empty blob becomes NULL, in line with the rule resultText applies to text.
      if (b.empty()) sqlite3_result_null(ctx);
      else sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// Serves ora_call. The first argument must be the routine's name, which SqlRewriter writes into
// the statement, and the rest are its arguments in order. The routine is looked up again on each
// call, so a function removed since the rewrite gives ORA-00904.
void fnCall(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    HostSession* session = sessionOf(ctx);
    const std::string name = textOf(argv[0]);
    const Routine* fn = session->database().procedures().findFunction(name);
    if (!fn) throw db::Error("ORA-00904: \"" + name + "\": invalid identifier");
    std::vector<db::Variant> values;
    for (int i = 1; i < argc; ++i) values.push_back(variantOf(argv[i]));
    // SQL calls pass arguments by position only, so the list of named ones is empty. bind throws
    // when they do not fit, before the function runs.
    CallArguments args = ProcedureRegistry::bind(*fn, std::move(values), {});
    resultVariant(ctx, fn->function(*session, args));
  });
}

void fnNvl(sqlite3_context* ctx, int, Args argv) {
  // Passing the SQLite value through keeps its type, so a number stays a number. No count check is
  // needed because kFunctions registers this with exactly two arguments.
  sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, Args argv) {
  sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

bool sameValue(sqlite3_value* a, sqlite3_value* b) {
  if (isNull(a) || isNull(b)) return isNull(a) && isNull(b);  // DECODE matches NULL with NULL
  // Numbers are compared as doubles, so 1 equals 1.0. A mix of number and text is compared by
  // Oracle's number text: 1 matches '1', and 0.5 matches '.5' but not '0.5'.
  if (isNumeric(a) && isNumeric(b)) return sqlite3_value_double(a) == sqlite3_value_double(b);
  return textOf(a) == textOf(b);
}

void fnDecode(sqlite3_context* ctx, int argc, Args argv) {
  if (argc < 3) return resultError(ctx, "ORA-00938: not enough arguments for function");
  int i = 1;
  // Walks the search and result pairs after the tested value. With DECODE(x, 1, 'a', 2, 'b', 'c')
  // there are 6 arguments: pairs start at 1 and 3, and the loop stops at 5, which is the default.
  // With 5 arguments nothing is left at 5, and the answer is NULL.
  for (; i + 1 < argc; i += 2) {
    if (sameValue(argv[0], argv[i])) return sqlite3_result_value(ctx, argv[i + 1]);
  }
  if (i < argc) return sqlite3_result_value(ctx, argv[i]);
  sqlite3_result_null(ctx);
}

void fnTrunc(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // The type of the second argument chooses the meaning: a text is a date unit, a number is a
    // count of decimal places.
    if (argc > 1 && !isNumeric(argv[1])) {
      // TRUNC(date, 'fmt')
      const std::optional<double> d = dateArg(argv[0]);
      const std::optional<double> r = OracleCalendar::trunc(*d, textOf(argv[1]));
      // The calendar returns no value for a unit it cannot truncate to, and that becomes the
      // Oracle error.
      if (!r) throw db::Error("ORA-01898: too many precision specifiers");
      return sqlite3_result_double(ctx, *r);
    }
    // TRUNC(number[, places]), also TRUNC(date): day numbers are positive, so both cut toward 0.
    const double x = isNumeric(argv[0]) ? sqlite3_value_double(argv[0]) : *dateArg(argv[0]);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // Shifts the wanted digits in front of the decimal point, cuts, and shifts back. With 2 places
    // 12.349 becomes 1234.9, then 1234, then 12.34. With -2 places 1234 becomes 12.34, then 12,
    // then 1200.
    const double scale = std::pow(10.0, places);
    const double r = std::trunc(x * scale) / scale;
    // A whole result goes back as an integer so that it prints and compares without a fraction.
    // The bound lies just under 2^53, up to which a double holds each integer exactly and the cast
    // to 64 bits fits.
    if (places <= 0 && std::fabs(r) < 9e15)
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
    else sqlite3_result_double(ctx, r);
  });
}

// Rounds half away from zero at `places` decimals (left of the point when negative). The scaled
// value is read back from its 15 significant digits first, so that 1.005 at 2 places, stored as
// 1.00499..., rounds as the decimal it was written as.
double roundHalfAway(double x, int places) {
  const double scale = std::pow(10.0, places);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", x * scale);
  return std::round(std::strtod(buf, nullptr)) / scale;
}

void fnRound(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    if (argc > 1 && !isNumeric(argv[1])) {
      // ROUND(date, 'fmt')
      const std::optional<double> r = OracleCalendar::round(*dateArg(argv[0]), textOf(argv[1]));
      if (!r) throw db::Error("ORA-01898: too many precision specifiers");
      return sqlite3_result_double(ctx, *r);
    }
    // ROUND(number[, places]), also ROUND(date) to the nearest day (day numbers are positive).
    const double x = isNumeric(argv[0]) ? sqlite3_value_double(argv[0]) : numberArg(argv[0]);
    const int places = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const double r = roundHalfAway(x, places);
    if (places <= 0 && std::fabs(r) < 9e15)
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
    else sqlite3_result_double(ctx, r);
  });
}

void fnNextDay(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    std::optional<int> day;
    if (isNumeric(argv[1])) {
      const double n = sqlite3_value_double(argv[1]);
      // A numeric weekday must be a whole number from 1 to 7. Anything else, 2.5 for example,
      // leaves day empty and ends in ORA-01846 below, the same as an unknown name.
      if (n >= 1 && n <= 7 && n == std::floor(n)) day = static_cast<int>(n);
    } else {
      day = OracleCalendar::weekdayFromName(textOf(argv[1]));
    }
    if (!day) throw db::Error("ORA-01846: not a valid day of the week");
    sqlite3_result_double(ctx, OracleCalendar::nextDay(*dateArg(argv[0]), *day));
  });
}

void fnLastDay(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, OracleCalendar::lastDay(*dateArg(argv[0])));
  });
}

void fnAddMonths(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    // Fractions of a month are dropped toward zero. The range test comes before the cast to int,
    // since converting a double that does not fit is undefined. It is written as a negated <= so
    // that NaN is refused as well.
    const double months = std::trunc(numberArg(argv[1]));
    // More months than the years 1 to 9999 hold leave the range whatever the date.
    if (!(std::fabs(months) <= 12.0 * db::Calendar::kLastYear)) throw db::Calendar::outOfRange();
    sqlite3_result_double(ctx,
                          OracleCalendar::addMonths(*dateArg(argv[0]), static_cast<int>(months)));
  });
}

void fnMonthsBetween(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const double a = *dateArg(argv[0]), b = *dateArg(argv[1]);
    const CivilDateTime x = OracleCalendar::toCivil(a), y = OracleCalendar::toCivil(b);
    double months = (x.year - y.year) * 12.0 + (x.month - y.month);
    // When both dates are the last day of their month the result is a whole number: 28 February of
    // a common year against 31 January gives exactly 1.
    const bool bothLast = x.day == OracleCalendar::daysInMonth(x.year, x.month) &&
                          y.day == OracleCalendar::daysInMonth(y.year, y.month);
    // Otherwise the day difference, with the time of day, counts in months of 31 days. 15 March
    // against 1 January gives 2 + 14/31, about 2.45. When the day numbers are equal the time of
    // day is ignored.
    if (x.day != y.day && !bothLast)
      months += ((x.day - y.day) + ((a - std::floor(a)) - (b - std::floor(b)))) / 31.0;
    sqlite3_result_double(ctx, months);
  });
}

// TO_CHAR(number, fmt) for the simple masks: 9 and 0 digits, '.' or D decimal point, ',' or G
// group separator, FM to drop the padding.
std::string formatNumber(double value, std::string fmt) {
  bool fm = false;
  std::string upper = db::LetterCase::upper(fmt);
  if (upper.rfind("FM", 0) == 0) {
    fm = true;
    fmt = fmt.substr(2);
    upper = upper.substr(2);
  }
  const std::size_t point = upper.find_first_of(".D");
  const std::string intPart = upper.substr(0, point);
  const std::string fracPart = point == std::string::npos ? "" : upper.substr(point + 1);
  int decimals = 0;
  for (char c : fracPart)
    if (c == '9' || c == '0') ++decimals;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(value));
  std::string digits(buf);
  std::string whole = digits.substr(0, digits.find('.'));
  std::string frac = decimals > 0 ? digits.substr(digits.find('.') + 1) : "";
  int intSlots = 0, zeroFrom = -1;
  for (const char c : intPart) {
    if (c == '9' || c == '0') {
      if (c == '0' && zeroFrom < 0) zeroFrom = intSlots;
      ++intSlots;
    }
  }
  if (static_cast<int>(whole.size()) > intSlots) return std::string(fmt.size() + 1, '#');
  if (whole == "0" && zeroFrom < 0 && intSlots > 0) whole.clear();
  // Fill the integer mask from the right.
  std::string outInt;
  int wi = static_cast<int>(whole.size()) - 1;
  int slot = intSlots - 1;
  for (int i = static_cast<int>(intPart.size()) - 1; i >= 0; --i) {
    const char m = intPart[static_cast<std::size_t>(i)];
    if (m == '9' || m == '0') {
      if (wi >= 0) outInt.insert(outInt.begin(), whole[static_cast<std::size_t>(wi--)]);
      else if (zeroFrom >= 0 && slot >= zeroFrom) outInt.insert(outInt.begin(), '0');
      else outInt.insert(outInt.begin(), ' ');
      --slot;
    } else if (m == ',' || m == 'G') {
      outInt.insert(outInt.begin(), wi >= 0 ? ',' : ' ');
    }
  }
  std::string out = (value < 0 ? "-" : " ") + outInt;
  if (point != std::string::npos) out += "." + frac;
  if (fm) {
    std::string trimmed;
    for (char c : out)
      if (c != ' ') trimmed += c;
    return trimmed;
  }
  // Oracle moves the sign next to the digits.
  const std::size_t firstDigit = out.find_first_not_of(" -");
  if (value < 0 && firstDigit != std::string::npos) {
    out[0] = ' ';
    out[firstDigit - 1] = '-';
  }
  return out;
}

// Tells a number mask from a date mask, as both dates and numbers arrive as numbers. Date masks
// such as "YYYY-MM-DD" or "HH24:MI" contain neither a 0 nor a 9.
bool looksLikeNumberFormat(const std::string& fmt) {
  return fmt.find_first_of("09") != std::string::npos;
}

void fnToChar(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Without a format a numeric value is written as a number. A date must not get here in that
    // form: SqlRewriter sends a TO_CHAR whose argument it recognises as a date to ora_date_text.
    if (argc == 1) return resultText(ctx, textOf(argv[0]));
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    const std::string fmt = textOf(argv[1]);
    if (isNumeric(argv[0]) && looksLikeNumberFormat(fmt))
      return resultText(ctx, formatNumber(sqlite3_value_double(argv[0]), fmt));
    resultText(ctx, OracleCalendar::format(*dateArg(argv[0]), fmt));
  });
}

void fnDateText(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    resultText(ctx, OracleCalendar::format(*dateArg(argv[0]), OracleCalendar::kDefaultFormat));
  });
}

void fnToDate(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    // A number without a format is already a day number and passes through. With a format its
    // digits are parsed as text, so 20240131 works with 'YYYYMMDD'.
    if (isNumeric(argv[0]) && argc == 1)
      return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const std::string fmt = argc > 1 ? textOf(argv[1]) : OracleCalendar::kDefaultFormat;
    sqlite3_result_double(ctx, OracleCalendar::parse(textOf(argv[0]), fmt));
  });
}

void fnToNumber(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    if (isNumeric(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    std::string s = textOf(argv[0]);
    // With a format ('9G999D99', '9,999.99'), its group separators are not part of the number.
    if (argc > 1 && textOf(argv[1]).find_first_of(",G") != std::string::npos) std::erase(s, ',');
    // A decimal comma alone is read as the decimal point.
    if (s.find('.') == std::string::npos && s.find(',') != std::string::npos &&
        s.find(',') == s.rfind(','))
      s[s.find(',')] = '.';
    char* end = nullptr;
    std::size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) throw db::Error("ORA-01722: invalid number");
    const double d = std::strtod(s.c_str() + start, &end);
    while (*end == ' ') ++end;
    if (*end != '\0') throw db::Error("ORA-01722: invalid number");
    sqlite3_result_double(ctx, d);
  });
}

void fnInstr(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    for (int i = 0; i < argc; ++i)
      if (isNull(argv[i])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]), sub = textOf(argv[1]);
    const int64_t pos = argc > 2 ? static_cast<int64_t>(numberArg(argv[2])) : 1;
    const int64_t occurrence = argc > 3 ? static_cast<int64_t>(numberArg(argv[3])) : 1;
    if (occurrence < 1)
      throw db::Error("ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range");
    if (pos == 0) return sqlite3_result_int(ctx, 0);
    const std::vector<std::size_t> offs = Utf8Characters::characterOffsets(s);
    const int64_t chars = static_cast<int64_t>(offs.size()) - 1;
    int64_t found = 0;
    if (pos > 0) {
      for (int64_t i = pos - 1; i < chars; ++i) {
        if (s.compare(offs[static_cast<std::size_t>(i)], sub.size(), sub) == 0 &&
            ++found == occurrence)
          return sqlite3_result_int64(ctx, i + 1);
      }
    } else {
      for (int64_t i = chars + pos; i >= 0; --i) {
        if (s.compare(offs[static_cast<std::size_t>(i)], sub.size(), sub) == 0 &&
            ++found == occurrence)
          return sqlite3_result_int64(ctx, i + 1);
      }
    }
    sqlite3_result_int(ctx, 0);
  });
}

void fnSubstr(sqlite3_context* ctx, int argc, Args argv) {
  guarded(ctx, [&] {
    for (int i = 0; i < argc; ++i)
      if (isNull(argv[i])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]);
    const std::vector<std::size_t> offs = Utf8Characters::characterOffsets(s);
    const int64_t chars = static_cast<int64_t>(offs.size()) - 1;
    int64_t pos = static_cast<int64_t>(std::trunc(numberArg(argv[1])));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = chars + pos + 1;
    if (pos < 1 || pos > chars) return sqlite3_result_null(ctx);
    int64_t len = chars - pos + 1;
    if (argc > 2) {
      const double l = std::trunc(numberArg(argv[2]));
      if (l < 1) return sqlite3_result_null(ctx);
      if (l < static_cast<double>(len)) len = static_cast<int64_t>(l);
    }
    const std::size_t from = offs[static_cast<std::size_t>(pos - 1)];
    const std::size_t to = offs[static_cast<std::size_t>(pos - 1 + len)];
    resultText(ctx, s.substr(from, to - from));
  });
}

void fnUpper(sqlite3_context* ctx, int, Args argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, db::LetterCase::upper(textOf(argv[0])));
}

void fnLower(sqlite3_context* ctx, int, Args argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, db::LetterCase::lower(textOf(argv[0])));
}

// The log search's form of a text: the server's ic.texto_pesquisa gives the same.
void fnTextoPesquisa(sqlite3_context* ctx, int, Args argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  resultText(ctx, db::TextFolding::fold(textOf(argv[0])));
}

// What the log's text index takes for an entry's three texts (LogTextIndex).
// The documents are read in place (they run to tens of megabytes).
void fnTextoIndiceLog(sqlite3_context* ctx, int, Args argv) {
  auto inPlace = [](sqlite3_value* v) {
    // The bytes as stored: sqlite3_value_text would first copy a text bound without its
    // terminating zero to add one.
    if (sqlite3_value_type(v) == SQLITE_NULL) return std::string_view();
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_blob(v));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
  };
  resultText(ctx, LogTextIndex::indexedText(inPlace(argv[0]), inPlace(argv[1]), inPlace(argv[2])));
}

void pad(sqlite3_context* ctx, int argc, Args argv, bool left) {
  guarded(ctx, [&] {
    for (int i = 0; i < argc; ++i)
      if (isNull(argv[i])) return sqlite3_result_null(ctx);
    const std::string s = textOf(argv[0]);
    // Oracle's longest text in SQL is 4000 characters.
    const int64_t width = static_cast<int64_t>(std::trunc(std::min(numberArg(argv[1]), 4000.0)));
    const std::string fill = argc > 2 ? textOf(argv[2]) : std::string(" ");
    if (width <= 0) return sqlite3_result_null(ctx);
    const std::vector<std::size_t> offs = Utf8Characters::characterOffsets(s);
    const int64_t chars = static_cast<int64_t>(offs.size()) - 1;
    if (chars >= width) return resultText(ctx, s.substr(0, offs[static_cast<std::size_t>(width)]));
    const std::vector<std::size_t> fillOffs = Utf8Characters::characterOffsets(fill);
    const int64_t fillChars = static_cast<int64_t>(fillOffs.size()) - 1;
    if (fillChars == 0) return resultText(ctx, s);
    std::string padding;
    for (int64_t i = 0; i < width - chars; ++i) {
      const std::size_t k = static_cast<std::size_t>(i % fillChars);
      padding += fill.substr(fillOffs[k], fillOffs[k + 1] - fillOffs[k]);
    }
    resultText(ctx, left ? padding + s : s + padding);
  });
}

void fnLpad(sqlite3_context* ctx, int argc, Args argv) { pad(ctx, argc, argv, true); }
void fnRpad(sqlite3_context* ctx, int argc, Args argv) { pad(ctx, argc, argv, false); }

void fnMod(sqlite3_context* ctx, int, Args argv) {
  guarded(ctx, [&] {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const double m = numberArg(argv[0]), n = numberArg(argv[1]);
    // The quotient is cut toward zero, so the result takes the sign of the first argument:
    // MOD(-11, 4) is -11 + 8 = -3. A zero divisor returns the first argument and avoids the
    // division.
    const double r = n == 0 ? m : m - n * std::trunc(m / n);
    if (r == std::floor(r) && std::fabs(r) < 9e15)
      sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
    else sqlite3_result_double(ctx, r);
  });
}

void fnChr(sqlite3_context* ctx, int, Args argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const int c = sqlite3_value_int(argv[0]);
  std::string s;
  if (c < 0x80) s += static_cast<char>(c);
  else if (c < 0x800) {
    // Codes from 0x80 are written as two UTF-8 bytes: 233 gives 0xC3 0xA9.
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  resultText(ctx, s);
}

// REPLACE(text, search[, replacement]): Oracle removes the search text when the replacement is
// NULL (an empty text is NULL) and returns the text unchanged when the search text is NULL.
void fnReplace(sqlite3_context* ctx, int argc, Args argv) {
  if (isNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string text = textOf(argv[0]);
  const std::string search = textOf(argv[1]);
  if (search.empty()) return resultText(ctx, text);
  const std::string by = argc > 2 ? textOf(argv[2]) : std::string();
  std::string out;
  std::size_t from = 0;
  // The search goes on behind each match in the source text, so inserted text is never searched
  // again: 'aaa' with 'aa' replaced by 'b' gives "ba".
  for (std::size_t at = text.find(search); at != std::string::npos; at = text.find(search, from)) {
    out.append(text, from, at - from);
    out += by;
    from = at + search.size();
  }
  out.append(text, from, std::string::npos);
  resultText(ctx, out);
}

// One registration: SQLite picks a function by name and argument count, so a name needs a row for
// each count it accepts. A count of -1 takes any number, and the function then has to check argc
// itself if it needs a minimum.
struct FunctionDef {
  const char* name;
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
  bool deterministic;
};

const FunctionDef kFunctions[] = {
    {"ora_sysdate", 0, fnSysdate, false},
    {"ora_user", 0, fnUser, false},
    {"ora_concat", -1, fnConcat, true},
    {"ora_call", -1, fnCall, false},
    {"ora_date_text", 1, fnDateText, true},
    {"nvl", 2, fnNvl, true},
    {"nvl2", 3, fnNvl2, true},
    {"decode", -1, fnDecode, true},
    {"trunc", 1, fnTrunc, true},
    {"trunc", 2, fnTrunc, true},
    {"round", 1, fnRound, true},
    {"round", 2, fnRound, true},
    {"next_day", 2, fnNextDay, true},
    {"last_day", 1, fnLastDay, true},
    {"add_months", 2, fnAddMonths, true},
    {"months_between", 2, fnMonthsBetween, true},
    {"to_char", 1, fnToChar, true},
    {"to_char", 2, fnToChar, true},
    {"to_date", 1, fnToDate, true},
    {"to_date", 2, fnToDate, true},
    {"to_number", 1, fnToNumber, true},
    {"to_number", 2, fnToNumber, true},
    {"instr", 3, fnInstr, true},
    {"instr", 4, fnInstr, true},
    {"substr", 2, fnSubstr, true},
    {"substr", 3, fnSubstr, true},
    {"upper", 1, fnUpper, true},
    {"lower", 1, fnLower, true},
    {"texto_pesquisa", 1, fnTextoPesquisa, true},
    {"texto_indice_log", 3, fnTextoIndiceLog, true},
    {"lpad", 2, fnLpad, true},
    {"lpad", 3, fnLpad, true},
    {"rpad", 2, fnRpad, true},
    {"rpad", 3, fnRpad, true},
    {"concat", 2, fnConcat, true},
    {"mod", 2, fnMod, true},
    {"chr", 1, fnChr, true},
    {"replace", 2, fnReplace, true},
    {"replace", 3, fnReplace, true},
};

}  // namespace

std::string SqlFunctions::numberText(double value) {
  // Whole numbers are printed without an exponent up to this bound. Negative zero would print as
  // "-0" and is changed to "0".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return std::string(buf) == "-0" ? "0" : buf;
  }
  char buf[64];
  // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3 and leaves as ".3".
  // %g also drops trailing zeros.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s(buf);
  // Exponent forms such as "1e+20" are returned as they are. The steps below only remove the zero
  // before a decimal point, after a minus sign too: "-0.25" becomes "-.25".
  if (s.find('e') != std::string::npos) return s;
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

void SqlFunctions::install(sqlite3* db, HostSession* session) {
  // Each function receives the same session pointer. SQLite gets no destructor for it, so
  // ownership stays with the caller.
  for (const FunctionDef& f : kFunctions) {
    const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, f.name, f.args, flags, session, f.fn, nullptr, nullptr, nullptr);
  }
}

}  // namespace hostdb

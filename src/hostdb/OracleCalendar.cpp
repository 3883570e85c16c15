#include "hostdb/OracleCalendar.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/LetterCase.h"
#include "hostdb/Utf8Characters.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace hostdb {

namespace {

// Indexed by month - 1. parse compares these names with upper-cased input and caseLike lowers them
// for output, so the entries must stay in upper case.
const std::array<const char*, 12> kMonths = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                             "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                             "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
const std::array<const char*, 12> kMonthsShort = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                  "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
const std::array<const char*, 12> kMonthsEnglish = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Index 0 is Sunday, which matches dayOfWeek(days) - 1; another order would shift the names in
// format and the numbers from weekdayFromName.
const std::array<const char*, 7> kDays = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA",
                                          "QUARTA-FEIRA", "QUINTA-FEIRA",  "SEXTA-FEIRA",
                                          "SÁBADO"};
const std::array<const char*, 7> kDaysShort = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
const std::array<const char*, 7> kDaysEnglish = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                                 "THURSDAY", "FRIDAY", "SATURDAY"};

// Format elements, longest first so that "MONTH" wins over "MON" and "MM".
const std::array<const char*, 31> kElements = {
    "SSSSS", "SYYYY", "MONTH", "A.M.", "P.M.", "YYYY", "RRRR", "HH24", "HH12", "YYY", "DDD",
    "DAY",   "MON",   "FF3",   "YY",   "RR",   "MM",   "DD",   "DY",   "HH",   "MI",  "SS",
    "AM",    "PM",    "IW",    "WW",   "FM",   "FX",   "FF",   "Q",    "D"};

// One piece of a format. An empty element marks literal text, and that test is how format and
// parse tell the two kinds apart.
struct FormatItem {
  std::string element;  // upper case element, or empty for literal text
  std::string literal;  // literal text to copy (punctuation or "quoted")
  std::string written;  // the element as written (for the case of names)
};

std::vector<FormatItem> splitFormat(std::string_view fmt) {
  std::vector<FormatItem> items;
  std::size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c == '"') {
      const std::size_t close = fmt.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? fmt.size() : close;
      items.push_back({"", std::string(fmt.substr(i + 1, end - i - 1)), ""});
      i = end == fmt.size() ? end : end + 1;
      continue;
    }
    bool found = false;
    for (const char* e : kElements) {
      const std::size_t len = std::strlen(e);
      if (db::AsciiText::startsWithIgnoringCase(fmt.substr(i), e)) {
        items.push_back({e, "", std::string(fmt.substr(i, len))});
        i += len;
        found = true;
        break;
      }
    }
    if (found) continue;
    if (std::isalnum(static_cast<unsigned char>(c)))
      throw db::Error("ORA-01821: date format not recognized");
    items.push_back({"", std::string(1, c), ""});
    ++i;
  }
  return items;
}

// Writes a name in the case the element was written: "MONTH" upper, "Month" capitalised, "month"
// lower.
std::string caseLike(const std::string& upperName, const std::string& written) {
  if (written.size() >= 2 && std::islower(static_cast<unsigned char>(written[0])))
    return db::LetterCase::lower(upperName);
  if (written.size() >= 2 && std::islower(static_cast<unsigned char>(written[1]))) {
    std::string lowered = db::LetterCase::lower(upperName);
    // The first letter of every name used here is ASCII.
    if (!lowered.empty()) lowered[0] = db::AsciiText::upper(lowered[0]);
    return lowered;
  }
  return upperName;
}

std::string padded(std::string text, std::size_t width, bool fill) {
  if (!fill) return text;
  std::size_t chars = Utf8Characters::length(text);
  while (chars < width) {
    text += ' ';
    ++chars;
  }
  return text;
}

// The width is a minimum for the digits, and the sign goes in front of the zeros: 5 with width 2
// gives "05", or "5" when fill is off.
std::string number(int64_t v, int width, bool fill) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (fill)
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return v < 0 ? "-" + s : s;
}

}  // namespace

double OracleCalendar::fromDate(int year, int month, int day) {
  return static_cast<double>(db::Calendar::dayNumber(year, month, day));
}

double OracleCalendar::fromCivil(const CivilDateTime& t) { return db::Calendar::fromCivil(t); }

CivilDateTime OracleCalendar::toCivil(double days) { return db::Calendar::toCivil(days); }

int OracleCalendar::daysInMonth(int year, int month) {
  return db::Calendar::daysInMonth(year, month);
}

int OracleCalendar::dayOfWeek(double days) {
  db::Calendar::checkRange(days);
  // floor is needed before the cast because day numbers go below zero: -0.25 belongs to day -1,
  // while the cast alone would give day 0. The range check comes first, as casting a double that
  // does not fit the integer is undefined.
  return db::Calendar::dayOfWeek(static_cast<int64_t>(std::floor(days)));
}

double OracleCalendar::truncDay(double days) {
  db::Calendar::checkRange(days);
  return std::floor(days);
}

std::optional<double> OracleCalendar::trunc(double days, std::string_view format) {
  std::string f = db::LetterCase::upper(std::string(format));
  while (!f.empty() && f.back() == ' ') f.pop_back();
  const CivilDateTime t = toCivil(days);
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return fromDate(t.year, t.month, 1);
  if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" ||
      f == "RRRR" || f == "RR")
    return fromDate(t.year, 1, 1);
  if (f == "DD" || f == "DDD" || f == "J") return std::floor(days);
  if (f == "HH" || f == "HH12" || f == "HH24") return std::floor(days) + t.hour / 24.0;
  if (f == "MI") return std::floor(days) + (t.hour * 60 + t.minute) / 1440.0;
  if (f == "D" || f == "DY" || f == "DAY") return std::floor(days) - (dayOfWeek(days) - 1);
  if (f == "IW") return std::floor(days) - ((dayOfWeek(days) + 5) % 7);
  if (f == "Q") return fromDate(t.year, ((t.month - 1) / 3) * 3 + 1, 1);
  return std::nullopt;
}

double OracleCalendar::addMonths(double days, int months) {
  const CivilDateTime t = toCivil(days);
  const double time = days - std::floor(days);
  // Counts months from year 0 so that years carry over by division. 31 January 2024 plus 1 gives
  // 24289, which is year 2024 and month 2; the day then becomes 29.
  int total = t.year * 12 + (t.month - 1) + months;
  int year = total / 12;
  int month = total % 12 + 1;
  // C++ division rounds towards zero, so a negative total needs rounding down by hand to keep the
  // month in 1 to 12: -1 gives year -1, month 12.
  if (total < 0 && total % 12 != 0) {
    year = (total - 11) / 12;
    month = total - year * 12 + 1;
  }
  const int dim = daysInMonth(year, month);
  // Oracle: the last day of a month maps to the last day of the resulting month.
  int day = (t.day == daysInMonth(t.year, t.month) || t.day > dim) ? dim : t.day;
  return fromDate(year, month, day) + time;
}

// Only the day changes; the time of day is added back. 10 February 2024 at 14:00 gives 29 February
// at 14:00.
double OracleCalendar::lastDay(double days) {
  const CivilDateTime t = toCivil(days);
  return fromDate(t.year, t.month, daysInMonth(t.year, t.month)) + (days - std::floor(days));
}

double OracleCalendar::nextDay(double days, int weekday) {
  const int current = dayOfWeek(days);
  // Adding 7 keeps the remainder from going negative: from Saturday (7) to Sunday (1) is 1 day. A
  // result of 0 means the same weekday, which must be a full week later.
  int ahead = (weekday - current + 7) % 7;
  if (ahead == 0) ahead = 7;
  // The sum does not pass through db::Calendar, so a result beyond the last permitted day has to
  // be caught here.
  db::Calendar::checkRange(days + ahead);
  return days + ahead;
}

std::optional<int> OracleCalendar::weekdayFromName(std::string_view name) {
  std::string n = db::LetterCase::upper(std::string(name));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  while (!n.empty() && n.front() == ' ') n.erase(n.begin());
  if (n.size() == 1 && n[0] >= '1' && n[0] <= '7') return n[0] - '0';
  for (int i = 0; i < 7; ++i) {
    if (n == kDays[i] || n == kDaysShort[i] || n == kDaysEnglish[i] ||
        n == std::string(kDaysEnglish[i]).substr(0, 3))
      return i + 1;
    // Portuguese names without "-FEIRA" and without the accent.
    std::string full = kDays[i];
    const std::size_t dash = full.find('-');
    if (dash != std::string::npos && n == full.substr(0, dash)) return i + 1;
  }
  if (n == "TERCA" || n == "TERCA-FEIRA") return 3;
  if (n == "SABADO" || n == "SAB") return 7;
  return std::nullopt;
}

std::span<const char* const> OracleCalendar::monthNames() { return kMonths; }
std::span<const char* const> OracleCalendar::shortMonthNames() { return kMonthsShort; }
std::span<const char* const> OracleCalendar::dayNames() { return kDays; }
std::span<const char* const> OracleCalendar::shortDayNames() { return kDaysShort; }

// Appends one piece for each format item. An element added to kElements needs a branch here too,
// since one without a branch writes nothing and raises no error.
std::string OracleCalendar::format(double days, std::string_view fmt) {
  const CivilDateTime t = toCivil(days);
  std::string out;
  bool fill = true;
  for (const FormatItem& item : splitFormat(fmt)) {
    const std::string& e = item.element;
    if (e.empty()) {
      out += item.literal;
    } else if (e == "FM") {
      // FM is a switch that holds until the next FM: "FMDD/MM" writes 5/3 for 5 March, and
      // "FMDD/FMMM" writes 5/03.
      fill = !fill;
    } else if (e == "FX") {
    } else if (e == "YYYY" || e == "RRRR" || e == "SYYYY") {
      out += number(t.year, 4, fill);
    } else if (e == "YYY") {
      out += number(t.year % 1000, 3, fill);
    } else if (e == "YY" || e == "RR") {
      out += number(t.year % 100, 2, fill);
    } else if (e == "MM") {
      out += number(t.month, 2, fill);
    } else if (e == "MON") {
      out += caseLike(kMonthsShort[t.month - 1], item.written);
    } else if (e == "MONTH") {
      out += padded(caseLike(kMonths[t.month - 1], item.written), 9, fill);
    } else if (e == "DD") {
      out += number(t.day, 2, fill);
    } else if (e == "DDD") {
      // Days since 1 January plus 1, so 1 February is 032.
      out += number(static_cast<int64_t>(std::floor(days) - fromDate(t.year, 1, 1)) + 1, 3, fill);
    } else if (e == "D") {
      out += std::to_string(dayOfWeek(days));
    } else if (e == "DY") {
      out += caseLike(kDaysShort[dayOfWeek(days) - 1], item.written);
    } else if (e == "DAY") {
      out += padded(caseLike(kDays[dayOfWeek(days) - 1], item.written), 13, fill);
    } else if (e == "HH24") {
      out += number(t.hour, 2, fill);
    } else if (e == "HH" || e == "HH12") {
      int h = t.hour % 12;
      // Midnight and noon both leave 0 after the modulo and are written as 12.
      out += number(h == 0 ? 12 : h, 2, fill);
    } else if (e == "MI") {
      out += number(t.minute, 2, fill);
    } else if (e == "SS") {
      out += number(t.second, 2, fill);
    } else if (e == "SSSSS") {
      out += number((t.hour * 60 + t.minute) * 60 + t.second, 5, fill);
    } else if (e == "FF" || e == "FF3") {
      // Zeros are kept even under FM, because 5 milliseconds written as "5" would read as half a
      // second.
      out += number(t.millisecond, 3, true);
    } else if (e == "AM" || e == "PM") {
      out += caseLike(t.hour < 12 ? "AM" : "PM", item.written);
    } else if (e == "A.M." || e == "P.M.") {
      out += caseLike(t.hour < 12 ? "A.M." : "P.M.", item.written);
    } else if (e == "Q") {
      out += std::to_string((t.month - 1) / 3 + 1);
    } else if (e == "WW") {
      // Weeks here are blocks of seven days from 1 January, whatever its weekday: 7 January is in
      // week 1 and 8 January in week 2.
      out +=
          number(static_cast<int64_t>(std::floor(days) - fromDate(t.year, 1, 1)) / 7 + 1, 2, fill);
    } else if (e == "IW") {
      // ISO week: the week (Monday first) that holds the Thursday of this week.
      const double monday = std::floor(days) - ((dayOfWeek(days) + 5) % 7);
      // The year is taken from the Thursday, not from the date itself. Sunday 1 January 2023 has
      // its Thursday on 29 December 2022, 362 days into that year, so it is in week 362 / 7 + 1 =
      // 52.
      const CivilDateTime th = toCivil(monday + 3);
      out += number(static_cast<int64_t>(monday + 3 - fromDate(th.year, 1, 1)) / 7 + 1, 2, fill);
    }
  }
  return out;
}

double OracleCalendar::parse(std::string_view text, std::string_view fmt) {
  const std::vector<FormatItem> items = splitFormat(fmt);
  const double now = localNow();
  const CivilDateTime today = toCivil(now);
  int year = today.year, month = today.month, day = 1;
  int hour = 0, minute = 0, second = 0;
  int dayOfYear = 0;
  bool pm = false, meridian = false;
  std::size_t pos = 0;
  auto skipSeparators = [&] {
    while (pos < text.size() && !std::isalnum(static_cast<unsigned char>(text[pos])) &&
           static_cast<unsigned char>(text[pos]) < 0x80)
      ++pos;
  };
  auto readNumber = [&](std::size_t maxDigits) -> std::optional<int> {
    skipSeparators();
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    std::size_t start = pos;
    int v = 0;
    while (pos < text.size() && pos - start < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos])))
      v = v * 10 + (text[pos++] - '0');
    if (pos == start) return std::nullopt;
    return negative ? -v : v;
  };
  auto readName = [&](auto& names, std::size_t count, std::size_t minLen) -> std::optional<int> {
    skipSeparators();
    std::string rest = db::LetterCase::upper(std::string(text.substr(pos)));
    int best = -1;
    std::size_t bestLen = 0;
    for (std::size_t i = 0; i < count && i < names.size(); ++i) {
      std::string name = names[i];
      if (name.size() >= minLen && rest.compare(0, name.size(), name) == 0 &&
          name.size() > bestLen) {
        best = static_cast<int>(i);
        bestLen = name.size();
      }
    }
    if (best < 0) return std::nullopt;
    pos += bestLen;
    return best;
  };
  auto fail = [&](const char* msg) -> double { throw db::Error(msg); };

  for (const FormatItem& item : items) {
    const std::string& e = item.element;
    if (e.empty() || e == "FM" || e == "FX") continue;
    skipSeparators();
    if (pos >= text.size()) break;  // trailing elements take their defaults
    std::optional<int> v;
    if (e == "YYYY" || e == "SYYYY" || e == "RRRR") {
      const std::size_t start = pos;
      v = readNumber(4);
      if (!v) return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
      // RRRR with two digits behaves like RR.
      if (e == "RRRR" && pos - start <= 2) {
        const int cur = today.year % 100, century = today.year - cur;
        year = *v < 50 ? (cur < 50 ? century + *v : century + 100 + *v)
                       : (cur < 50 ? century - 100 + *v : century + *v);
      } else {
        year = *v;
      }
      if (year == 0)
        return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    } else if (e == "YYY") {
      if (!(v = readNumber(3))) return fail("ORA-01861: literal does not match format string");
      year = today.year - today.year % 1000 + *v;
    } else if (e == "YY") {
      if (!(v = readNumber(2))) return fail("ORA-01861: literal does not match format string");
      year = today.year - today.year % 100 + *v;
    } else if (e == "RR") {
      if (!(v = readNumber(2))) return fail("ORA-01861: literal does not match format string");
      const int cur = today.year % 100, century = today.year - cur;
      year = *v < 50 ? (cur < 50 ? century + *v : century + 100 + *v)
                     : (cur < 50 ? century - 100 + *v : century + *v);
    } else if (e == "MM") {
      if (!(v = readNumber(2)) || *v < 1 || *v > 12) return fail("ORA-01843: not a valid month");
      month = *v;
    } else if (e == "MON" || e == "MONTH") {
      if ((v = readName(kMonths, 12, 1))) month = *v + 1;
      else if ((v = readName(kMonthsEnglish, 12, 1))) month = *v + 1;
      else if ((v = readName(kMonthsShort, 12, 1))) month = *v + 1;
      else {
        // English abbreviations.
        static const std::array<const char*, 12> en = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        if ((v = readName(en, 12, 1))) month = *v + 1;
        else return fail("ORA-01843: not a valid month");
      }
    } else if (e == "DD") {
      if (!(v = readNumber(2)))
        return fail("ORA-01847: day of month must be between 1 and last day of month");
      day = *v;
    } else if (e == "DDD") {
      if (!(v = readNumber(3)) || *v < 1 || *v > 366)
        return fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
      dayOfYear = *v;
    } else if (e == "D") {
      if (!(v = readNumber(1)) || *v < 1 || *v > 7)
        return fail("ORA-01839: date not valid for month specified");
    } else if (e == "DY" || e == "DAY") {
      if (!readName(kDays, 7, 1) && !readName(kDaysShort, 7, 1) && !readName(kDaysEnglish, 7, 1))
        return fail("ORA-01846: not a valid day of the week");
    } else if (e == "HH24") {
      if (!(v = readNumber(2)) || *v < 0 || *v > 23)
        return fail("ORA-01850: hour must be between 0 and 23");
      hour = *v;
    } else if (e == "HH" || e == "HH12") {
      if (!(v = readNumber(2)) || *v < 1 || *v > 12)
        return fail("ORA-01849: hour must be between 1 and 12");
      hour = *v % 12;
      meridian = true;
    } else if (e == "MI") {
      if (!(v = readNumber(2)) || *v < 0 || *v > 59)
        return fail("ORA-01851: minutes must be between 0 and 59");
      minute = *v;
    } else if (e == "SS") {
      if (!(v = readNumber(2)) || *v < 0 || *v > 59)
        return fail("ORA-01852: seconds must be between 0 and 59");
      second = *v;
    } else if (e == "SSSSS") {
      if (!(v = readNumber(5)) || *v < 0 || *v > 86399)
        return fail("ORA-01853: seconds in day must be between 0 and 86399");
      hour = *v / 3600;
      minute = (*v / 60) % 60;
      second = *v % 60;
    } else if (e == "AM" || e == "PM" || e == "A.M." || e == "P.M.") {
      std::string rest = db::LetterCase::upper(std::string(text.substr(pos, 4)));
      if (rest.rfind("PM", 0) == 0 || rest.rfind("P.M.", 0) == 0) pm = true;
      else if (!(rest.rfind("AM", 0) == 0 || rest.rfind("A.M.", 0) == 0))
        return fail("ORA-01855: AM/A.M. or PM/P.M. required");
      pos += rest[1] == '.' ? 4 : 2;
    } else if (e == "FF" || e == "FF3") {
      readNumber(9);
    } else {
      return fail("ORA-01821: date format not recognized");
    }
  }
  skipSeparators();
  if (pos < text.size())
    return fail("ORA-01830: date format picture ends before converting entire input string");
  if (meridian && pm) hour += 12;
  if (dayOfYear > 0)
    return fromDate(year, 1, 1) + dayOfYear - 1 + (hour * 3600 + minute * 60 + second) / 86400.0;
  if (day < 1 || day > daysInMonth(year, month))
    return fail("ORA-01847: day of month must be between 1 and last day of month");
  return fromCivil({year, month, day, hour, minute, second, 0});
}

double OracleCalendar::localNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r fills the caller's struct, so concurrent calls do not share the static buffer of
  // localtime.
  localtime_r(&secs, &local);
  const int ms =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, ms});
}

}  // namespace hostdb

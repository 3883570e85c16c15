#include "db/DateTime.h"

#include "db/AsciiText.h"
#include "db/FormatSettings.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <string_view>
#include <vector>

namespace db {

namespace {

// The whole day and the milliseconds of the day of a host day number.
void split(double days, int64_t& day, int64_t& ms) {
  // For -1.25 the continuous value is -0.75, which is 29/12/1899 06:00, so day is -1 and ms is
  // 21600000. ms counts forward from midnight on both sides of day 0.
  const CivilTime t = Calendar::toCivil(Calendar::fromHostDays(days));
  day = Calendar::dayNumber(t.year, t.month, t.day);
  ms = ((int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

std::optional<DateTime>& fixedNow() {
  static std::optional<DateTime> value;
  return value;
}

void appendNumber(std::string& out, int64_t v, int width) {
  // width is a minimum and the sign does not count towards it: -5 with width 3 gives "-005", and
  // 123 with width 2 stays "123".
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (v < 0) out += '-';
  for (int i = int(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

bool parseNumber(std::string_view s, int& out) {
  // At most four digits, so v cannot pass 9999, let alone overflow. Signs and blanks are refused,
  // and out keeps its value on failure.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

std::vector<std::string_view> splitAt(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(sep, start);
    // Empty parts are kept: "1//2" gives three, and parseNumber() then refuses the middle one. The
    // parts are views into s, so its text must outlive them.
    parts.push_back(
        s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

bool parseTime(std::string_view s, int& h, int& n, int& sec, int& ms) {
  h = n = sec = ms = 0;
  std::string_view main = s;
  size_t dot = s.find('.');
  if (dot != std::string_view::npos) {
    main = s.substr(0, dot);
    std::string_view frac = s.substr(dot + 1);
    if (frac.size() > 3 || !parseNumber(frac, ms)) return false;
    // The digits are a decimal fraction of a second: "5" becomes 500 milliseconds and "05" becomes
    // 50.
    for (size_t i = frac.size(); i < 3; ++i) ms *= 10;
  }
  auto parts = splitAt(main, ':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  if (!parseNumber(parts[0], h) || !parseNumber(parts[1], n)) return false;
  if (parts.size() == 3 && !parseNumber(parts[2], sec)) return false;
  // parseNumber() yields no negative number, so the upper bounds are enough.
  return h < 24 && n < 60 && sec < 60;
}

}  // namespace

DateTime DateTime::fromCivil(const CivilTime& t) {
  return DateTime(Calendar::toHostDays(Calendar::fromCivil(t)));
}

DateTime DateTime::fromDate(int year, int month, int day) {
  // A whole day number is the same in both ways of writing, so no toHostDays() is needed.
  return DateTime(double(Calendar::dayNumber(year, month, day)));
}

CivilTime DateTime::toCivil() const { return Calendar::toCivil(Calendar::fromHostDays(days_)); }

DateTime DateTime::date() const {
  int64_t day, ms;
  split(days_, day, ms);
  return DateTime(double(day));
}

int DateTime::dayOfWeek() const {
  int64_t day, ms;
  split(days_, day, ms);
  return Calendar::dayOfWeek(day);
}

std::string DateTime::format(const std::string& pattern) const {
  const CivilTime t = toCivil();
  std::string out;
  bool afterHour = false;  // "m" right after an hour means minutes
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {  // quoted literal text
      size_t end = pattern.find(c, i + 1);
      if (end == std::string::npos) end = pattern.size();
      out.append(pattern, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const char lc = AsciiText::lower(c);
    size_t run = 1;
    while (i + run < pattern.size() && AsciiText::lower(pattern[i + run]) == lc) ++run;
    switch (lc) {
      case 'y':
        if (run >= 3) appendNumber(out, t.year, 4);
        else appendNumber(out, t.year % 100, 2);
        afterHour = false;
        break;
      case 'm':
        appendNumber(out, afterHour ? t.minute : t.month, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'd':
        appendNumber(out, t.day, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'h':
        appendNumber(out, t.hour, run >= 2 ? 2 : 1);
        afterHour = true;
        break;
      case 'n':
        appendNumber(out, t.minute, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 's':
        appendNumber(out, t.second, run >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'z':
        appendNumber(out, t.millisecond, run >= 3 ? 3 : 1);
        afterHour = false;
        break;
      default: out.append(pattern, i, run); break;
    }
    i += run;
  }
  return out;
}

std::string DateTime::toString() const {
  int64_t day, ms;
  split(days_, day, ms);
  std::string text = format(FormatSettings::shortDateFormat());
  if (ms != 0) text += " " + format(FormatSettings::longTimeFormat());
  return text;
}

std::optional<DateTime> DateTime::parse(const std::string& input) {
  std::string_view text = AsciiText::trim(input);
  std::string_view datePart = text, timePart;
  size_t space = text.find_first_of(" \t");
  if (space != std::string_view::npos) {
    datePart = text.substr(0, space);
    timePart = AsciiText::trim(text.substr(space));
  }

  // Order of day, month and year and the separator come from the short date format.
  const std::string& fmt = FormatSettings::shortDateFormat();
  char sep = '/';
  std::string order;
  for (char c : fmt) {
    const char lc = AsciiText::lower(c);
    if (lc == 'd' || lc == 'm' || lc == 'y') {
      if (order.find(lc) == std::string::npos) order += lc;
    } else if (!std::isalpha(static_cast<unsigned char>(c)) && sep == '/' && !order.empty()) {
      sep = c;
    }
  }
  if (order.size() != 3) order = "dmy";

  auto parts = splitAt(datePart, sep);
  if (parts.size() != 3) return std::nullopt;
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    int v;
    if (!parseNumber(parts[i], v)) return std::nullopt;
    if (order[i] == 'd') day = v;
    else if (order[i] == 'm') month = v;
    else {
      year = v;
      if (parts[i].size() <= 2) year += year < 50 ? 2000 : 1900;
    }
  }
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > Calendar::daysInMonth(year, month))
    return std::nullopt;

  CivilTime t{year, month, day};
  if (!timePart.empty() && !parseTime(timePart, t.hour, t.minute, t.second, t.millisecond))
    return std::nullopt;
  return fromCivil(t);
}

DateTime DateTime::now() {
  if (fixedNow()) return *fixedNow();
  const auto tp = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()) % 1000;
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  return fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, int(ms.count())});
}

void DateTime::setFixedNow(DateTime t) { fixedNow() = t; }
void DateTime::clearFixedNow() { fixedNow().reset(); }

}  // namespace db

#include "db/DateTime.h"

#include "db/FormatSettings.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string_view>
#include <vector>

namespace db {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;   // 01/01/1970 counted from 30/12/1899

// Days since 01/01/1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// The whole day and the milliseconds of the day. Before 30/12/1899 the fraction counts forward
// from the day's midnight too (-1.25 is 29/12/1899 06:00), as the host's date type does.
void split(double days, int64_t& day, int64_t& ms) {
  const double whole = std::trunc(days);
  day = int64_t(whole);
  ms = std::llround(std::fabs(days - whole) * double(kMsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    day += days < 0 ? -1 : 1;
  }
}

std::optional<DateTime>& fixedNow() {
  static std::optional<DateTime> value;
  return value;
}

void appendNumber(std::string& out, int64_t v, int width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (v < 0) out += '-';
  for (int i = int(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

bool parseNumber(std::string_view s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> splitAt(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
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
    for (size_t i = frac.size(); i < 3; ++i) ms *= 10;
  }
  auto parts = splitAt(main, ':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  if (!parseNumber(parts[0], h) || !parseNumber(parts[1], n)) return false;
  if (parts.size() == 3 && !parseNumber(parts[2], sec)) return false;
  return h < 24 && n < 60 && sec < 60;
}

}  // namespace

DateTime DateTime::fromCivil(const CivilTime& t) {
  const double day = double(daysFromCivil(t.year, t.month, t.day) + kUnixEpochDay);
  const double frac =
      double(((int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond) /
      double(kMsPerDay);
  return DateTime(day < 0 ? day - frac : day + frac);
}

DateTime DateTime::fromDate(int year, int month, int day) {
  return DateTime(double(daysFromCivil(year, month, day) + kUnixEpochDay));
}

CivilTime DateTime::toCivil() const {
  int64_t day, ms;
  split(days_, day, ms);
  CivilTime t;
  civilFromDays(day - kUnixEpochDay, t.year, t.month, t.day);
  t.hour = int(ms / 3600000);
  t.minute = int(ms / 60000 % 60);
  t.second = int(ms / 1000 % 60);
  t.millisecond = int(ms % 1000);
  return t;
}

DateTime DateTime::date() const {
  int64_t day, ms;
  split(days_, day, ms);
  return DateTime(double(day));
}

int DateTime::dayOfWeek() const {
  int64_t day, ms;
  split(days_, day, ms);
  // Day 0 (30/12/1899) was a Saturday.
  return int(((day % 7 + 7) % 7 + 6) % 7) + 1;
}

std::string DateTime::format(const std::string& pattern) const {
  const CivilTime t = toCivil();
  std::string out;
  bool afterHour = false;   // "m" right after an hour means minutes
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {   // quoted literal text
      size_t end = pattern.find(c, i + 1);
      if (end == std::string::npos) end = pattern.size();
      out.append(pattern, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const char lc = char(std::tolower(static_cast<unsigned char>(c)));
    size_t run = 1;
    while (i + run < pattern.size() &&
           std::tolower(static_cast<unsigned char>(pattern[i + run])) == lc)
      ++run;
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
      default:
        out.append(pattern, i, run);
        break;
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
  std::string_view text = trim(input);
  std::string_view datePart = text, timePart;
  size_t space = text.find_first_of(" \t");
  if (space != std::string_view::npos) {
    datePart = text.substr(0, space);
    timePart = trim(text.substr(space));
  }

  // Order of day, month and year and the separator come from the short date format.
  const std::string& fmt = FormatSettings::shortDateFormat();
  char sep = '/';
  std::string order;
  for (char c : fmt) {
    const char lc = char(std::tolower(static_cast<unsigned char>(c)));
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
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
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
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()) % 1000;
  return fromCivil({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec, int(ms.count())});
}

void DateTime::setFixedNow(DateTime t) { fixedNow() = t; }
void DateTime::clearFixedNow() { fixedNow().reset(); }

}  // namespace db

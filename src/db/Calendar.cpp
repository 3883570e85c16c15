#include "db/Calendar.h"

#include "db/Error.h"

#include <cmath>

namespace db {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kUnixEpochDay = 25569;  // 01/01/1970

// Days since 01/01/1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0 and 1 January gives 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 01/01/1970, era 4 and doe 135080 add up to 719468, so
  // the result is 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

bool Calendar::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Calendar::daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Error Calendar::outOfRange() {
  return Error("ORA-01841: (full) year must be between 1 and 9999, and not be 0");
}

// Only the year is checked; month and day must already be valid.
int64_t Calendar::dayNumber(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear) throw outOfRange();
  return daysFromCivil(year, month, day) + kUnixEpochDay;
}

void Calendar::civilDate(int64_t dayNumber, int& year, int& month, int& day) {
  if (dayNumber < kFirstDay || dayNumber >= kEndDay) throw outOfRange();
  const int64_t z = dayNumber - kUnixEpochDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing: doe 135080 becomes 134991, and 134991 / 365 gives
  // year 369 of the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Returns 1 for Sunday to 7 for Saturday. The added 7 keeps the remainder of a negative day from
// going below zero: day -1 gives 6, a Friday.
int Calendar::dayOfWeek(int64_t dayNumber) {
  // Day 0 (30/12/1899) was a Saturday.
  return static_cast<int>(((dayNumber % 7) + 7 + 6) % 7) + 1;
}

bool Calendar::inRange(double days) {
  return std::isfinite(days) && days >= static_cast<double>(kFirstDay) &&
         days < static_cast<double>(kEndDay);
}

void Calendar::checkRange(double days) {
  if (!inRange(days)) throw outOfRange();
}

double Calendar::fromCivil(const CivilTime& t) {
  const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.millisecond;
  return static_cast<double>(dayNumber(t.year, t.month, t.day)) +
         ms / static_cast<double>(kMsPerDay);
}

CivilTime Calendar::toCivil(double days) {
  checkRange(days);
  double whole = std::floor(days);
  int64_t ms = std::llround((days - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {  // rounded up to midnight: the next day
    whole += 1;
    ms -= kMsPerDay;
    // The last instant of 31/12/9999 has no next day to round into: it stays the last millisecond.
    if (whole >= static_cast<double>(kEndDay)) {
      whole -= 1;
      ms = kMsPerDay - 1;
    }
  }
  CivilTime t;
  civilDate(static_cast<int64_t>(whole), t.year, t.month, t.day);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

// Host -1.25 means day -1 at 06:00, which becomes -0.75 here.
double Calendar::fromHostDays(double hostDays) {
  if (!(hostDays < 0)) return hostDays;  // also NaN, which the range check refuses later
  const double whole = std::trunc(hostDays);
  return whole + (whole - hostDays);
}

// Reverses that for negative days: -0.75 has floor -1 and fraction 0.25, giving -1.25.
double Calendar::toHostDays(double days) {
  if (!(days < 0)) return days;
  const double whole = std::floor(days);
  return whole - (days - whole);
}

}  // namespace db

#pragma once
// A point in time as the host counts it: whole days since 30/12/1899 plus the fraction of the day
// (before that day the fraction counts forward from the day's midnight; see Calendar.h). Date
// arithmetic is plain arithmetic on the day number (one hour is 1/24). The conversions to and from
// calendar dates (toCivil, fromCivil, format, toString, date, dayOfWeek) throw db::Error
// (ORA-01841) for a time outside the years 1 to 9999.

#include "db/Calendar.h"

#include <cstdint>
#include <optional>
#include <string>

namespace db {

class DateTime {
public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : days_(days) {}

  static DateTime fromCivil(const CivilTime& t);
  static DateTime fromDate(int year, int month, int day);
  CivilTime toCivil() const;

  double days() const { return days_; }
  DateTime date() const;  // midnight of the same day
  int dayOfWeek() const;  // 1 = Sunday ... 7 = Saturday

  // Formats with a pattern of dd, mm, yyyy, yy, hh, nn, ss, zzz (case-insensitive).
  std::string format(const std::string& pattern) const;
  // Text in the process-wide short date format, with the time appended when it is not midnight.
  std::string toString() const;
  // Parses a date (and an optional "hh:nn[:ss]" time) in the process-wide short date format.
  static std::optional<DateTime> parse(const std::string& input);

  // The local clock. Tests may fix it; nullptr-like reset with clearFixedNow().
  static DateTime now();
  static void setFixedNow(DateTime t);
  static void clearFixedNow();

  friend bool operator==(DateTime a, DateTime b) { return a.days_ == b.days_; }
  friend auto operator<=>(DateTime a, DateTime b) { return a.days_ <=> b.days_; }

private:
  double days_ = 0.0;
};

}  // namespace db

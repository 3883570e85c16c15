#pragma once
// Calendar arithmetic on day numbers, the one piece shared by the data layer's DateTime, the
// stand-in's Oracle calendar and the SOAP date-time: whole days since 30/12/1899 plus the
// fraction of the day, proleptic Gregorian, years 1 to 9999 (as the host's date type and Oracle's
// DATE share them).
//
// A time before 30/12/1899 can be written as a day number in two ways:
// - counted on (continuous): 29/12/1899 06:00 is -0.75. The stand-in stores dates so, so that
//   date arithmetic (d + 1/24) works across 30/12/1899;
// - the host's way: the whole part counts the days back and the fraction the time forward from
//   that day's midnight, so 29/12/1899 06:00 is -1.25. db::DateTime holds this.
// The two agree from 30/12/1899 on; fromHostDays and toHostDays convert.

#include <cstdint>

namespace db {

class Error;

struct CivilTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Calendar {
public:
  static constexpr int kFirstYear = 1;
  static constexpr int kLastYear = 9999;
  static constexpr int64_t kFirstDay = -693593;  // 01/01/0001
  static constexpr int64_t kEndDay = 2958466;    // 01/01/10000, the first day out of range

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);  // month 1..12

  // The day number of a date. Throws db::Error (ORA-01841) for a year outside 1..9999; the month
  // and day must be valid.
  static int64_t dayNumber(int year, int month, int day);
  // The date of a day number inside the range.
  static void civilDate(int64_t dayNumber, int& year, int& month, int& day);
  static int dayOfWeek(int64_t dayNumber);  // 1 = Sunday ... 7 = Saturday

  // Continuous day numbers. Both throw db::Error (ORA-01841) outside the years 1 to 9999 (a
  // NaN or infinite value included), never wrap around.
  static double fromCivil(const CivilTime& t);
  static CivilTime toCivil(double days);

  // Whether a continuous day number is a time within the years 1 to 9999.
  static bool inRange(double days);
  static void checkRange(double days);  // throws db::Error (ORA-01841) when not
  static Error outOfRange();

  // Between the host's way of writing times before 30/12/1899 and the continuous one.
  static double fromHostDays(double hostDays);
  static double toHostDays(double days);
};

}  // namespace db

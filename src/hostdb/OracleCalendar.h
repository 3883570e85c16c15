#pragma once
// Date arithmetic of the stand-in's Oracle functions on day numbers: whole days since 30/12/1899
// plus the fraction of the day, counted on continuously also before that day (db::Calendar does
// the calendar; the session converts to db::DateTime's way at its boundary). Every function
// throws db::Error (ORA-01841) for a time outside the years 1 to 9999, as Oracle refuses one.
//
// Territory conventions of the stand-in (those of a Brazilian host database):
// - day numbers in NEXT_DAY and TO_CHAR 'D' count from 1 = Sunday to 7 = Saturday, so
//   NEXT_DAY(d, 7) is the next Saturday after d;
// - TRUNC(d, 'D') goes back to Sunday; month and day names in TO_CHAR are Portuguese.

#include "db/Calendar.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hostdb {

using CivilDateTime = db::CivilTime;

class OracleCalendar {
public:
  static double fromCivil(const CivilDateTime& t);
  static double fromDate(int year, int month, int day);
  static CivilDateTime toCivil(double days);
  static int daysInMonth(int year, int month);
  static int dayOfWeek(double days);  // 1 = Sunday ... 7 = Saturday

  static double truncDay(double days);
  // TRUNC(date, fmt): 'MM', 'YYYY', 'DD', 'HH24', 'MI', 'D', 'IW', 'Q' and their synonyms.
  // std::nullopt for a format it does not know (the caller raises ORA-01898/ORA-01899-like errors).
  static std::optional<double> trunc(double days, std::string_view format);
  static double addMonths(double days, int months);
  static double lastDay(double days);
  // NEXT_DAY: `weekday` 1..7 (1 = Sunday); the first later day with that weekday, same time.
  static double nextDay(double days, int weekday);
  // A day name (Portuguese or English, full or abbreviated, any case) or a number 1..7.
  static std::optional<int> weekdayFromName(std::string_view name);

  // TO_CHAR(date, fmt). Throws db::Error "ORA-01821: date format not recognized" for unknown
  // elements.
  static std::string format(double days, std::string_view fmt);
  // TO_DATE(text, fmt). Separators are matched leniently, as Oracle does. Throws db::Error with
  // Oracle's messages (ORA-01843 not a valid month, ORA-01847 day of month ..., ORA-01861 ...).
  static double parse(std::string_view text, std::string_view fmt);
  // The stand-in's default date format (NLS_DATE_FORMAT), used when TO_DATE/TO_CHAR get none.
  static constexpr const char* kDefaultFormat = "DD/MM/YYYY HH24:MI:SS";

  // The Portuguese names TO_CHAR writes, in upper case: months from January, days from Sunday.
  // The server's Brazilian settings write the same (pgdb::PgSchema::standInRows).
  static std::span<const char* const> monthNames();       // MONTH
  static std::span<const char* const> shortMonthNames();  // MON
  static std::span<const char* const> dayNames();         // DAY
  static std::span<const char* const> shortDayNames();    // DY

  // The machine's current local time as a day number.
  static double localNow();
};

}  // namespace hostdb

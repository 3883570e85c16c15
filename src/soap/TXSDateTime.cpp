/*
 * Converts an xs:dateTime between its text, its civil fields and the host's day-based value. Text
 * and host values are both turned into a CivilTime first and pass through setCivil, whose range
 * check guards the stored fields. The UTC offset is held beside them and never shifts them.
 */
#include "soap/TXSDateTime.h"

#include "db/Calendar.h"
#include "db/Error.h"

#include <cstdio>
#include <stdexcept>

namespace soap {

namespace {

// The order matters: the month is checked before daysInMonth is asked about it. The day limit
// follows the year, so 29 February passes only in leap years; second 60 is refused.
void checkCivil(const db::CivilTime& t) {
  bool ok = t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
            t.day <= db::Calendar::daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
            t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59 &&
            t.millisecond >= 0 && t.millisecond <= 999;
  if (!ok) throw std::invalid_argument("date or time out of range");
}

// Reads exactly `digits` decimal digits.
bool readNumber(std::string_view s, std::size_t& pos, int digits, int& out) {
  // Checked up front so that the loop cannot read past the end. On failure pos may already have
  // moved, so callers must give up rather than try again from it.
  if (pos + digits > s.size()) return false;
  out = 0;
  for (int i = 0; i < digits; ++i) {
    char c = s[pos++];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

TXSDateTime::TXSDateTime(std::string_view xmlText) { setXmlText(xmlText); }

void TXSDateTime::setCivil(const db::CivilTime& t) {
  checkCivil(t);
  civil_ = t;
}

void TXSDateTime::setUtcOffsetMinutes(std::optional<int> minutes) {
  // The limit is 840 minutes either way: +14:00 is accepted, +14:01 is not. No value removes the
  // zone.
  if (minutes && (*minutes < -14 * 60 || *minutes > 14 * 60)) {
    throw std::invalid_argument("UTC offset out of range");
  }
  offset_ = minutes;
}

db::DateTime TXSDateTime::toDateTime() const { return db::DateTime::fromCivil(civil_); }

void TXSDateTime::setDateTime(db::DateTime value) {
  // Refused before any conversion: a day number past the years 1 to 9999 has no civil date.
  const std::invalid_argument outOfRange("date-time out of range (years 1 to 9999)");
  if (!db::Calendar::inRange(db::Calendar::fromHostDays(value.days()))) throw outOfRange;
  db::CivilTime t;
  try {
    t = value.toCivil();
  } catch (const db::Error&) {
    throw outOfRange;  // the last millisecond of 9999 rounded up to the year 10000
  }
  setCivil(t);
}

std::string TXSDateTime::xmlText() const {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", civil_.year, civil_.month,
                        civil_.day, civil_.hour, civil_.minute, civil_.second);
  std::string out(buf, std::size_t(n));
  // Whole seconds carry no fraction; 5 milliseconds are padded to ".005".
  if (civil_.millisecond != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", civil_.millisecond);
    out += buf;
  }
  if (offset_) {
    if (*offset_ == 0) {
      out += 'Z';
    } else {
      // The sign is split off before dividing: -180 gives "-03:00", and -30 gives "-00:30", where
      // the hour alone could not show it.
      int m = *offset_ < 0 ? -*offset_ : *offset_;
      std::snprintf(buf, sizeof buf, "%c%02d:%02d", *offset_ < 0 ? '-' : '+', m / 60, m % 60);
      out += buf;
    }
  }
  return out;
}

void TXSDateTime::setXmlText(std::string_view s) {
  db::CivilTime t;
  std::size_t pos = 0;
  bool ok = readNumber(s, pos, 4, t.year) && expect(s, pos, '-') &&
            readNumber(s, pos, 2, t.month) && expect(s, pos, '-') && readNumber(s, pos, 2, t.day) &&
            expect(s, pos, 'T') && readNumber(s, pos, 2, t.hour) && expect(s, pos, ':') &&
            readNumber(s, pos, 2, t.minute) && expect(s, pos, ':') &&
            readNumber(s, pos, 2, t.second);
  if (ok && pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0, ms = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits after the third are read but dropped, not rounded: ".1239" gives 123.
      if (digits < 3) ms = ms * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    // Scales a short fraction up to milliseconds: ".5" is read as 5 and becomes 500.
    for (int i = digits; i < 3; ++i) ms *= 10;
    // A dot with no digit after it is refused.
    ok = digits > 0;
    t.millisecond = ms;
  }
  std::optional<int> offset;
  if (ok && pos < s.size()) {
    if (s[pos] == 'Z') {
      ++pos;
      offset = 0;
    } else if (s[pos] == '+' || s[pos] == '-') {
      const int sign = s[pos++] == '-' ? -1 : 1;
      int h = 0, m = 0;
      ok = readNumber(s, pos, 2, h) && expect(s, pos, ':') && readNumber(s, pos, 2, m) && m < 60;
      // The sign covers hours and minutes alike: "-03:30" gives -210.
      offset = sign * (h * 60 + m);
    } else {
      ok = false;
    }
  }
  // Text left over after a complete value is an error too.
  if (!ok || pos != s.size()) {
    throw std::invalid_argument("\"" + std::string(s) + "\" is not an xs:dateTime value");
  }
  setCivil(t);
  setUtcOffsetMinutes(offset);
}

}  // namespace soap

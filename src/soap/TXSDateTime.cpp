#include "soap/TXSDateTime.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace soap {

namespace {

constexpr long long kMsPerDay = 86400000;
constexpr long long kUnixEpochHostDay = 25569;   // 01/01/1970 counted from 30/12/1899

long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

void civilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = (long long)yoe + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(y + (month <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

void checkCivil(const db::CivilTime& t) {
  bool ok = t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
            t.day <= daysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
            t.minute <= 59 && t.second >= 0 && t.second <= 59 && t.millisecond >= 0 &&
            t.millisecond <= 999;
  if (!ok) throw std::invalid_argument("date or time out of range");
}

// Reads exactly `digits` decimal digits.
bool readNumber(std::string_view s, std::size_t& pos, int digits, int& out) {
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
  if (minutes && (*minutes < -14 * 60 || *minutes > 14 * 60)) {
    throw std::invalid_argument("UTC offset out of range");
  }
  offset_ = minutes;
}

db::DateTime TXSDateTime::toDateTime() const {
  const long long day = daysFromCivil(civil_.year, unsigned(civil_.month), unsigned(civil_.day)) +
                        kUnixEpochHostDay;
  const long long ms = ((civil_.hour * 60LL + civil_.minute) * 60 + civil_.second) * 1000 +
                       civil_.millisecond;
  const double fraction = double(ms) / double(kMsPerDay);
  // Before day 0 the host counts the day backwards and the time forwards: -1.25 is 29/12/1899 06:00.
  return db::DateTime(day >= 0 ? double(day) + fraction : double(day) - fraction);
}

void TXSDateTime::setDateTime(db::DateTime value) {
  const double v = value.days();
  if (!std::isfinite(v)) throw std::invalid_argument("date-time is not a number");
  long long day = (long long)std::trunc(v);
  long long ms = std::llround(std::fabs(v - double(day)) * double(kMsPerDay));
  if (ms >= kMsPerDay) {   // rounded up to midnight: the next calendar day
    ms -= kMsPerDay;
    day += 1;
  }
  db::CivilTime t;
  civilFromDays(day - kUnixEpochHostDay, t.year, t.month, t.day);
  t.hour = int(ms / 3600000);
  t.minute = int(ms / 60000 % 60);
  t.second = int(ms / 1000 % 60);
  t.millisecond = int(ms % 1000);
  setCivil(t);
}

std::string TXSDateTime::xmlText() const {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", civil_.year, civil_.month,
                        civil_.day, civil_.hour, civil_.minute, civil_.second);
  std::string out(buf, std::size_t(n));
  if (civil_.millisecond != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", civil_.millisecond);
    out += buf;
  }
  if (offset_) {
    if (*offset_ == 0) {
      out += 'Z';
    } else {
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
  bool ok = readNumber(s, pos, 4, t.year) && expect(s, pos, '-') && readNumber(s, pos, 2, t.month) &&
            expect(s, pos, '-') && readNumber(s, pos, 2, t.day) && expect(s, pos, 'T') &&
            readNumber(s, pos, 2, t.hour) && expect(s, pos, ':') && readNumber(s, pos, 2, t.minute) &&
            expect(s, pos, ':') && readNumber(s, pos, 2, t.second);
  if (ok && pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0, ms = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      if (digits < 3) ms = ms * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    for (int i = digits; i < 3; ++i) ms *= 10;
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
      offset = sign * (h * 60 + m);
    } else {
      ok = false;
    }
  }
  if (!ok || pos != s.size()) {
    throw std::invalid_argument("\"" + std::string(s) + "\" is not an xs:dateTime value");
  }
  setCivil(t);
  setUtcOffsetMinutes(offset);
}

}  // namespace soap

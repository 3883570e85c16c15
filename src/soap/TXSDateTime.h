#pragma once
// An xs:dateTime value: the civil date and time as they travel, with the UTC offset when the
// message carries one. Converts to and from the host's day-based date-time.

#include "soap/TRemotable.h"

#include "db/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace soap {

class TXSDateTime : public TRemotable {
public:
  TXSDateTime() = default;                         // 30/12/1899 00:00, the host's day 0
  explicit TXSDateTime(std::string_view xmlText);  // throws std::invalid_argument

  const db::CivilTime& civil() const { return civil_; }
  void setCivil(const db::CivilTime& t);  // throws std::invalid_argument when out of range
  // Minutes east of UTC written in the value, none when it carries no zone.
  std::optional<int> utcOffsetMinutes() const { return offset_; }
  void setUtcOffsetMinutes(std::optional<int> minutes);

  // The host's day number of the civil date and time (the zone is not applied).
  db::DateTime toDateTime() const;
  void setDateTime(db::DateTime value);  // keeps the zone as it is

  // "2024-03-05T14:30:00", with ".250" for milliseconds and "Z" or "-03:00" for the zone.
  std::string xmlText() const;
  void setXmlText(std::string_view s);  // throws std::invalid_argument

private:
  db::CivilTime civil_{};
  std::optional<int> offset_;
};

}  // namespace soap

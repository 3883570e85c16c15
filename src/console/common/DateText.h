#pragma once
// Date and time as the console's windows and tools show them: "dd/mm/yyyy hh:nn:ss", and an
// empty text for no date.

#include "db/DateTime.h"

#include <optional>
#include <string>

namespace console {

inline std::string dateText(const std::optional<db::DateTime>& value) {
  return value ? value->format("dd/mm/yyyy hh:nn:ss") : std::string();
}

}  // namespace console

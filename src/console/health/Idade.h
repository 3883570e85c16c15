#pragma once
// How long something has waited at the server's clock, in whole minutes (the part of a minute
// dropped): the text the health panel shows ("40 min", "24 h", "3 dias") and the thresholds its
// marks compare are both read from this one number, so an age shown as "24 h" has one colour
// wherever it appears.

#include "db/DateTime.h"

#include <string>

namespace console {

class Idade {
public:
  // From `desde` to `agora`; nothing when `desde` is later.
  static Idade entre(db::DateTime desde, db::DateTime agora);

  long long minutos() const { return minutos_; }
  long long horas() const { return minutos_ / 60; }  // whole hours, as the text shows them
  // "N min" under an hour, "N h" under 48 hours, "N dias" from then on: whole units, never
  // rounded up, so the text never says more than has passed.
  std::string texto() const;

private:
  explicit Idade(long long minutos) : minutos_(minutos) {}
  long long minutos_ = 0;
};

}  // namespace console

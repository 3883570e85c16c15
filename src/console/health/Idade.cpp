#include "console/health/Idade.h"

#include <cmath>

namespace console {

Idade Idade::entre(db::DateTime desde, db::DateTime agora) {
  // Whole seconds first: a date kept as a fraction of a day reads 48 h as 47.9999... h.
  const long long segundos = std::llround((agora.days() - desde.days()) * 86400.0);
  return Idade(segundos > 0 ? segundos / 60 : 0);
}

std::string Idade::texto() const {
  if (minutos_ < 60) return std::to_string(minutos_) + " min";
  if (minutos_ < 48 * 60) return std::to_string(horas()) + " h";
  return std::to_string(minutos_ / (24 * 60)) + " dias";
}

}  // namespace console

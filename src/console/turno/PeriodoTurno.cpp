#include "console/turno/PeriodoTurno.h"

#include <stdexcept>

namespace console {
namespace {

db::DateTime at(db::DateTime dia, int minutos) {
  db::CivilTime t = dia.toCivil();
  t.hour = minutos / 60;
  t.minute = minutos % 60;
  t.second = 0;
  t.millisecond = 0;
  // Built from the calendar, not by adding fractions of a day, so that a bound equals the time
  // the database stores for the same wall-clock minute.
  return db::DateTime::fromCivil(t);
}

db::DateTime diaSeguinte(db::DateTime dia) { return db::DateTime(dia.date().days() + 1); }

std::string hora(int minutos) {
  const auto dois = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
  return dois(minutos / 60) + ":" + dois(minutos % 60);
}

// The first and the first-after minutes of a choice, and whether it ends the next day.
struct Limites {
  int inicio;
  int fim;
  bool diaSeguinte;
};

Limites limites(int turno, const std::array<int, 3>& inicios) {
  switch (turno) {
    case PeriodoTurno::kDiaInteiro: return {inicios[0], inicios[0], true};
    case 1: return {inicios[0], inicios[1], false};
    case 2: return {inicios[1], inicios[2], false};
    case 3: return {inicios[2], inicios[0], true};
    default: throw std::invalid_argument("turno " + std::to_string(turno) + " não existe");
  }
}

}  // namespace

PeriodoTurno::PeriodoTurno(db::DateTime dia, int turno, const std::array<int, 3>& inicios)
    : dia_(dia.date()), turno_(turno) {
  const Limites l = limites(turno, inicios);
  inicio_ = at(dia_, l.inicio);
  fim_ = at(l.diaSeguinte ? diaSeguinte(dia_) : dia_, l.fim);
}

std::string PeriodoTurno::descricao() const {
  const std::string data = dia_.format("dd/mm/yyyy");
  const std::string nome = turno_ == kDiaInteiro
                               ? "Dia de produção " + data
                               : "Turno " + std::to_string(turno_) + " de " + data;
  std::string texto = nome + ": " + inicio_.format("hh:nn") + " às " + fim_.format("hh:nn");
  if (fim_.date() != dia_) texto += " de " + fim_.format("dd/mm/yyyy");
  return texto;
}

std::string PeriodoTurno::nomeDaEscolha(int turno, const std::array<int, 3>& inicios) {
  const Limites l = limites(turno, inicios);
  const std::string nome =
      turno == kDiaInteiro ? std::string("Dia inteiro") : "Turno " + std::to_string(turno);
  return nome + " (" + hora(l.inicio) + " às " + hora(l.fim) + ")";
}

}  // namespace console

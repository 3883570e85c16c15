#pragma once
// The stretch of time a shift report covers: one of the plant's three shifts of a date, or the
// whole production day. Shifts start at the hours of the library's settings ([Turnos]) and each
// ends where the next begins; the third ends when the next day's first begins (06:00 by
// default), so a night shift of 22:00 crosses midnight. The production day of a date runs from
// its first shift to the next day's first. An entry belongs to the period when
// inicio <= its time < fim: an entry at 13:59 is the first shift's, one at 14:00 the second's.

#include "db/DateTime.h"

#include <array>
#include <string>

namespace console {

class PeriodoTurno {
public:
  static constexpr int kDiaInteiro = 0;  // the production day rather than one shift

  // Shift 1, 2 or 3 of `dia` (its date counts, not its time), or kDiaInteiro; `inicios` are the
  // minutes after midnight at which the three shifts start, in order. Throws
  // std::invalid_argument for another shift number.
  PeriodoTurno(db::DateTime dia, int turno, const std::array<int, 3>& inicios);

  db::DateTime dia() const { return dia_; }
  int turno() const { return turno_; }
  db::DateTime inicio() const { return inicio_; }
  db::DateTime fim() const { return fim_; }  // the first moment after the period

  // "Turno 3 de 15/05/2024: 22:00 às 06:00 de 16/05/2024", "Dia de produção 15/05/2024: 06:00
  // às 06:00 de 16/05/2024", "Turno 1 de 15/05/2024: 06:00 às 14:00".
  std::string descricao() const;
  // "Turno 1 (06:00 às 14:00)", "Dia inteiro (06:00 às 06:00)": the choice as a list shows it.
  static std::string nomeDaEscolha(int turno, const std::array<int, 3>& inicios);

private:
  db::DateTime dia_;
  int turno_;
  db::DateTime inicio_;
  db::DateTime fim_;
};

}  // namespace console

#pragma once
// The question "Relatório do Turno" asks first: which date and which shift (or the whole
// production day). It starts at the shift running now (at 03:00 that is the night shift that
// began the evening before), the one a supervisor hands over.

#include "console/turno/PeriodoTurno.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace console {

class DialogoTurno : public QDialog {
  Q_OBJECT
public:
  static constexpr const char* kTitulo = "Relatório do Turno";

  DialogoTurno(QWidget* parent, const std::array<int, 3>& inicios, db::DateTime agora);

  // The period chosen, or nothing when the person cancels. A test scripts the answer through
  // Prompts as "dd/mm/yyyy N" (N: 1 to 3, or 0 for the whole day).
  static std::optional<PeriodoTurno> perguntar(QWidget* parent, const std::array<int, 3>& inicios,
                                               db::DateTime agora);
  // The date and shift that `agora` falls in.
  static PeriodoTurno turnoDe(db::DateTime agora, const std::array<int, 3>& inicios);

  PeriodoTurno escolhido() const;

  QDateEdit* edData = nullptr;
  QComboBox* cbTurno = nullptr;  // item i: shift i, item 0 the whole day
  QPushButton* btOk = nullptr;
  QPushButton* btCancelar = nullptr;

private:
  std::array<int, 3> inicios_;
};

}  // namespace console

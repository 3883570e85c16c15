#pragma once
// The question "Pausar" asks: the reason and, optionally, when the pause ends ("dd/mm/aaaa
// hh:mm"). Its OK pauses at once; a refusal (no reason, an end in another form or not later than
// now...) shows its message and keeps the dialog open with what was typed, so the person fixes
// it rather than typing it all again.

#include "db/DateTime.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace console {

class DialogoPausa : public QDialog {
  Q_OBJECT
public:
  // Pauses with what was typed; throws console::Recusa to refuse it.
  using Pausar = std::function<void(const std::string& motivo, std::optional<db::DateTime> fim)>;
  static constexpr const char* kTitulo = "Pausar recurso";

  DialogoPausa(QWidget* parent, Pausar pausar);

  // Asks until the pause is made (true) or the person cancels (false). A test may script the
  // reason through Prompts (then the pause has no end; a refused answer asks again).
  static bool perguntar(QWidget* parent, const Pausar& pausar);

  QLineEdit* edMotivo = nullptr;
  QLineEdit* edFim = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancelar = nullptr;

private:
  void confirmar();

  Pausar pausar_;
};

}  // namespace console

#pragma once
// TF_Erro: the error dialog. Translate is the library's exception handler (installed by DBSync):
// it asks the host database for the user text of a technical message and shows it in a small
// borderless dialog, keeping the technical message for the user to copy. An error of the online
// accounting run ("CTB_ONLINE" in the message) is not shown: its inconsistencies are recorded,
// listed in TF_ProcessarContabilizacaoInconsistencia and cleared.

#include "ui/Form.h"

#include <exception>
#include <string>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace ui {
class PopupMenu;
class SpeedButton;
}  // namespace ui

namespace forms {

class TF_Erro : public ui::Form {
  Q_OBJECT
public:
  explicit TF_Erro(QWidget* parent = nullptr);

  // The application's exception handler.
  void Translate(QObject* sender, const std::exception& E);

  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  ui::SpeedButton* SpeedButton1 = nullptr;
  ui::PopupMenu* PopupMenu1 = nullptr;
  QAction* Copiarinformaestcnicas1 = nullptr;
  QAction* Fechar1 = nullptr;

  // The raw message of the last exception shown (for tests and the copy).
  const std::string& mensagemTecnica() const { return sMensagemTecnica; }

  virtual void SpeedButton1Click();
  virtual void Copiarinformaestcnicas1Click();

private:
  void translateAccountingError();
  std::string sMensagemTecnica;
};

// The shared instance, created hidden when the library loads.
extern TF_Erro* F_Erro;

}  // namespace forms

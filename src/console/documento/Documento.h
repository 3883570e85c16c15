#pragma once
// TF_ConsoleIntegracaoDocumento: a read-only window with one logged document (the file sent or
// returned by an exchange): indented for reading (JSON and XML; any other text as it stands),
// with a search inside it, copying to the clipboard and saving to a file. The log viewer and the
// log search open it by a double click on a document cell.

#include "forms/SingleForm5.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace ui {
class SpeedButton;
}

namespace console {

class TF_ConsoleIntegracaoDocumento : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  // `titulo` names the document in the caption ("Arquivo (Enviado) - Log 123").
  TF_ConsoleIntegracaoDocumento(const QString& titulo, const std::string& documento,
                                QWidget* parent = nullptr);
  ~TF_ConsoleIntegracaoDocumento() override;

  // Creates the window, shows it modally and frees it.
  static void mostrar(const QString& titulo, const std::string& documento,
                      QWidget* parent = nullptr);

  // The document as shown: JSON with two blanks per level, XML with its elements on lines of
  // their own, anything else unchanged.
  static QString indentar(const std::string& documento);

  ui::SpeedButton* B_Copiar = nullptr;
  ui::SpeedButton* B_Salvar = nullptr;
  QLineEdit* edtPesquisa = nullptr;
  QToolButton* B_Proximo = nullptr;
  QLabel* lblOcorrencias = nullptr;
  QPlainTextEdit* memoDocumento = nullptr;

protected:
  virtual void B_CopiarClick();
  virtual void B_SalvarClick();
  // Selects the next occurrence of the searched text after the cursor, from the top after the
  // last one, and marks every occurrence.
  virtual void B_ProximoClick();

private:
  int marcarOcorrencias();
  QString titulo_;
};

// The document window while one is open.
extern TF_ConsoleIntegracaoDocumento* F_ConsoleIntegracaoDocumento;

}  // namespace console

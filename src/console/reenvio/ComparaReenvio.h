#pragma once
// TF_ConsoleIntegracaoComparaReenvio: a read-only window with the document a log entry sent (left)
// and the one a re-send would build now (right), indented as the document window shows them and
// laid out line against line: changed lines marked yellow on both sides, lines only sent red on
// the left, lines only in the re-send green on the right, the missing counterpart left as a grey
// blank line. The log viewer's "Comparar Reenvio" opens it.

#include "console/reenvio/DocumentosReenvio.h"
#include "forms/SingleForm5.h"

class QLabel;
class QPlainTextEdit;

namespace ui {
class SpeedButton;
}

namespace console {

class TF_ConsoleIntegracaoComparaReenvio : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  TF_ConsoleIntegracaoComparaReenvio(DocumentosReenvio documentos, QWidget* parent = nullptr);

  // Creates the window, shows it modally and frees it.
  static void mostrar(DocumentosReenvio documentos, QWidget* parent = nullptr);

  // The marks' colours.
  static QColor corAlterada();
  static QColor corRemovida();
  static QColor corInserida();
  static QColor corAusente();

  ui::SpeedButton* B_ProximaDiferenca = nullptr;
  QLabel* lblDiferencas = nullptr;
  QPlainTextEdit* memoEnviado = nullptr;
  QPlainTextEdit* memoReenvio = nullptr;

  const DocumentosReenvio& documentos() const { return documentos_; }

protected:
  // Opens on the first difference.
  void FormShow() override;
  // Puts both sides on the next run of differing rows after the current row (from the top after
  // the last).
  virtual void B_ProximaDiferencaClick();

private:
  void preencher();
  // Puts both sides on the first run of differing rows that starts at `linha` or after it,
  // wrapping to the top; nothing when the documents are equal.
  void mostrarDiferenca(int linha);
  DocumentosReenvio documentos_;
};

}  // namespace console

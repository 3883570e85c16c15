#pragma once
// TF_ConsoleIntegracaoRetencao ("Retenção do Log"): the days of log kept for each API the user
// administers (1 to 3650; "Manter tudo" keeps everything). "Grava" writes the changed settings and
// makes sure the daily removal job exists once any API has a setting. "Executa" says how many
// entries of each API a removal now takes, asks, and runs it. A user who administers no API is
// refused both.

#include "console/retencao/RetencaoLog.h"
#include "forms/SingleForm5.h"

class QSpinBox;
class QTableWidget;

namespace ui {
class SpeedButton;
}

namespace console {

class TF_ConsoleIntegracaoRetencao : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  explicit TF_ConsoleIntegracaoRetencao(QWidget* parent = nullptr);

  ui::SpeedButton* B_Grava = nullptr;
  ui::SpeedButton* B_Executa = nullptr;
  QTableWidget* grdRetencao = nullptr;
  // The days edit of a row of the table.
  QSpinBox* dias(int row) const;

protected:
  void FormShow() override;
  virtual void B_GravaClick();
  virtual void B_ExecutaClick();

private:
  // The question before a removal: each API with its days and entries, and the total.
  static QString textoPrevia(const std::vector<RemocaoApi>& previa);

  std::vector<RetencaoApi> apis_;
};

}  // namespace console

#pragma once
// TF_ConsoleIntegracaoRetencao ("Retenção do Log"): the days of log kept for each API the user
// administers (0 keeps everything). "Grava" writes the changed settings and makes sure the daily
// removal job exists once any API has a setting.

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
  QTableWidget* grdRetencao = nullptr;
  // The days edit of a row of the table.
  QSpinBox* dias(int row) const;

protected:
  void FormShow() override;
  virtual void B_GravaClick();

private:
  std::vector<RetencaoApi> apis_;
};

}  // namespace console

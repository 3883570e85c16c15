#pragma once
// TF_ConsoleIntegracaoHistorico ("Histórico do recurso"): who did what to one resource, newest
// first, with the pause in force (who paused it, when and why, as its opener read it) above the
// list.

#include "console/historico/HistoricoRecurso.h"
#include "forms/SingleForm5.h"

class QLabel;
class QTableWidget;

namespace console {

class TF_ConsoleIntegracaoHistorico : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  // `pausa`: the pause in words, empty when the resource is not paused.
  TF_ConsoleIntegracaoHistorico(int64_t recurso, const QString& nomeRecurso, const QString& pausa,
                                QWidget* parent = nullptr);

  QLabel* lblPausa = nullptr;
  QTableWidget* grdHistorico = nullptr;

protected:
  void FormShow() override;

private:
  int64_t recurso_;
  QString pausa_;
};

}  // namespace console

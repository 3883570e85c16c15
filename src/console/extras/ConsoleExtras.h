#pragma once
// What the console offers beyond its resource list: "Pesquisar Log" (the log search over every
// resource) and "Retenção Log" (days of log kept per API) on the toolbar; the health panel under
// the list; "Pausar", "Retomar" and "Histórico" for the current resource in the button strip.

#include "db/DataLink.h"

#include <QObject>

namespace ui {
class SpeedButton;
}

namespace console {

class ConsoleIntegracaoPainelSaude;
class TF_ConsoleIntegracao;

class ConsoleIntegracaoExtras : public QObject, public db::DataLink {
  Q_OBJECT
public:
  // Adds the controls to a console under construction; they live as its children.
  static ConsoleIntegracaoExtras* instalar(TF_ConsoleIntegracao& console);
  // The extension of a console, nullptr when it has none.
  static ConsoleIntegracaoExtras* de(const TF_ConsoleIntegracao& console);

  ConsoleIntegracaoExtras(TF_ConsoleIntegracao& console);
  ~ConsoleIntegracaoExtras() override;

  ui::SpeedButton* B_PesquisarLog = nullptr;
  ui::SpeedButton* B_RetencaoLog = nullptr;
  ui::SpeedButton* B_Pausar = nullptr;
  ui::SpeedButton* B_Retomar = nullptr;
  ui::SpeedButton* B_Historico = nullptr;
  ConsoleIntegracaoPainelSaude* pnSaude = nullptr;

  void B_PesquisarLogClick();
  void B_PausarClick();
  void B_RetomarClick();
  void B_HistoricoClick();

  // db::DataLink: the buttons follow the current row.
  void activeChanged() override { habilitar(); }
  void dataSetChanged() override { habilitar(); }
  void dataSetScrolled() override { habilitar(); }
  void dataSourceDestroyed() override { ligado_ = false; }

private:
  void habilitar();
  int64_t recursoAtual() const;

  TF_ConsoleIntegracao& console_;
  bool ligado_ = true;
};

}  // namespace console

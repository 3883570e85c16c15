#pragma once
// TF_ConsoleIntegracaoAlertas ("Alertas"): the alert rules of the APIs the user sees, each with
// its recipients, and the latest incidents with what was sent. "Novo", "Grava" and "Exclui" edit
// the rules, refused to anyone but the API's administrators; the watcher (ic-host watch) applies
// them. The console shows the window only on a database with the alert tables.

#include "console/alertas/RegraAlerta.h"
#include "forms/SingleForm5.h"

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace ui {
class SpeedButton;
}

namespace console {

class TF_ConsoleIntegracaoAlertas : public forms::TF_Single_Form5 {
  Q_OBJECT
public:
  explicit TF_ConsoleIntegracaoAlertas(QWidget* parent = nullptr);

  ui::SpeedButton* B_Novo = nullptr;
  ui::SpeedButton* B_Grava = nullptr;
  ui::SpeedButton* B_Exclui = nullptr;
  QTableWidget* grdRegras = nullptr;
  QTableWidget* grdIncidentes = nullptr;
  QComboBox* cbApi = nullptr;
  QComboBox* cbRecurso = nullptr;
  QComboBox* cbTipo = nullptr;
  QSpinBox* edLimite = nullptr;  // 0: not set
  QSpinBox* edMinutos = nullptr;
  QPlainTextEdit* edDestinos = nullptr;  // one a line: a mail address or an http(s) URL

  // The rule the fields describe (id of the rule chosen, or 0 after "Novo").
  RegraAlerta regraDosCampos() const;

protected:
  void FormShow() override;
  virtual void B_NovoClick();
  virtual void B_GravaClick();
  virtual void B_ExcluiClick();

private:
  void lerTudo();
  void mostrarRegra(int linha);
  void lerRecursos();

  struct Api {
    int64_t id;
    QString nome;
  };
  std::vector<Api> apis_;
  std::vector<RegraAlerta> regras_;
  std::map<int64_t, std::string> nomesRecursos_;
  int64_t regraAtual_ = 0;
};

}  // namespace console

#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the list of the inconsistencies that the database's
// online accounting run recorded, with a row count in the footer and the header texts of its
// printed report (the current company's name and the period). The error dialog opens it modally
// when an accounting error reaches the application and the list has rows.

#include "forms/SingleForm5.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <functional>
#include <string>

namespace ui {
class DbGrid;
class SpeedButton;
}  // namespace ui

namespace forms {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT
public:
  explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  db::Query Q_Inconsistencia{"Data_Base"};
  db::DataSource DS_Inconsistencia{&Q_Inconsistencia};

  QWidget* ToolButton1 = nullptr;
  ui::SpeedButton* B_Imprime = nullptr;
  ui::DbGrid* cxGrid1DBTableView1 = nullptr;

  // Header texts of the printed report, fixed when the window is created.
  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  // Prints the report straight to the printer. The report layer installs it; until then the
  // print button stays disabled.
  static std::function<void(TF_ProcessarContabilizacaoInconsistencia&)> printReport;

protected:
  void FormCreate() override;
  void FormShow() override;
  virtual void B_ImprimeClick();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

}  // namespace forms

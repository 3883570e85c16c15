#pragma once
// The printed report of the accounting inconsistency window ("Relação Inconsistências
// Contabilização"): a header with the title, the company and the period and the column titles,
// one detail per inconsistency with the full error description wrapped over as many lines as it
// needs, and a footer with the system's name, the date and time of printing and the page number.
// It prints straight to the printer, without a preview.

#include "report/Report.h"

namespace report {
class ReportLabel;
}

namespace forms {

class TF_ProcessarContabilizacaoInconsistencia;

class TRelatorioInconsistencia : public report::Report {
public:
  explicit TRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& window);
  ~TRelatorioInconsistencia() override;

  // The window's print button: the report over the window's rows, on the printer.
  static void Imprime(TF_ProcessarContabilizacaoInconsistencia& window);

  report::ReportLabel* pplbEmpresa = nullptr;
  report::ReportLabel* pplbPeriodo = nullptr;

protected:
  // The header's company and period come from the window as it is when printing starts.
  virtual void RelatorioBeforePrint();

private:
  TF_ProcessarContabilizacaoInconsistencia& window_;
};

}  // namespace forms

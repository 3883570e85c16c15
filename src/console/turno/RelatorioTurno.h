#pragma once
// "Relatório do Turno": what a shift (or a whole production day) left for the next one, printed
// on the framework's standard A4 layout (the company's logo and the title on top, the system's
// name, the time of printing and the page number at the foot of every page). Under the title the
// period; then the parts of LinhasTurno, one after another.
//
//   console::TRelatorioTurno relatorio(console::DadosTurno::ler(sessao, periodo));
//   report::ReportOutput::preview(relatorio);  // or savePdf, print

#include "console/turno/DadosTurno.h"
#include "console/turno/LinhasTurno.h"

#include "forms/RelatorioDefault5.h"

namespace console {

class TRelatorioTurno : public forms::TF_Relatorio_Default5 {
public:
  static constexpr const char* kTitulo = "Relatório do Turno";

  explicit TRelatorioTurno(const DadosTurno& dados);
  ~TRelatorioTurno() override;

  const LinhasTurno& linhas() const { return linhas_; }

  report::ReportLabel* lbPeriodo = nullptr;  // the period, under the title

private:
  LinhasTurno linhas_;
};

}  // namespace console

#include "forms/FilterAndPrintHooks.h"

#include "forms/FilterDialog.h"
#include "forms/FiltroGlobal2.h"
#include "forms/Listagem5.h"
#include "forms/ListingReport.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"
#include "forms/RelatorioInconsistencia.h"

namespace forms {

void FilterAndPrintHooks::install() {
  FilterDialog::setFactory(
      [](QWidget* owner) -> FilterDialog* { return ui::createForm<TF_FiltroGlobal2>(owner); });
  ListingReport::setFactory([] { return std::make_unique<TF_Listagem5>(); });
  TF_ProcessarContabilizacaoInconsistencia::printReport =
      [](TF_ProcessarContabilizacaoInconsistencia& window) {
        TRelatorioInconsistencia::Imprime(window);
      };
}

void FilterAndPrintHooks::uninstall() {
  FilterDialog::setFactory({});
  ListingReport::setFactory({});
  TF_ProcessarContabilizacaoInconsistencia::printReport = nullptr;
}

}  // namespace forms

#pragma once
// Drives the search window's "Reexecutar" headless: opens the window on the criteria, ticks every
// entry listed, answers Yes to the plan and keeps what the boxes said.

#include "console/logsearch/LogSearch.h"
#include "console/logsearch/LogSearchModel.h"
#include "console/logsearch/PesquisaLog.h"

#include "ui/Dialogs.h"
#include "ui/SpeedButton.h"
#include "ui/support/UiTest.h"

#include <functional>
#include <string>

namespace logsearchtest {

struct ReexecucaoNaJanela {
  std::string pergunta;   // the plan, as the question box showed it
  std::string relatorio;  // the report box's text
  std::string detalhes;   // the report box's details
};

// `antes` runs once the window is shown, before the ticks; `depoisDeMarcar` after them.
inline ReexecucaoNaJanela reexecutarTodos(
    const console::LogSearchCriteria& criterios,
    const std::function<void(console::TF_ConsoleIntegracaoPesquisaLog&)>& antes = {},
    const std::function<void()>& depoisDeMarcar = {}) {
  ReexecucaoNaJanela visto;
  uitest::whenModal([&](QWidget* modal) {
    auto* w = qobject_cast<console::TF_ConsoleIntegracaoPesquisaLog*>(modal);
    if (w) {
      if (antes) antes(*w);
      for (int r = 0; r < w->resultado()->rowCount(); ++r)
        w->resultado()->setData(w->resultado()->index(r, console::LogSearchModel::Id), Qt::Checked,
                                Qt::CheckStateRole);
      if (depoisDeMarcar) depoisDeMarcar();
      ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
      w->B_Reexecutar->click();
      for (const auto& m : ui::Dialogs::shown()) {
        if (m.icon == ui::MessageIcon::Question) visto.pergunta = m.text.toStdString();
        if (m.icon == ui::MessageIcon::Information) {
          visto.relatorio = m.text.toStdString();
          visto.detalhes = m.details.toStdString();
        }
      }
    }
    modal->close();
  });
  auto* w = ui::createForm<console::TF_ConsoleIntegracaoPesquisaLog>();
  w->preencher(criterios);
  w->showModal();
  w->free();
  return visto;
}

}  // namespace logsearchtest

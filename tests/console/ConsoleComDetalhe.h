#pragma once
// The console shown as a person opens it, with "Detalhes" and the trend chart opening the real log
// viewer; closed again before the fixture that made its database goes away.

#include "console/ConsoleIntegracao.h"
#include "ui/Form.h"
#include "ui/support/UiTest.h"

namespace consoletest {

inline console::TF_ConsoleIntegracao* abrirConsoleComDetalhe() {
  using console::TF_ConsoleIntegracao;
  TF_ConsoleIntegracao::setLogViewerFactory(&TF_ConsoleIntegracao::criarDetalheLog);
  auto* console = ui::createForm<TF_ConsoleIntegracao>();
  console::F_ConsoleIntegracao = console;
  uitest::showActive(console);
  return console;
}

inline void fecharConsoleComDetalhe(console::TF_ConsoleIntegracao*& console) {
  console::TF_ConsoleIntegracao::setLogViewerFactory({});
  if (console) console->free();
  console = nullptr;
  console::F_ConsoleIntegracao = nullptr;
}

}  // namespace consoletest

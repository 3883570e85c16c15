#pragma once
// The log viewer's "Comparar Reenvio": for the current entry, when it failed, the document it sent
// next to the one a re-send would build now (TF_ConsoleIntegracaoComparaReenvio). An entry whose
// re-send cannot be built gets a warning saying why; nothing is sent or written either way.

#include <cstdint>
#include <optional>

namespace console {

class TF_ConsoleIntegracaoDetalheLog;

class ConsoleIntegracaoDetalheLogReenvio {
public:
  // Adds the button to a viewer under construction; it follows the current entry.
  static void instalar(TF_ConsoleIntegracaoDetalheLog& viewer);
  // The id of the current entry (or of the entry of the current item) when it failed: its
  // situation is "Falha na Execução" or it waits to be resolved.
  static std::optional<int64_t> entradaComFalha(TF_ConsoleIntegracaoDetalheLog& viewer);
  static void comparar(TF_ConsoleIntegracaoDetalheLog& viewer);
};

}  // namespace console

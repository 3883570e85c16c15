#pragma once
// Executing many log entries again, of any resources: the set is read once, when the user asks
// (entries logged afterwards are never added), counted per resource before anything runs, and
// each entry's outcome is reported. Per entry, as the log viewer does: the resource's resolve
// procedure (its target followed by "_RESOLVE") with the entry's id, then, for the slaughter-data
// API's own entries, a re-send through its client. An entry without a key is skipped. Each
// resource's history gets one line with its entries and outcomes.

#include "db/Connection.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace webapi {
class tVizodiruRid;
}

namespace console {

struct EntradaReexecucao {
  int64_t id = 0;
  int64_t recurso = 0;
  std::string nomeRecurso;
  std::string nomeApi;
  std::string procedimento;  // the resolve procedure
  std::string chave;
};

struct ResultadoReexecucao {
  int64_t id = 0;
  std::string nomeRecurso;
  bool executada = false;     // false: skipped (no key)
  std::string resolve;        // "ok" or the procedure's error
  std::string reenvio;        // the re-send's situation or error; empty when none was made
  bool pendente = false;      // the entry still waits to be resolved afterwards
  std::string texto() const;  // one line for the report
};

class ReexecucaoLog {
public:
  // The entries with these ids that the user may see, read now, in the order given.
  static std::vector<EntradaReexecucao> congelar(db::Connection& connection,
                                                 const std::vector<int64_t>& ids);
  // How many entries of each resource (by name) the set holds.
  static std::map<std::string, int> porRecurso(const std::vector<EntradaReexecucao>& conjunto);
  // "Pedidos: 3" lines, then the total.
  static std::string resumo(const std::vector<EntradaReexecucao>& conjunto);
  // Runs the set; `cliente` may be nullptr (no re-sends then).
  static std::vector<ResultadoReexecucao> executar(db::Connection& connection,
                                                   const std::vector<EntradaReexecucao>& conjunto,
                                                   webapi::tVizodiruRid* cliente);
};

}  // namespace console

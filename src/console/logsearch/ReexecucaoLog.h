#pragma once
// Executing many log entries again, of any resources: the set is read once, when the user asks
// (entries logged afterwards are never added), and planned before anything runs: how many
// entries of each resource will run and which are left out and why (an id given twice, an entry
// already resolved or without a failure to resolve, one without a key, a re-send whose document
// would go out empty). Per entry, as the log viewer does: the resource's resolve procedure (its
// target followed by "_RESOLVE") with the entry's id, or, for a resource that writes log items,
// with the id of each of the entry's items in error; then, for the slaughter-data API's own
// entries, a re-send through its client. Each outcome is reported in words with the database's
// or the API's own text kept apart; each resource's history gets one line with its entries.

#include "db/Connection.h"

#include <cstdint>
#include <functional>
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
  std::string situacao;
  std::string resolveIntegracao;  // RESOLVE_INTEGRACAO as text
  int64_t idResolve = 0;          // ID_RESOLVE_INTEGRACAO, 0 when empty
  bool comItens = false;          // the resource writes log items
  std::vector<int64_t> itensEmErro;
};

struct EntradaIgnorada {
  enum class Motivo { Repetida, JaResolvida, SemChave, DocumentoVazio };
  int64_t id = 0;
  std::string nomeRecurso;
  Motivo motivo = Motivo::Repetida;
  std::string detalhe;        // why, in words
  std::string texto() const;  // "Log 3 (Pedidos): <detalhe>"
};

// What a re-execution will do, shown to the user before it runs.
struct PlanoReexecucao {
  std::vector<EntradaReexecucao> entradas;  // to run, in the order given
  std::vector<EntradaIgnorada> ignoradas;

  // How many entries of each resource (by name) will run.
  std::map<std::string, int> porRecurso() const;
  int ignoradasPor(EntradaIgnorada::Motivo motivo) const;
  // "Pedidos: 3" lines, the total, then the entries left out with their reasons.
  std::string resumo() const;
};

struct ResultadoReexecucao {
  int64_t id = 0;
  std::string nomeRecurso;
  std::string resolve;    // "ok" or "falhou"
  std::string reenvio;    // the re-send's situation or "falhou"; empty when none was made
  std::string falha;      // what failed, in words; empty when nothing did
  std::string tecnico;    // the database's or the API's text of the failures, to copy
  bool pendente = false;  // the entry (or one of its items) still waits to be resolved
  bool falhou() const { return !falha.empty(); }
  std::string texto() const;  // one line for the report, in words
};

class ReexecucaoLog {
public:
  // The entries with these ids that the user may see, read now, in the order given (an id given
  // twice comes twice).
  static std::vector<EntradaReexecucao> congelar(db::Connection& connection,
                                                 const std::vector<int64_t>& ids);
  // Decides what of a set read by congelar runs; `cliente` (may be nullptr) builds the
  // slaughter-data API's re-sends to find the ones that would go out empty. Sends and writes
  // nothing.
  static PlanoReexecucao planejar(std::vector<EntradaReexecucao> conjunto,
                                  webapi::tVizodiruRid* cliente);
  // Runs the plan's entries; `cliente` may be nullptr (no re-sends then).
  // `antes`, when given, is told of each entry just before it runs (a window shows its progress).
  static std::vector<ResultadoReexecucao> executar(
      db::Connection& connection, const PlanoReexecucao& plano, webapi::tVizodiruRid* cliente,
      const std::function<void(const EntradaReexecucao&)>& antes = {});
  // The technical texts of the failed results, one block per entry; empty when none failed.
  static std::string informacoesTecnicas(const std::vector<ResultadoReexecucao>& resultados);
};

}  // namespace console

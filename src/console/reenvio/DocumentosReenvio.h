#pragma once
// The document a failed log entry sent next to the one a re-send would build now from the plant's
// current data (through the slaughter-data API's client, which sends nothing and logs nothing for
// this), both indented as the document window shows them, compared line by line. Knowing whether
// a fix in the data took before executing the entry again.

#include "console/reenvio/DiferencaLinhas.h"

#include "db/Connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace webapi {
class tVizodiruRid;
}

namespace console {

struct DocumentosReenvio {
  int64_t id = 0;
  std::string nomeRecurso;
  std::string identificador;
  std::vector<std::string> enviado;  // the entry's JSON_ENVIO, indented, line by line
  std::vector<std::string> reenvio;  // the re-send's document, indented, line by line
  std::vector<LinhaComparada> linhas;

  int diferencas() const { return DiferencaLinhas::diferencas(linhas); }
  // "Documentos iguais", "1 diferença" or "N diferenças".
  std::string resumo() const;
  std::string unificada() const;

  // Reads entry `id` (one of an API the session's user belongs to) and builds its re-send with
  // `cliente`. Throws Recusa saying why in Portuguese when there is nothing to compare: no such
  // entry, no client, a re-send that cannot be built. Writes nothing.
  static DocumentosReenvio montar(db::Connection& connection, webapi::tVizodiruRid* cliente,
                                  int64_t id);
};

}  // namespace console

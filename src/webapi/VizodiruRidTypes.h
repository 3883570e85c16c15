#pragma once
// The outcome, kind and mode of one exchange with the slaughter-data API.

#include <stdexcept>
#include <string>

namespace webapi {

struct TResultado {
  bool result = false;             // accepted by the API, or only recorded (offline)
  std::string jsonEnvio;           // the document's text
  std::string jsonRetorno;         // the API's reply (empty when nothing was sent)
  std::string mensagemRetorno;     // the reply's "status", or the whole reply when unacceptable
  std::string situacaoIntegracao;  // "Executada", "Resolvido", "Falha na Execução" or "Offline"
};

enum tOperacao { tInsere, tDelete };
enum tModoOperacao { tonline, toffline };

// A failed exchange (after it was logged), a resource missing from the catalogue, a bad port in
// the catalogue URL or a purchase order without its integration id.
class EVizodiruRid : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A re-send refused before anything was sent or logged: its document's main list came out empty
// (the plant's rows behind the logged exchange are gone).
class EReenvioVazio : public EVizodiruRid {
public:
  using EVizodiruRid::EVizodiruRid;
};

}  // namespace webapi

#pragma once
// The five field maps of the bank-slip registration API (PlugBoleto). They are built by the
// library's load sequence and freed by its exit sequence; until then they are null.

#include "webapi/MapaCampos.h"

namespace webapi {

extern TMapaCampos* MapaTitulo;     // the slip itself, keyed by dataset column (59 entries)
extern TMapaCampos* MapaImpressao;  // print type (1 entry)
extern TMapaCampos* MapaCedente;    // keyed by API field (11 entries)
extern TMapaCampos* MapaConta;      // keyed by API field (10 entries)
extern TMapaCampos* MapaConvenio;   // keyed by API field (15 entries)

// Builds the maps, in the order above. A map that already exists is kept as it is.
void CriarMapeamentosPlugBoleto();
// Frees every map and its entries; a map that was never built is skipped.
void LiberarMapeamentosPlugBoleto();

}  // namespace webapi

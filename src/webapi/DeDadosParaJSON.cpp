/*
 * Moves the two names into the object as given; nothing is checked, so an empty name is kept.
 */
#include "webapi/DeDadosParaJSON.h"

namespace webapi {

TDeDadosParaJSON::TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(std::move(ANomeColunaDataSet)),
      FNomeColunaAPI(std::move(ANomeColunaAPI)),
      FTipoDoCampoJSON(ATipoDoCampoJSon) {}

}  // namespace webapi

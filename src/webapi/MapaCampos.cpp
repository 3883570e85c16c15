/*
 * Appends keyed mappings and finds them by a linear scan, so the first of several equal keys wins.
 */
#include "webapi/MapaCampos.h"

namespace webapi {

void TMapaCampos::Add(std::string key, std::unique_ptr<TDeDadosParaJSON> entry) {
  items_.emplace_back(std::move(key), std::move(entry));
}

int TMapaCampos::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].first == key) return static_cast<int>(i);
  return -1;
}

}  // namespace webapi

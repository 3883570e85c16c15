#pragma once
// A list of keyed field mappings in insertion order; each item owns its mapping. Keys may repeat
// (several entries of a map have an empty key).

#include "webapi/DeDadosParaJSON.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace webapi {

class TMapaCampos {
public:
  void Add(std::string key, std::unique_ptr<TDeDadosParaJSON> entry);
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Strings(int index) const { return items_.at(index).first; }
  TDeDadosParaJSON* Objects(int index) const { return items_.at(index).second.get(); }
  // Position of the first item with this key (case-sensitive), -1 when there is none.
  int IndexOf(const std::string& key) const;

private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> items_;
};

}  // namespace webapi

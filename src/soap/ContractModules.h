#pragma once
// The SOAP contract modules and their start-up registration. The library's load sequence calls
// registerAllContracts() before it creates any window.

#include <span>
#include <string_view>

namespace soap {

struct ContractModule {
  std::string_view name;
  void (*registerContracts)();  // the module's start-up registration
};

// Every module, in load order (generated from the contract data files).
std::span<const ContractModule> contractModules();

// Runs every module's registration once; later calls do nothing until resetRegistries().
void registerAllContracts();

// Empties both registries and the registration log (for tests and benchmarks).
void resetRegistries();

}  // namespace soap

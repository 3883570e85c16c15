/*
 * Runs the modules' registrations in list order and guards them with one flag, which resetting
 * clears again.
 */
#include "soap/ContractModules.h"

#include "soap/RegistrationLog.h"
#include "soap/TInvokableClassRegistry.h"
#include "soap/TRemotableTypeRegistry.h"

namespace soap {

namespace {
bool allRegistered = false;  // registration runs on the loading thread only
}

void registerAllContracts() {
  if (allRegistered) return;
  for (const ContractModule& module : contractModules()) module.registerContracts();
  // Set after the loop, so an exception from a module leaves it false.
  allRegistered = true;
}

void resetRegistries() {
  TInvokableClassRegistry::instance().clear();
  TRemotableTypeRegistry::instance().clear();
  // Emptied after the registries, whose entries point into the log's texts.
  RegistrationLog::instance().clear();
  allRegistered = false;
}

}  // namespace soap

#pragma once
// Runs the search dialog a lookup names (variant 1, 2 or 5 of the library's pick lists) and
// returns the chosen row's result column, or Null when the user cancelled.

#include "PlantTables.h"

#include "db/Variant.h"

namespace hostwin {

db::Variant runLookup(const Lookup& lookup);

}  // namespace hostwin

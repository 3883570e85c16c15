#include "PlantConstraints.h"

#include "PlantTables.h"

#include "hostdb/HostDatabase.h"

#include <string>

namespace hostwin {
namespace {

// For SERIE with a limit of 3, three characters pass and four abort the statement. A NULL has a
// NULL length, so the condition is not true and the value passes. The event is part of the name
// because each column gets two triggers, and the update one fires just when its column is among
// those being set.
std::string lengthTrigger(const PlantTable& t, const EditField& f, const char* event) {
  const std::string column = f.field.toStdString();
  const std::string name = t.schema + ".IC_LEN_" + t.table + "_" + column + "_" + event;
  return "CREATE TRIGGER IF NOT EXISTS " + name + " BEFORE " + event +
         (std::string(event) == "UPDATE" ? " OF " + column : std::string()) + " ON " + t.table +
         " WHEN length(NEW." + column + ") > " + std::to_string(f.maxLength) +
         " BEGIN SELECT RAISE(ABORT, 'ORA-12899: value too large for column \"" + t.schema +
         "\".\"" + t.table + "\".\"" + column + "\" (maximum: " + std::to_string(f.maxLength) +
         ")'); END;";
}

}  // namespace

void applyPlantConstraints(hostdb::HostDatabase& database) {
  for (const PlantTable& t : plantTables())
    for (const EditField& f : t.fields)
      if (f.maxLength > 0)
        for (const char* event : {"INSERT", "UPDATE"})
          database.executeNative(lengthTrigger(t, f, event));
}

}  // namespace hostwin

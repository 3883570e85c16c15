/*
 * Generates triggers that make the demo database refuse what the real one would, with error texts
 * in Oracle's form. Deletions are covered by the fixed list of parent and child tables, text
 * lengths by the field definitions of plantTables(), so a new limited field gets its triggers
 * without a change here.
 */
#include "PlantConstraints.h"

#include "PlantTables.h"

#include "hostdb/HostDatabase.h"

#include <string>

namespace hostwin {
namespace {

struct Reference {
  const char* parent;
  // The column has the same name in parent and child; the trigger compares the two by this one
  // name.
  const char* key;
  const char* child;
  // Used twice: in the trigger's name and in the error message.
  const char* constraint;
};

// Parents and children live in the same schema (a trigger of the stand-in sees only its own).
constexpr Reference kReferences[] = {
    {"ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", "LOTE_ABATE", "FK_LOTE_ABATE_ORDEM"},
    {"ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", "RECEBIMENTO_GADO", "FK_RECEBIMENTO_ORDEM"},
    {"ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO", "NOTA_FISCAL_PRODUTOR", "FK_NOTA_PRODUTOR_ORDEM"},
    {"LOTE_ABATE", "ID_LOTE_ABATE", "CARCACA_PESAGEM", "FK_CARCACA_PESAGEM_LOTE"},
    {"LOTE_ABATE", "ID_LOTE_ABATE", "LOTE_ABATE_CURRAL", "FK_LOTE_ABATE_CURRAL_LOTE"},
};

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
  for (const Reference& r : kReferences) {
    // IF NOT EXISTS keeps a trigger already there under this name, so an edited rule does not
    // replace one a database already holds.
    database.executeNative(
        std::string("CREATE TRIGGER IF NOT EXISTS KOVRA_PEC.IC_") + r.constraint +
        " BEFORE DELETE ON " + r.parent + " WHEN EXISTS (SELECT 1 FROM " + r.child + " WHERE " +
        r.key + " = OLD." + r.key +
        ") BEGIN SELECT RAISE(ABORT, 'ORA-02292: integrity constraint (KOVRA_PEC." + r.constraint +
        ") violated - child record found'); END;");
  }
  for (const PlantTable& t : plantTables())
    for (const EditField& f : t.fields)
      if (f.maxLength > 0)
        for (const char* event : {"INSERT", "UPDATE"})
          database.executeNative(lengthTrigger(t, f, event));
}

}  // namespace hostwin

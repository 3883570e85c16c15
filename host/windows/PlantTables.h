#pragma once
// The plant's tables as the host's windows show them: for each table the browse window's
// statement and columns, the statements that save a row, the fields of its record editor (with
// the lookups that fill a field from a search dialog) and how "Localiza" finds a row.

#include "ui/GridColumn.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace hostwin {

// A search dialog that fills a field or finds a row. The variants are the library's three
// pick-list dialogs: 1 (a free statement with :WordSearch), 2 and 5 (field, operator and case).
struct Lookup {
  Lookup() = default;
  Lookup(int variant, std::vector<std::string> sql, int resultField = 1, int defaultField = 2)
      : variant(variant),
        sql(std::move(sql)),
        resultField(resultField),
        defaultField(defaultField) {}

  int variant = 0;               // 0: no lookup
  std::vector<std::string> sql;  // variant 1 filters by :WordSearch itself
  int resultField = 1;           // from 1
  int defaultField = 2;          // variants 2 and 5, from 1
};

// One field of a record editor.
struct EditField {
  EditField(QString caption, QString field, int maxLength = 0, Lookup lookup = {},
            bool memo = false)
      : caption(std::move(caption)),
        field(std::move(field)),
        maxLength(maxLength),
        lookup(std::move(lookup)),
        memo(memo) {}

  QString caption;
  QString field;
  int maxLength = 0;  // the column's width (typing beyond it is what the database refuses)
  Lookup lookup;      // a "..." button beside the edit (also F2 in the edit)
  bool memo = false;
};

enum class PlantTableId { Lotes, OrdensCompra, NotasProdutor, Recebimentos, Empresas };

struct PlantTable {
  PlantTableId id;
  QString objectName;  // the browse window's name, e.g. "F_LoteAbate"
  std::string schema;  // where the rows are saved
  std::string table;
  QString caption;
  std::vector<std::string> sql;  // carries the WHERE and ORDER BY markers
  std::vector<ui::GridColumn> columns;
  std::string keyField;
  std::string nextKeySql;  // the key a new row is offered
  std::vector<std::string> insertSql, modifySql, deleteSql;
  std::vector<EditField> fields;
  Lookup find;  // "Localiza": a search dialog whose result is the key
};

// Grid columns of the host's windows: a text (left-aligned) or a number (right-aligned).
ui::GridColumn textColumn(const char* caption, const char* field, int width);
ui::GridColumn numberColumn(const char* caption, const char* field, int width);

const std::vector<PlantTable>& plantTables();
const PlantTable& plantTable(PlantTableId id);

}  // namespace hostwin

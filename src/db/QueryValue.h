#pragma once
// One value from any backend: the first column of a query's first row, as a Variant typed by
// the column (a DATE column gives a DateTime). Null when there is no row.

#include "db/Connection.h"
#include "db/Variant.h"

namespace db {

Variant queryValue(Connection& connection, const Statement& st);
// A cell as a Variant, typed by its column.
Variant cellValue(const CellView& cell, FieldType type);

}  // namespace db

/*
 * Turns backend cells into Variants by their stored kind and column type, and reduces a query to
 * the first cell of its first row through the same conversion.
 */
#include "db/QueryValue.h"

#include "db/DateTime.h"

namespace db {

Variant cellValue(const CellView& cell, FieldType type) {
  switch (cell.kind) {
    case CellView::Kind::Null: return {};
    case CellView::Kind::Integer:
      return type == FieldType::DateTime ? Variant(DateTime(double(cell.integer)))
                                         : Variant(cell.integer);
    case CellView::Kind::Float:
      return type == FieldType::DateTime ? Variant(DateTime(cell.real)) : Variant(cell.real);
    case CellView::Kind::Text: return std::string(cell.bytes);
    case CellView::Kind::Blob: return Blob{std::string(cell.bytes)};
  }
  return {};
}

Variant queryValue(Connection& connection, const Statement& st) {
  auto rows = connection.query(st);
  // A missing row gives the same Null as a stored one, so callers cannot tell them apart.
  if (!rows->next() || rows->columns().empty()) return {};
  return cellValue(rows->cell(0), rows->columns()[0].type);
}

}  // namespace db

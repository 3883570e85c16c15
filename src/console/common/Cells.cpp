#include "console/common/Cells.h"

#include "db/Variant.h"

#include <cmath>
#include <cstdlib>

namespace console::cells {

std::string text(const db::CellView& cell) {
  switch (cell.kind) {
    case db::CellView::Kind::Null: return {};
    case db::CellView::Kind::Integer: return std::to_string(cell.integer);
    case db::CellView::Kind::Float: return db::Variant(cell.real).toString();
    case db::CellView::Kind::Text:
    case db::CellView::Kind::Blob: return std::string(cell.bytes);
  }
  return {};
}

std::optional<int64_t> integer(const db::CellView& cell) {
  switch (cell.kind) {
    case db::CellView::Kind::Null: return std::nullopt;
    case db::CellView::Kind::Integer: return cell.integer;
    case db::CellView::Kind::Float: return int64_t(std::llround(cell.real));
    case db::CellView::Kind::Text: {
      const std::optional<double> v = number(cell);
      return v ? std::optional<int64_t>(int64_t(std::llround(*v))) : std::nullopt;
    }
    case db::CellView::Kind::Blob: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<double> number(const db::CellView& cell) {
  switch (cell.kind) {
    case db::CellView::Kind::Integer: return double(cell.integer);
    case db::CellView::Kind::Float: return cell.real;
    case db::CellView::Kind::Text: {
      const std::string s(cell.bytes);
      char* end = nullptr;
      const double v = std::strtod(s.c_str(), &end);
      if (s.empty() || end == s.c_str()) return std::nullopt;
      return v;
    }
    default: return std::nullopt;
  }
}

std::optional<db::DateTime> dateTime(const db::CellView& cell) {
  switch (cell.kind) {
    case db::CellView::Kind::Integer: return db::DateTime(double(cell.integer));
    case db::CellView::Kind::Float: return db::DateTime(cell.real);
    default: return std::nullopt;
  }
}

}  // namespace console::cells

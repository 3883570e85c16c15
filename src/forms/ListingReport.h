#pragma once
// What a browse window needs of the printed listing ("Imprime"): a report built from the shown
// grid, a title, and a preview. The report engine registers a factory; the browse window creates
// one report per printing and frees it when the preview returns.

#include <QString>

#include <functional>
#include <memory>

namespace ui {
class DbGrid;
}

namespace forms {

class ListingReport {
public:
  // The three kinds of grid a browse window may show; a banded view prints only its visible
  // columns, the others every column.
  enum class GridKind { DataGrid, TableView, BandedTableView };

  virtual ~ListingReport() = default;
  virtual void CriaRelatorio(ui::DbGrid& grid, GridKind kind) = 0;
  virtual void setTitle(const QString& title) = 0;
  virtual void preview() = 0;

  using Factory = std::function<std::unique_ptr<ListingReport>()>;
  static void setFactory(Factory factory);
  static const Factory& factory();
};

}  // namespace forms

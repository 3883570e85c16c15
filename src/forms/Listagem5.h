#pragma once
// TF_Listagem5: the printed listing of whatever a browse window's grid shows ("Imprime"). On the
// standard layout (a taller page header, no rules) it adds a silver column-header band and a
// detail band, and CriaRelatorio fills them from the grid: one printed column per grid column,
// with the grid's title and on-screen width, over the grid's dataset.
//
// Columns are placed left to right, 10 units apart. The first column that does not fit across a
// portrait page turns the page to landscape (the footer's date and page number move to the wider
// page's right side); a column that does not fit even then is left out.

#include "forms/ListingReport.h"
#include "forms/RelatorioDefault5.h"

#include <string>

namespace forms {

class TF_Listagem5 : public TF_Relatorio_Default5, public ListingReport {
public:
  // How far the footer's date and page number move when the page turns to landscape.
  static constexpr double kLandscapeShift = 328;

  TF_Listagem5();
  ~TF_Listagem5() override;

  report::ReportBand* ColumnHeaderBand1 = nullptr;
  report::ReportBand* DetailBand1 = nullptr;

  // The three kinds of grid: a data grid and a table view print every column, a banded table
  // view only its visible ones.
  void CriaRelatorio(ui::DbGrid& grid, GridKind kind) override;
  void setTitle(const QString& title) override;
  void preview() override;

private:
  void AdicionaColuna(const QString& title, double width, const std::string& fieldName,
                      Qt::Alignment alignment);
};

}  // namespace forms

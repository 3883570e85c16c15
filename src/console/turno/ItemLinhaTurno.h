#pragma once
// The printable of the shift report's detail band: it paints line PaintContext::row of the
// report's lines. A line that opens its part prints the part's title and its columns' titles
// above it, and so does the first line of a page inside a table carried over from the page
// before ("(continuação)"). Every cell wraps its words, breaking a word longer than its column
// too, so no text is cut at a column's edge; the line is as tall as its tallest cell.

#include "console/turno/LinhasTurno.h"

#include "report/ReportItem.h"

namespace console {

class ItemLinhaTurno : public report::ReportItem {
public:
  static constexpr double kEspacoColunas = 6;  // report units between two columns

  explicit ItemLinhaTurno(const LinhasTurno& linhas);

  double neededHeight(QPainter& painter, const report::PaintContext& context) const override;
  void paint(QPainter& painter, const report::PaintContext& context, double bandTop) const override;
  QString text(const report::PaintContext& context) const override;

private:
  struct Partes;  // the heights of a line's title, column titles and body
  Partes medir(QPainter& painter, const report::PaintContext& context) const;
  // Each column's left edge and width for a section, in report units.
  std::vector<std::pair<double, double>> colunas(const SecaoTurno& secao, double largura) const;

  const LinhasTurno& linhas_;
  QFont fonteTitulo_;
  QFont fonteColunas_;
  QFont fonteTexto_;
};

}  // namespace console

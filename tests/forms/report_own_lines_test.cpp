// A report that keeps its own lines instead of a dataset (several tables one after another):
// its detail band prints once per line, paginated as records are, and the first line of each
// page knows it opens the page, so a table carried over can print its titles again.

#include "ReportFixture.h"

#include "report/Report.h"
#include "report/ReportItem.h"
#include "report/ReportOutput.h"

#include <QPainter>

using report::BandKind;
using reporttest::pdfInfo;
using reporttest::pdfText;

namespace {

// Prints "Linha N" for line N, with "TOPO" before it when the line opens its page, and takes
// more room there as an item repeating its table's titles would.
class LinhaPropria : public report::ReportItem {
public:
  LinhaPropria() : ReportItem(QStringLiteral("Linha")) { setGeometry(0, 0, 400, 20); }
  double neededHeight(QPainter&, const report::PaintContext& c) const override {
    return c.atPageTop ? 60 : 20;
  }
  void paint(QPainter& painter, const report::PaintContext& c, double bandTop) const override {
    paintText(painter, c, bandTop, text(c));
  }
  QString text(const report::PaintContext& c) const override {
    return (c.atPageTop ? QStringLiteral("TOPO ") : QString()) +
           QStringLiteral("Linha %1").arg(c.row + 1);
  }
};

class ReportOwnLinesTest : public reporttest::StandInFixture {};

TEST_F(ReportOwnLinesTest, EveryLinePrintsOnceAndTheFirstOfEachPageKnowsIt) {
  report::Report r;
  r.addBand("Cabecalho", BandKind::PageHeader, 40);
  r.addBand("Detalhe", BandKind::Detail, 20)->add(std::make_unique<LinhaPropria>());
  r.setDetailCount(120);
  const QString file = path("linhas.pdf");
  report::ReportOutput::savePdf(r, file);
  const int pages = pdfInfo(file).pages;
  ASSERT_GE(pages, 2);
  const QString all = pdfText(file);
  for (int line = 1; line <= 120; ++line)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Linha %1\\b").arg(line)).match(all).hasMatch())
        << line;
  EXPECT_EQ(reporttest::countOf(all, QStringLiteral("TOPO")), pages);
  for (int page = 1; page <= pages; ++page)
    EXPECT_EQ(pdfText(file, page).trimmed().left(4), QStringLiteral("TOPO")) << page;

  // Without a dataset and without lines, nothing but the frame prints.
  r.setDetailCount(0);
  report::ReportOutput::savePdf(r, file);
  EXPECT_EQ(pdfInfo(file).pages, 1);
  EXPECT_FALSE(pdfText(file).contains(QStringLiteral("Linha")));
}

}  // namespace

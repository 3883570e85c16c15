// The banded report layer on its own: pagination over a dataset, the page header and footer on
// every page, system data, stretching memos, empty reports, orientation, and output to PDF and
// to the printer. Every PDF is read back as a user would see it.

#include "ReportFixture.h"

#include "report/Report.h"
#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportOutput.h"
#include "report/ReportSysData.h"

#include "db/DateTime.h"
#include "db/Query.h"

#include <QFile>
#include <QPrinter>

#include <cmath>

using report::BandKind;
using reporttest::pdfInfo;
using reporttest::pdfText;

namespace {

// A small report: a title, a column header, one detail per row and a footer with the time of
// printing and the page number.
struct SimpleReport : report::Report {
  // The query is handed over as a pointer and may be null, which gives a report without data. The
  // caller opens it before printing and keeps it alive as long as the report. With memo set, the
  // text grows downwards instead of being cut.
  explicit SimpleReport(db::Query* query, bool memo = false) {
    setDataSet(query);
    setReportTitle("Teste");
    // The heights given to the bands here, 40, 20, 17 and 30, are repeated as numbers in the
    // pagination test; change them together.
    header = addBand("Cabecalho", BandKind::PageHeader, 40);
    header->add(std::make_unique<report::ReportLabel>("Titulo", "RELATORIO DE TESTE"))
        ->setGeometry(0, 10, 300, 20);
    columns = addBand("Colunas", BandKind::ColumnHeader, 20);
    columns->add(std::make_unique<report::ReportLabel>("ColCodigo", "Codigo"))
        ->setGeometry(0, 2, 80, 16);
    detail = addBand("Detalhe", BandKind::Detail, 17);
    detail->add(std::make_unique<report::ReportDBText>("Codigo", "ID"))->setGeometry(0, 1, 80, 15);
    auto* text = detail->add(std::make_unique<report::ReportDBText>("Texto", "TEXTO"));
    text->setGeometry(90, 1, 300, 15);
    // Stretching is set on the text alone; the band has to follow its height by itself, which the
    // tests with long texts check.
    text->setStretch(memo);
    footer = addBand("Rodape", BandKind::PageFooter, 30);
    auto* page = footer->add(
        std::make_unique<report::ReportSysData>("Pagina", report::ReportSysData::Kind::PageNumber));
    // The prefix goes directly before the number, trailing space included, so page 3 reads "Pagina
    // 3".
    page->setGeometry(500, 8, 200, 17);
    page->setPrefix("Pagina ");
    footer
        ->add(std::make_unique<report::ReportSysData>("Emissao",
                                                      report::ReportSysData::Kind::DateTime))
        ->setGeometry(0, 8, 200, 17);
  }
  // Set by the constructor from what addBand returns, so a test can add items to a band or inspect
  // it later.
  report::ReportBand *header, *columns, *detail, *footer;
};

class ReportEngineTest : public reporttest::StandInFixture {
protected:
  // The table is created empty and the query gets its text but is not opened: each test first
  // inserts its rows and then opens it, so that the rows are in the result.
  void SetUp() override {
    StandInFixture::SetUp();
    db.host->executeNative(
        "CREATE TABLE KOVRA_MAT.NOTA (ID NUMBER PRIMARY KEY, TEXTO VARCHAR2(4000))");
    query.setSql({"SELECT ID, TEXTO FROM KOVRA_MAT.NOTA ORDER BY ID"});
    // Freezes the clock, so the footer prints exactly 05/03/2024 14:30:15 and the test can search
    // for it.
    db::DateTime::setFixedNow(db::DateTime::fromCivil({2024, 3, 5, 14, 30, 15}));
  }
  void TearDown() override {
    // The fixed time is global and would otherwise stay in force for the tests that follow.
    db::DateTime::clearFixedNow();
    StandInFixture::TearDown();
  }
  // Numbers the rows from 1 to count and ends each text with FIM and its number, so a test can
  // tell whether a text was printed to its end. The body goes into the SQL literal as it is and
  // must not contain an apostrophe.
  void addNotes(int count, const std::string& body) {
    for (int i = 1; i <= count; ++i)
      db.exec("insert into KOVRA_MAT.NOTA values (" + std::to_string(i) + ", '" + body + " FIM" +
              std::to_string(i) + "')");
  }
  db::Query query;
};

}  // namespace

TEST_F(ReportEngineTest, PrintsEveryRecordOnceWithHeaderAndFooterOnEveryPage) {
  addNotes(200, "Nota");
  query.open();
  SimpleReport r(&query);
  const QString file = path("paginas.pdf");
  const int pages = report::ReportOutput::savePdf(r, file);

  // As many pages as the records need at 17 units each between the headers and the footer.
  const int perPage = int((r.pageHeight() - 40 - 20 - 30) / 17);
  EXPECT_EQ(pages, int(std::ceil(200.0 / perPage)));
  EXPECT_EQ(pdfInfo(file).pages, pages);
  EXPECT_FALSE(pdfInfo(file).landscape());

  // Collects the text of all pages, since a record lost or repeated at a page break only shows
  // when they are counted together.
  QString all;
  for (int p = 1; p <= pages; ++p) {
    const QString text = pdfText(file, p);
    EXPECT_TRUE(text.contains("RELATORIO DE TESTE")) << "page " << p;
    EXPECT_TRUE(text.contains("Codigo")) << "page " << p;
    EXPECT_TRUE(text.contains(QString("Pagina %1").arg(p))) << "page " << p;
    EXPECT_TRUE(text.contains("05/03/2024 14:30:15")) << "page " << p;
    all += text;
  }
  // The line break in the search text ends the number; without it "Nota FIM1" would also be found
  // in FIM10 and FIM100.
  for (int i = 1; i <= 200; ++i)
    EXPECT_EQ(reporttest::countOf(all, QString("Nota FIM%1\n").arg(i)), 1) << "record " << i;
}

TEST_F(ReportEngineTest, NumbersPrintWithThePlantsDecimalComma) {
  // The fraction goes into the ID column, which the report prints through a database text and not
  // through a label.
  db.exec("insert into KOVRA_MAT.NOTA values (7.5, 'meio')");
  query.open();
  SimpleReport r(&query);
  const QString file = path("numeros.pdf");
  report::ReportOutput::savePdf(r, file);
  const QString text = pdfText(file);
  EXPECT_TRUE(text.contains("7,5")) << text.toStdString();
  EXPECT_FALSE(text.contains("7.5")) << text.toStdString();
}

TEST_F(ReportEngineTest, StretchingTextGrowsItsBandAndPrintsInFull) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "palavra" + std::to_string(i) + " ";
  addNotes(30, longText);
  query.open();
  // Both reports read the same open query one after the other, so the second printing has to start
  // again at the first record.
  SimpleReport plain(&query, /*memo=*/false), memo(&query, /*memo=*/true);
  const int plainPages = report::ReportOutput::savePdf(plain, path("simples.pdf"));
  const int memoPages = report::ReportOutput::savePdf(memo, path("memo.pdf"));
  EXPECT_GT(memoPages, plainPages);

  const QString text = pdfText(path("memo.pdf"));
  for (int i = 1; i <= 30; ++i)
    EXPECT_TRUE(text.contains(QString("FIM%1").arg(i))) << "record " << i;
  EXPECT_FALSE(pdfText(path("simples.pdf")).contains("FIM1"));  // a plain text is cut at its width
}

TEST_F(ReportEngineTest, ARecordTallerThanAPageIsCutAndPrintingGoesOn) {
  std::string huge;
  for (int i = 0; i < 500; ++i) huge += "bloco" + std::to_string(i) + " ";
  addNotes(2, huge);
  query.open();
  SimpleReport r(&query, /*memo=*/true);
  // Two records, each taller than a page, give exactly two pages: the rest of a cut record is not
  // carried over to further pages.
  EXPECT_EQ(report::ReportOutput::savePdf(r, path("enorme.pdf")), 2);
  EXPECT_TRUE(pdfText(path("enorme.pdf"), 2).contains("Pagina 2"));
}

TEST_F(ReportEngineTest, AnEmptyReportPrintsItsFrameOnlyWhenAsked) {
  query.open();
  SimpleReport r(&query);
  // Printing when empty is the default, and the result is the number of pages.
  EXPECT_EQ(report::ReportOutput::savePdf(r, path("vazio.pdf")), 1);
  const QString text = pdfText(path("vazio.pdf"));
  EXPECT_TRUE(text.contains("RELATORIO DE TESTE"));
  EXPECT_TRUE(text.contains("Pagina 1"));

  r.setPrintIfEmpty(false);
  // With the option off nothing is printed, and that is reported as 0 pages and not as an error.
  EXPECT_EQ(report::ReportOutput::savePdf(r, path("nada.pdf")), 0);

  SimpleReport noData(nullptr);  // no dataset at all: the frame, no detail
  EXPECT_EQ(report::ReportOutput::savePdf(noData, path("semdados.pdf")), 1);
}

TEST_F(ReportEngineTest, LandscapePagesAreWiderAndTheirBandsFollow) {
  addNotes(3, "Nota");
  query.open();
  SimpleReport r(&query);
  // Has to be read before the page is turned, because pageWidth follows the orientation.
  const double portraitWidth = r.pageWidth();
  r.setOrientation(QPageLayout::Landscape);
  EXPECT_NEAR(r.pageWidth() - portraitWidth, 87 * report::Report::kUnitsPerMm,
              0.01);  // 297 - 210 mm
  auto* right = r.header->add(std::make_unique<report::ReportLabel>("Direita", "NO CANTO"));
  // The left position of 0 is not where the label ends up: aligned to the band, its right edge
  // lies on the page's edge, so on a page W units wide it covers W - 100 to W.
  right->setGeometry(0, 10, 100, 20);
  right->setAlignment(Qt::AlignRight);
  right->setAlignToBand(true);
  EXPECT_NEAR(right->placedRect(r.pageWidth()).right(), r.pageWidth(), 1e-9);

  report::ReportOutput::savePdf(r, path("paisagem.pdf"));
  EXPECT_TRUE(pdfInfo(path("paisagem.pdf")).landscape());
  EXPECT_TRUE(pdfText(path("paisagem.pdf")).contains("NO CANTO"));
}

TEST_F(ReportEngineTest, PrintingGoesToThePrinterWithoutAPreview) {
  addNotes(2, "Nota");
  query.open();
  SimpleReport r(&query);
  const QString file = path("impressora.pdf");
  // Turns the printer into a PDF file, so the test needs no real one and can read the result.
  report::ReportOutput::setPrinterSetup([&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
  });
  report::ReportOutput::print(r);
  // Cleared at once, since the lambda refers to the local file name and the hook would outlive it.
  report::ReportOutput::setPrinterSetup({});
  EXPECT_TRUE(pdfText(file).contains("Nota FIM2"));
}

TEST_F(ReportEngineTest, AFileThatCannotBeWrittenIsAnError) {
  query.open();
  SimpleReport r(&query);
  try {
    report::ReportOutput::savePdf(r, path("nao/existe/relatorio.pdf"));
    // Reached only when savePdf does not throw, so a silent failure also fails the test.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Não foi possível gravar o arquivo "))
        << e.what();
  }
}

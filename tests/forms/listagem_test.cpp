// The printed listing of a browse window: built from the grid the window shows, previewed and
// saved as PDF from the real window, turned to landscape when a column does not fit, with columns
// that never fit left out, hidden columns and alignments by kind of grid, and the logo read once.

#include "ReportFixture.h"

#include "forms/EntryGrid5.h"
#include "forms/FilterAndPrintHooks.h"
#include "forms/Listagem5.h"

#include "hostdb/DemoLogo.h"
#include "hostdb/HostObjects.h"
#include "report/ReportImage.h"
#include "report/ReportLabel.h"
#include "report/ReportOutput.h"
#include "report/ReportSysData.h"
#include "ui/DbGrid.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

using forms::ListingReport;
using forms::TF_Listagem5;
using reporttest::pdfInfo;
using reporttest::pdfText;

namespace {

// The last member has a default, so a column list can leave it out and get a shown column; only
// the test of hidden columns passes false.
struct Column {
  const char* caption;
  const char* field;
  int width;
  bool visible = true;
};

// A browse window over the product table with the columns a test asks for.
class ListagemBrowse : public forms::TF_EntryGrid5 {
public:
  // Builds the window without running the form designer's part of a real browse: title, query, one
  // grid and its columns. The field names given in the columns must be among those the query
  // selects, since the listing prints their values.
  ListagemBrowse(ui::DbGrid::Kind kind, const std::vector<Column>& columns) {
    setWindowTitle("Produtos");
    MainTable.setSql({"SELECT ID, NOME, PRECO, ATIVO, VALIDADE", "FROM KOVRA_MAT.PRODUTO",
                      "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY ID"});
    // The grid gets this window as its parent, so the tests never delete it themselves.
    grd = new ui::DbGrid("grd_Produto", this, kind);
    grd->setDataSource(&DS_MainTable);
    for (const Column& c : columns)
      grd->addColumn(
          reporttest::gridColumn(QString::fromUtf8(c.caption), c.field, c.width, c.visible));
    clientLayout()->addWidget(grd);
    // The window keeps its grid in one of two members, depending on the kind. Anything other than
    // DataGrid goes to cxGridTV, so a new kind added to the enum would end up there too.
    if (kind == ui::DbGrid::Kind::DataGrid) Grid = grd;
    else cxGridTV = grd;
  }
  // The same grid whatever its kind, so a test can hand it to CriaRelatorio without asking which
  // of the two members holds it.
  ui::DbGrid* grd = nullptr;
};

const std::vector<Column> kStandardColumns = {
    {"Código", "ID", 60}, {"Nome", "NOME", 200}, {"Preço", "PRECO", 80}};

class ListagemTest : public reporttest::StandInFixture {
protected:
  void SetUp() override {
    StandInFixture::SetUp();
    forms::FilterAndPrintHooks::install();
  }
  void TearDown() override {
    report::ReportOutput::setSaveFileNameProvider({});
    if (window) window->free();
    forms::FilterAndPrintHooks::uninstall();
    StandInFixture::TearDown();
  }
  ListagemBrowse* open(ui::DbGrid::Kind kind, const std::vector<Column>& columns) {
    window = ui::createForm<ListagemBrowse>(kind, columns);
    uitest::showActive(window);
    return window;
  }
  ListagemBrowse* window = nullptr;
};

}  // namespace

TEST_F(ListagemTest, PrintButtonPreviewsTheGridAndSavesItAsPdf) {
  ListagemBrowse* w = open(ui::DbGrid::Kind::DataGrid, kStandardColumns);
  const QString file = path("listagem.pdf");
  // The first answer is a folder that does not exist: the user is told and tries again.
  QStringList answers{path("nao/existe.pdf"), file};
  // Hands out the prepared answers one by one and checks the suggested name each time. Once the
  // list is used up it returns an empty name, so an unexpected third request does not take from an
  // empty list.
  report::ReportOutput::setSaveFileNameProvider([&](const QString& suggested) {
    EXPECT_EQ(suggested, "Listagem Produtos.pdf");
    return answers.isEmpty() ? QString() : answers.takeFirst();
  });
  // An ASSERT inside the lambda leaves only the lambda. This flag lets the test body notice that
  // the preview never came, or was not a preview dialog, and stop there.
  bool previewed = false;
  // Registered before the click, because the click does not return until the modal preview is
  // closed. The last step of the handler has to close it, or the test would hang.
  uitest::whenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    previewed = true;
    EXPECT_EQ(dialog->windowTitle(), "Visualização");
    EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
    auto* view = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(view->orientation(), QPageLayout::Portrait);
    auto* save = dialog->findChild<QAction*>("SalvarPDF");
    ASSERT_NE(save, nullptr);
    // The first trigger takes the path in the missing folder and causes the error message; the
    // second takes the good path and writes the file. The dialog must survive the failed attempt
    // for this to work.
    save->trigger();
    save->trigger();
    dialog->reject();
  });
  w->B_Print->click();
  ASSERT_TRUE(previewed);
  const auto errors = reporttest::shownTexts(ui::MessageIcon::Error);
  // Two saves and one error mean that only the first attempt failed. The message is compared by
  // its beginning, since the text after it varies; rfind with position 0 matches at the start
  // only.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Não foi possível gravar o arquivo ", 0), 0u) << errors[0];
  reporttest::keepPdf(file, "listagem_retrato");

  const QString text = pdfText(file);
  for (const char* expected :
       {"Listagem Produtos", "Código", "Nome", "Preço", "Alcatra", "D'Avila Costela", "Acém",
        "KOVRA - Sistemas Corporativos", "Emissão:", "Página:"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_EQ(pdfInfo(file).pages, 1);
  EXPECT_FALSE(pdfInfo(file).landscape());
  // The footer's date at its designed place on the portrait page.
  EXPECT_NEAR(reporttest::pdfWordX(file, "Emissão:"),
              reporttest::unitsToPagePoints(forms::TF_Listagem5().QRLabel5->left()), 2);
}

TEST_F(ListagemTest, ColumnsThatFitKeepThePortraitPageAndTheFooterInPlace) {
  ListagemBrowse* w = open(ui::DbGrid::Kind::DataGrid, kStandardColumns);
  TF_Listagem5 listing;
  // Taken before CriaRelatorio runs, as the designed positions to compare with afterwards.
  const double emissao = listing.QRLabel5->left(), pagina = listing.QRSysData2->left();
  listing.CriaRelatorio(*w->grd, ListingReport::GridKind::DataGrid);
  EXPECT_EQ(listing.orientation(), QPageLayout::Portrait);
  EXPECT_EQ(listing.QRLabel5->left(), emissao);
  EXPECT_EQ(listing.QRSysData2->left(), pagina);
  // Placed left to right, 10 units apart, with the widths the user sees.
  const auto& labels = listing.ColumnHeaderBand1->items();
  ASSERT_EQ(labels.size(), 3u);
  // If the grid shows widths of 60 and 200, and the right edge is left plus width, the three
  // labels start at 1, 71 and 281. The expected values come from the previous label, so they hold
  // for other widths too.
  EXPECT_EQ(labels[0]->left(), 1);
  EXPECT_EQ(labels[1]->left(), labels[0]->right() + 10);
  EXPECT_EQ(labels[2]->left(), labels[1]->right() + 10);
  EXPECT_EQ(labels[1]->width(), w->grd->columnWidth(1));
}

TEST_F(ListagemTest, AColumnTooWideForPortraitTurnsThePageAndOneTooWideForLandscapeIsDropped) {
  // With those widths and gaps of 10, A covers 1 to 301, B 311 to 611 and C 621 to 821, which is
  // what turns the page. ColunaLarga would run from 831 to 1731 and is left out. ColunaE still
  // gets printed, so a dropped column must not end the loop or use up space.
  ListagemBrowse* w =
      open(ui::DbGrid::Kind::DataGrid, {{"ColunaA", "ID", 300},
                                        {"ColunaB", "NOME", 300},
                                        {"ColunaC", "PRECO", 200},     // ends past portrait
                                        {"ColunaLarga", "NOME", 900},  // past landscape too
                                        {"ColunaE", "VALIDADE", 100}});
  TF_Listagem5 listing;
  // Holds the four footer items that move, in this order: 0 is QRLabel5, 1 is QRSysData1, 2 is
  // QRLabel6 and 3 is QRSysData2. The checks below use these indexes.
  std::vector<double> footer;
  for (report::ReportItem* item : std::initializer_list<report::ReportItem*>{
           listing.QRLabel5, listing.QRSysData1, listing.QRLabel6, listing.QRSysData2})
    footer.push_back(item->left());
  // Kept apart from the vector because this item must stay where it is when the page turns.
  const double system = listing.QRLabel4->left();
  listing.CriaRelatorio(*w->grd, ListingReport::GridKind::DataGrid);
  // CriaRelatorio is called directly here, not through the print button, so the test sets the
  // title itself; the PDF is later searched for it.
  listing.setTitle(w->listingTitle());

  EXPECT_EQ(listing.orientation(), QPageLayout::Landscape);
  // Moved once, by 328 units each; the system's name stays at the left.
  EXPECT_EQ(listing.QRLabel5->left(), footer[0] + 328);
  EXPECT_EQ(listing.QRSysData1->left(), footer[1] + 328);
  EXPECT_EQ(listing.QRLabel6->left(), footer[2] + 328);
  EXPECT_EQ(listing.QRSysData2->left(), footer[3] + 328);
  EXPECT_EQ(listing.QRLabel4->left(), system);
  // The last footer item must still end inside the page after the shift.
  EXPECT_LE(listing.QRSysData2->right(), listing.pageWidth());
  // Five columns were asked for and one dropped. Header and detail are both counted, since a
  // column left out of only one of them would put values under the wrong headings.
  EXPECT_EQ(listing.ColumnHeaderBand1->items().size(), 4u);
  EXPECT_EQ(listing.DetailBand1->items().size(), 4u);

  // The preview shows the pages in landscape, whatever its printer had before.
  uitest::whenModal([&](QWidget* modal) {
    auto* view = modal->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->orientation(), QPageLayout::Landscape);
    EXPECT_EQ(view->pageCount(), 1);
    static_cast<QDialog*>(modal)->reject();
  });
  listing.preview();

  const QString file = path("paisagem.pdf");
  // The same listing has already been through the preview. The positions measured in this PDF
  // therefore also show that a further output does not shift the footer again.
  report::ReportOutput::savePdf(listing, file);
  reporttest::keepPdf(file, "listagem_paisagem");
  EXPECT_TRUE(pdfInfo(file).landscape());
  const QString text = pdfText(file);
  for (const char* title :
       {"ColunaA", "ColunaB", "ColunaC", "ColunaE", "Página:", "Listagem Produtos"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
  EXPECT_FALSE(text.contains("ColunaLarga"));
  // The footer's date and page number printed 328 units further right than on a portrait page.
  EXPECT_NEAR(reporttest::pdfWordX(file, "Emissão:"),
              reporttest::unitsToPagePoints(footer[0] + 328), 2);
  // Index 2 is the label in front of the page number, not the number itself. Positions are
  // compared in points with a tolerance of 2.
  EXPECT_NEAR(reporttest::pdfWordX(file, "Página:"), reporttest::unitsToPagePoints(footer[2] + 328),
              2);
}

// One row of the table of cases. The grid's own kind and the kind told to the report are separate,
// because a TableView grid is listed both as TableView and as BandedTableView.
struct KindCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  ui::DbGrid::Kind gridKind;
  ListingReport::GridKind kind;
  std::vector<const char*> titles;  // printed, in order
  // Runs parallel to the titles and needs one entry for each of them: the test checks the number
  // of titles only and then reads both lists with the same index.
  std::vector<Qt::Alignment> aligns;
};

class ListagemKinds : public ListagemTest, public ::testing::WithParamInterface<KindCase> {};

// Nome is the hidden column. The first two kinds print it all the same and only BandedTableView
// leaves it out, which is why that case expects three titles and the others four.
TEST_P(ListagemKinds, HiddenColumnsAndAlignmentsFollowTheKindOfGrid) {
  const KindCase& c = GetParam();
  ListagemBrowse* w = open(c.gridKind, {{"Código", "ID", 60},
                                        {"Nome", "NOME", 150, /*visible=*/false},
                                        {"Preço", "PRECO", 80},
                                        {"Validade", "VALIDADE", 90}});
  TF_Listagem5 listing;
  listing.CriaRelatorio(*w->grd, c.kind);
  const auto& labels = listing.ColumnHeaderBand1->items();
  const auto& texts = listing.DetailBand1->items();
  // Must stop the test on a mismatch, because the loop reads the expected lists by the index of
  // the labels.
  ASSERT_EQ(labels.size(), c.titles.size());
  for (size_t i = 0; i < labels.size(); ++i) {
    // The band hands out its items by their base type. The cast is unchecked and relies on the
    // column header holding nothing but labels.
    EXPECT_EQ(static_cast<report::ReportLabel*>(labels[i].get())->caption(),
              QString::fromUtf8(c.titles[i]));
    EXPECT_EQ(labels[i]->alignment(), c.aligns[i]) << c.titles[i];
    EXPECT_EQ(texts[i]->alignment(), c.aligns[i]) << c.titles[i];
    EXPECT_EQ(texts[i]->left(), labels[i]->left());
    EXPECT_TRUE(labels[i]->font().bold());
  }
}

constexpr Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;
// In a DataGrid the two numbers go right while the name and the date go left; in both table views
// every column goes right, whatever its type.
INSTANTIATE_TEST_SUITE_P(Grids, ListagemKinds,
                         ::testing::Values(KindCase{"DataGrid",
                                                    ui::DbGrid::Kind::DataGrid,
                                                    ListingReport::GridKind::DataGrid,
                                                    {"Código", "Nome", "Preço", "Validade"},
                                                    {R, L, R, L}},
                                           KindCase{"TableView",
                                                    ui::DbGrid::Kind::TableView,
                                                    ListingReport::GridKind::TableView,
                                                    {"Código", "Nome", "Preço", "Validade"},
                                                    {R, R, R, R}},
                                           KindCase{"BandedTableView",
                                                    ui::DbGrid::Kind::TableView,
                                                    ListingReport::GridKind::BandedTableView,
                                                    {"Código", "Preço", "Validade"},
                                                    {R, R, R}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListagemTest, TheLogoIsReadOnceWhenTheReportFirstPrints) {
  const std::string logo = hostdb::DemoLogo::bitmap();
  db.session->execute(
      {"insert into KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) values (1, 'Modelo', :logo)",
       {{"logo", db::Variant(db::Blob{logo})}}});
  // Makes the company just inserted the current one; its logo is the one the report prints.
  hostdb::HostObjects::setCurrentCompany(*db.session, 1);
  ListagemBrowse* w = open(ui::DbGrid::Kind::DataGrid, kStandardColumns);

  TF_Listagem5 listing;
  listing.CriaRelatorio(*w->grd, ListingReport::GridKind::DataGrid);
  EXPECT_TRUE(listing.QRImage1->picture().isNull());  // nothing read before printing
  report::ReportOutput::savePdf(listing, path("logo.pdf"));
  EXPECT_EQ(listing.QRImage1->tag(), 1);
  EXPECT_EQ(listing.QRImage1->picture().width(), hostdb::DemoLogo::kWidth);

  // A second printing of the same report does not read it again.
  db.exec("update KOVRA_FIS.EMPRESA set LOGOTIPO = NULL");
  // The stored logo is NULL by now, so a second reading would leave the picture empty. That it is
  // still there shows that the first one was kept.
  report::ReportOutput::savePdf(listing, path("logo2.pdf"));
  EXPECT_FALSE(listing.QRImage1->picture().isNull());

  // A company without a logo prints without one, and nobody is told.
  TF_Listagem5 plain;
  // A new report has read nothing yet, so it does look at the table and finds the NULL.
  plain.CriaRelatorio(*w->grd, ListingReport::GridKind::DataGrid);
  EXPECT_EQ(report::ReportOutput::savePdf(plain, path("semlogo.pdf")), 1);
  EXPECT_TRUE(plain.QRImage1->picture().isNull());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(ListagemTest, AGridWithoutADatasetGivesAnEmptyListing) {
  // No parent and no data source: the grid belongs to this scope, and no browse window is opened
  // in this test.
  ui::DbGrid loose("solto", nullptr);
  loose.addColumn(reporttest::gridColumn("Código", "ID", 60));
  TF_Listagem5 listing;
  listing.CriaRelatorio(loose, ListingReport::GridKind::DataGrid);
  // The grid does have a column, but without a dataset the listing takes none. It still prints one
  // page.
  EXPECT_TRUE(listing.ColumnHeaderBand1->items().empty());
  EXPECT_EQ(report::ReportOutput::savePdf(listing, path("vazia.pdf")), 1);
}

// The accounting inconsistency report: the window's print button sends it straight to the printer
// (here a PDF file), with the company and period of the window, every inconsistency with its full
// description, and the footer; without any printer the user is told so.

#include "ReportFixture.h"

#include "forms/FilterAndPrintHooks.h"
#include "forms/ProcessarContabilizacaoInconsistencia.h"
#include "forms/RelatorioInconsistencia.h"

#include "hostdb/HostObjects.h"
#include "report/ReportLabel.h"
#include "report/ReportOutput.h"
#include "ui/SpeedButton.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>

using forms::TF_ProcessarContabilizacaoInconsistencia;

namespace {

class RelatorioInconsistenciaTest : public reporttest::StandInFixture {
protected:
  void SetUp() override {
    StandInFixture::SetUp();
    forms::FilterAndPrintHooks::install();
    db.host->setFixedNow(db::DateTime::fromCivil({2024, 3, 5, 9, 0, 0}));
    db.exec(
        "insert into KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Frigorífico Modelo')");
    hostdb::HostObjects::setCurrentCompany(*db.session, 1);
    for (int i = 1; i <= 3; ++i)
      db.exec("insert into KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO values (1, TO_DATE('0" +
              std::to_string(i) + "/03/2024','DD/MM/YYYY'), " + std::to_string(100 + i) +
              ", 'NOTA FISCAL', 'NF " + std::to_string(i) + "', '" + description(i) + "')");
  }
  void TearDown() override {
    report::ReportOutput::setPrinterSetup({});
    db.host->clearFixedNow();
    forms::FilterAndPrintHooks::uninstall();
    StandInFixture::TearDown();
  }
  // Longer than the 250 characters the window's grid shows, with a marker at its very end.
  static std::string description(int i) {
    std::string text = "Conta contabil inexistente para o evento " + std::to_string(i) + ".";
    while (text.size() < 400) text += " Verifique o plano de contas e a parametrizacao do evento.";
    return text + " FINAL" + std::to_string(i);
  }
};

}  // namespace

TEST_F(RelatorioInconsistenciaTest, PrintButtonPrintsStraightToThePrinter) {
  const QString file = path("inconsistencias.pdf");
  int printed = 0;
  report::ReportOutput::setPrinterSetup([&](QPrinter& printer) {
    // Counts the printings: the hook must run exactly once for one click.
    ++printed;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no preview, no dialog
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
  });
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  // A click on a disabled button does nothing, so this stops the test with the real reason.
  ASSERT_TRUE(w->B_Imprime->isEnabled());
  w->B_Imprime->click();
  w->free();
  ASSERT_EQ(printed, 1);

  reporttest::keepPdf(file, "inconsistencias");
  const QString text = reporttest::pdfText(file);
  for (const char* expected :
       {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORÍFICO MODELO",
        "Período:", "05/03/2024 a 05/03/2024", "Espécie", "Documento", "Descrição", "01/03/2024",
        "NOTA FISCAL", "NF 3", "Kovra - Sistemas Corporativos - RB", "Emissão:", "Pag.:"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  // The whole description, not the 250 characters of the grid.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(text.contains(QString("FINAL%1").arg(i))) << i;
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(RelatorioInconsistenciaTest, TheHeaderTakesTheWindowsTextsWhenPrintingStarts) {
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  // Changed after the window was created, to show that the report takes the text from the window's
  // member.
  w->sEmpresaContabil = "<Todas>";
  forms::TRelatorioInconsistencia relatorio(*w);
  // Still empty after construction; the caption is filled in only when the output starts.
  EXPECT_EQ(relatorio.pplbEmpresa->caption(), "");
  report::ReportOutput::savePdf(relatorio, path("cabecalho.pdf"));
  EXPECT_EQ(relatorio.pplbEmpresa->caption(), "<Todas>");
  EXPECT_EQ(relatorio.pplbPeriodo->caption(), "05/03/2024 a 05/03/2024");
  EXPECT_EQ(relatorio.pageCount(), 1);
  EXPECT_TRUE(reporttest::pdfText(path("cabecalho.pdf")).contains("<Todas>"));
  w->free();
}

TEST_F(RelatorioInconsistenciaTest, WithoutAPrinterTheUserIsTold) {
  // With a real printer the click would print on it and no error would come, so the test is
  // skipped before the window is created.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  w->B_Imprime->click();
  w->free();
  // The whole list is compared, so a second message would fail the test too.
  EXPECT_EQ(reporttest::shownTexts(ui::MessageIcon::Error),
            std::vector<std::string>{"Nenhuma impressora está instalada."});
}

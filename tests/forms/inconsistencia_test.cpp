// The accounting inconsistency window on its own: columns, header texts, the company when there
// is none, and Esc through its single-window base.

#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "ui/DbGrid.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include "hostdb/HostObjects.h"

#include <gtest/gtest.h>

using forms::TF_ProcessarContabilizacaoInconsistencia;

// Opens the window without the error dialog, over one company and one row written directly to the
// table.
class InconsistenciaTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    db.exec(
        "insert into KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (1, 'Frigorífico Modelo')");
    // No column list is given, so the values must follow the table's column order: company, date,
    // key, species, document, description.
    db.exec(
        "insert into KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO values "
        "(1, TO_DATE('05/03/2024','DD/MM/YYYY'), 10, 'NOTA FISCAL', 'NF 1', 'Conta inexistente')");
  }
  uitest::StandIn db;
};

TEST_F(InconsistenciaTest, ListsTheRowsWithTheirColumnsAndFooter) {
  // The window is never shown, so its rows and headings must be ready once it has been created.
  // Each test frees its own window.
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  ui::DbGrid* grid = w->cxGrid1DBTableView1;
  QStringList captions;
  for (const auto& c : grid->columns()) captions << c.caption;
  EXPECT_EQ(captions,
            (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
  // Indexes start at zero, so 5 is the last column, "Descrição".
  EXPECT_EQ(grid->column(5).fieldName, "DESCRICAO");
  EXPECT_EQ(grid->cellText(0, 0), "1");
  EXPECT_EQ(grid->cellText(0, 1), "05/03/2024");
  EXPECT_EQ(grid->cellText(0, 5), "Conta inexistente");
  EXPECT_EQ(grid->footerText(0), "Total:1");
  EXPECT_TRUE(w->hasMaximizeButton());
  w->free();
}

TEST_F(InconsistenciaTest, WithoutACurrentCompanyTheHeaderReadsTodas) {
  // Code 0 stands for no current company. It is set before the window is created, which is when
  // the heading is worked out.
  hostdb::HostObjects::setCurrentCompany(*db.session, 0);
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  EXPECT_EQ(w->sEmpresaContabil, "<Todas>");
  w->free();
}

TEST_F(InconsistenciaTest, PrintButtonPrintsThroughTheInstalledHookAndWaitsForIt) {
  auto installed = TF_ProcessarContabilizacaoInconsistencia::printReport;
  TF_ProcessarContabilizacaoInconsistencia::printReport = nullptr;
  auto* w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  EXPECT_FALSE(w->B_Imprime->isEnabled());
  w->free();
  int printed = 0;
  TF_ProcessarContabilizacaoInconsistencia::printReport =
      [&](TF_ProcessarContabilizacaoInconsistencia&) { ++printed; };
  w = ui::createForm<TF_ProcessarContabilizacaoInconsistencia>();
  w->B_Imprime->click();
  EXPECT_EQ(printed, 1);
  w->free();
  TF_ProcessarContabilizacaoInconsistencia::printReport = installed;
}

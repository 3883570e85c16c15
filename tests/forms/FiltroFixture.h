#pragma once
// A browse window over the stand-in's products with a grid of two titled columns, and a fixture
// that clicks its Filter button and acts in the filter builder once it shows.

#include "ReportFixture.h"

#include "forms/EntryGrid5.h"
#include "forms/FilterAndPrintHooks.h"
#include "forms/FiltroCtrlGrid.h"
#include "forms/FiltroGlobal2.h"

#include "ui/DbGrid.h"
#include "ui/SpeedButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace filtrotest {

using forms::FiltroCtrlGrid;
using forms::TF_FiltroGlobal2;

inline const std::vector<std::string> kMarked = {"SELECT ID, NOME, PRECO, ATIVO, VALIDADE",
                                                 "FROM KOVRA_MAT.PRODUTO", "/* Clausula WHERE */",
                                                 "/* Clausula ORDER BY */", "ORDER BY ID"};

class FiltroBrowse : public forms::TF_EntryGrid5 {
public:
  explicit FiltroBrowse(std::vector<std::string> sql) {
    setWindowTitle("Produtos");
    MainTable.setSql(std::move(sql));
    grd = new ui::DbGrid("grd_Produto", this);
    grd->setDataSource(&DS_MainTable);
    grd->addColumn(reporttest::gridColumn("Código", "ID", 60));
    grd->addColumn(reporttest::gridColumn("Nome", "NOME", 200));
    clientLayout()->addWidget(grd);
    Grid = grd;
  }
  ui::DbGrid* grd = nullptr;
};

// Sets one row of the dialog as a user does, operator first so its rules apply to the values.
inline void fillRow(TF_FiltroGlobal2* d, int row, const forms::CriterioRow& values) {
  const FiltroCtrlGrid::RowControls& r = d->DBCtrlGrid1->row(row);
  r.DBComboBox3->setCurrentText(QString::fromStdString(values.CONECTOR));
  d->DBCtrlGrid1->setField(row, QString::fromStdString(values.CAMPO));
  r.DBComboBox2->setCurrentText(QString::fromStdString(values.OPERADOR));
  r.DBEdit1->setText(QString::fromStdString(values.VALOR1));
  r.DBEdit2->setText(QString::fromStdString(values.VALOR2));
}

class FiltroDialogTest : public reporttest::StandInFixture {
protected:
  void SetUp() override {
    StandInFixture::SetUp();
    forms::FilterAndPrintHooks::install();
  }
  void TearDown() override {
    if (window) window->free();
    forms::FilterAndPrintHooks::uninstall();
    StandInFixture::TearDown();
  }
  FiltroBrowse* open(std::vector<std::string> sql = kMarked) {
    window = ui::createForm<FiltroBrowse>(std::move(sql));
    uitest::showActive(window);
    return window;
  }
  // Clicks Filter and acts in the dialog once it shows.
  bool filter(const std::function<void(TF_FiltroGlobal2*)>& act) {
    bool shown = false;
    uitest::whenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<TF_FiltroGlobal2*>(modal);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      act(dialog);
    });
    window->B_Filtro->click();
    return shown;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int r = 0; r < window->MainTable.rowCount(); ++r)
      out.push_back(window->MainTable.valueAt(r, 1).toString());
    return out;
  }
  int lines(const std::string& needle) {
    int n = 0;
    for (const std::string& l : window->MainTable.sql()) n += l.find(needle) != std::string::npos;
    return n;
  }
  FiltroBrowse* window = nullptr;
};

}  // namespace filtrotest

#pragma once
// The resource editor of the demo's "Pedidos" resource, opened from the console by the
// administrator, for the tests of what is typed in its fields.

#include "ConsoleFixture.h"

#include "forms/PesquisaGlobal2.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"

namespace consoletest {

class EditorInputTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ui::LibraryApplication::instance().createForm(forms::F_PesquisaGlobal2);
    startAs(DemoData::kAdminUser);
    openConsole();
    select(Pedidos);
  }
  // The text the console's list shows for the frequency of the current resource.
  QString listedFrequency() {
    ui::DbGrid* grid = console->view_Recurso;
    return grid->cellText(console->MainTable.currentRow(), grid->columnByField("FREQUENCIA"));
  }
};

}  // namespace consoletest

// What a person types and sees in the log viewer: whole dates typed or pasted into the period's
// edits (an impossible date refused, never changed into another), and the items of an entry opened
// with Enter or a double click, with their expand mark and columns wide enough for their texts.

#include "DetalheLogFixture.h"

#include "console/logviewer/Grid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

using namespace detalhelogtest;
using console::ConsoleIntegracaoDetalheLogDateEdit;
using Periodos = console::ConsoleIntegracaoDetalheLogPeriodos;

struct DateText {
  const char* typed;
  db::DateTime value;   // zero when refused or empty
  const char* problem;  // empty when read
};

class DateTexts : public ::testing::TestWithParam<DateText> {};

TEST_P(DateTexts, AreReadWholeOrRefusedWithTheirReason) {
  QString problem;
  const auto value =
      ConsoleIntegracaoDetalheLogDateEdit::parse(QString::fromUtf8(GetParam().typed), &problem);
  EXPECT_EQ(problem.toStdString(), GetParam().problem);
  if (*GetParam().problem) {
    EXPECT_FALSE(value.has_value());
  } else {
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->format("dd/mm/yyyy hh:nn"), GetParam().value.format("dd/mm/yyyy hh:nn"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edit, DateTexts,
    ::testing::Values(
        DateText{"15/05/2024 10:30", at(2024, 5, 15, 10, 30), ""},
        DateText{"  5/5/2024   8:05 ", at(2024, 5, 5, 8, 5), ""},
        DateText{"29/02/2024", at(2024, 2, 29), ""}, DateText{"", db::DateTime(), ""},
        DateText{"31/02/2026 10:00", db::DateTime(), "Data inválida: 31/02/2026 não existe."},
        DateText{"15/13/2026", db::DateTime(), "Data inválida: 15/13/2026 não existe."},
        DateText{"15/05/2024 24:00", db::DateTime(), "Hora inválida: 24:00 não existe."},
        DateText{"15-05-2024", db::DateTime(),
                 "Data inválida. Digite no formato dd/mm/aaaa hh:nn."}));

TEST_F(DetalheLogTest, APastedDateIsTakenAndAnImpossibleOneStopsTheSearchAsTyped) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, Pedidos, at(2024, 5, 14, 9, 0)});
  entrada({2, Pedidos, at(2024, 5, 15, 10, 0)});
  open(Pedidos);
  period(Periodos::Personalizado);
  QLineEdit* inicio = viewer->edtDataInicial->editor();
  QApplication::clipboard()->setText("14/05/2024 08:00");
  inicio->setFocus();
  inicio->selectAll();
  QTest::keyClick(inicio, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(viewer->edtDataInicial->value().format("dd/mm/yyyy hh:nn"), "14/05/2024 08:00");

  QLineEdit* fim = viewer->edtDataFinal->editor();
  fim->setFocus();
  fim->selectAll();
  QTest::keyClicks(fim, "31/02/2026 10:00");
  ui::Dialogs::clearShown();
  viewer->B_Localiza->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information),
            (std::vector<std::string>{"Data inválida: 31/02/2026 não existe."}));
  EXPECT_EQ(fim->text(), "31/02/2026 10:00");  // kept for the user to correct
  EXPECT_EQ(QApplication::focusWidget(), fim);

  fim->selectAll();
  QTest::keyClicks(fim, "15/05/2024 23:59");
  viewer->B_Localiza->click();
  std::vector<int64_t> found = ids();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int64_t>{1, 2}));
}

TEST_F(DetalheLogTest, TheCalendarPicksADayKeepingTheEditsTime) {
  start(at(2024, 5, 15, 10, 30));
  open(Pedidos);
  console::ConsoleIntegracaoDetalheLogDateEdit* edit = viewer->edtDataInicial;
  edit->setValue(at(2024, 5, 15, 9, 45));
  QMenu* menu = edit->botaoCalendario()->menu();
  ASSERT_NE(menu, nullptr);
  for (int vez = 0; vez < 2; ++vez) {  // the calendar is built once, on the first opening
    menu->popup(edit->mapToGlobal(QPoint(0, edit->height())));
    const auto calendarios = menu->findChildren<QCalendarWidget*>();
    ASSERT_EQ(calendarios.size(), 1);
    EXPECT_EQ(calendarios[0]->selectedDate(), QDate(2024, 5, 15 - vez * 12));
    emit calendarios[0]->clicked(QDate(2024, 5, 3));
    EXPECT_EQ(edit->editor()->text().toStdString(), "03/05/2024 09:45");
    EXPECT_FALSE(menu->isVisible());
  }
}

TEST_F(DetalheLogTest, EnterAndDoubleClickOpenAnEntrysItemsInColumnsWideEnoughForThem) {
  start(at(2024, 5, 15, 10, 30));
  entrada({10, Produtos, at(2024, 5, 15, 9, 40)});
  item(101, 10, "5101", 0, "Success");
  item(102, 10, "5102", 0, "Produto enviado e conferido pelo destino");
  open(Produtos);
  console::ConsoleIntegracaoDetalheLogGrid* grid = viewer->grid_log;
  ASSERT_TRUE(grid->itemLevelVisible());
  // The expand mark is drawn in the tree column: a shown one.
  EXPECT_FALSE(grid->isColumnHidden(grid->treePosition()));
  const QModelIndex entry = grid->model()->index(0, 0);
  ASSERT_TRUE(grid->model()->hasChildren(entry));
  ASSERT_FALSE(grid->isExpanded(entry));

  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, grid->treePosition()));
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_TRUE(grid->isExpanded(entry));
  EXPECT_EQ(QApplication::focusWidget(), grid);  // Enter opened the items instead of moving on
  // Every item text fits its column.
  const QModelIndex parent = grid->model()->index(0, 0);
  for (int r = 0; r < grid->model()->rowCount(parent); ++r)
    for (int c = 0; c < grid->header()->count(); ++c) {
      if (grid->isColumnHidden(c)) continue;
      const QString text = grid->model()->index(r, c, parent).data().toString();
      EXPECT_GE(grid->header()->sectionSize(c), grid->fontMetrics().horizontalAdvance(text))
          << text.toStdString();
    }
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_FALSE(grid->isExpanded(entry));

  // A double click on the entry's next shown cell (the column right of the tree column is hidden).
  int next = grid->treePosition() + 1;
  while (next < grid->header()->count() && grid->isColumnHidden(next)) ++next;
  const QRect cell = grid->visualRect(grid->model()->index(0, next));
  ASSERT_FALSE(cell.isEmpty());
  // A double click as the system delivers it: a click, then the double-click event.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_FALSE(grid->isExpanded(entry));  // a single click does not open the items
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_TRUE(grid->isExpanded(entry));
}

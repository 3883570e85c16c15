// The log viewer's grid: its layout and columns, the colours from the legend, the item level
// under each entry, and the ticks (select all, select none, the view's filter, a new search).

#include "DetalheLogFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

using namespace detalhelogtest;
using Periodos = console::ConsoleIntegracaoDetalheLogPeriodos;

namespace {

// --- Layout --------------------------------------------------------------------------------------

struct CompanyCase {
  int64_t resource;
  bool companyShown;
};

class CompanyColumn : public DetalheLogTest, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyColumn, IsShownOnlyForTheTervalisApi) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, GetParam().resource, at(2024, 5, 15, 10, 0)});
  open(GetParam().resource);
  const int empresa = viewer->grid_log->entryColumnByName(QStringLiteral("view_logCodigoEmpresa"));
  EXPECT_EQ(viewer->grid_log->isEntryColumnVisible(empresa), GetParam().companyShown);
  EXPECT_EQ(viewer->grid_log->isColumnHidden(empresa), !GetParam().companyShown);
  EXPECT_EQ(text(1, "CODIGO_EMPRESA"), "1");
}

INSTANTIATE_TEST_SUITE_P(Apis, CompanyColumn,
                         ::testing::Values(CompanyCase{Pedidos, true},         // TERVALIS-API
                                           CompanyCase{EscalaAbate, false}));  // VIZODIRURID

TEST_F(DetalheLogTest, WindowShowsTheToolbarPeriodListAndColumnsOfTheLayout) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, Pedidos, at(2024, 5, 15, 10, 0), db::Variant(int64_t(4711))});
  open(Pedidos);

  EXPECT_EQ(viewer->windowTitle().toStdString(), "Console de Integração - LOG");
  EXPECT_TRUE(viewer->hasMaximizeButton());
  EXPECT_EQ(viewer->b_Executar->x(), 5);
  EXPECT_EQ(viewer->B_Localiza->x(), 82);
  EXPECT_EQ(viewer->B_Sair->x(), 155);
  // The export the log search adds comes after them.
  const auto* exportar = viewer->findChild<QAbstractButton*>(QStringLiteral("B_Exportar"));
  ASSERT_TRUE(exportar);
  EXPECT_GT(exportar->x(), viewer->B_Sair->x());
  EXPECT_EQ(viewer->b_Executar->text().toStdString(), "E&xecutar");
  EXPECT_EQ(viewer->B_Localiza->text().toStdString(), "&Localiza");

  std::vector<std::string> items;
  for (int i = 0; i < viewer->combo_periodos->count(); ++i)
    items.push_back(viewer->combo_periodos->itemText(i).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"Hoje", "Ontem", "Esta Semana", "Semana Anterior",
                                             "Mês Atual", "Mês Anterior", "Personalizado"}));

  std::vector<std::string> captions;
  QAbstractItemModel* m = viewer->grid_log->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (!viewer->grid_log->isColumnHidden(c))
      captions.push_back(m->headerData(c, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{
                          "", "Id", "Situação", "Data/Hora do envio", "Empresa", "Identificador",
                          "Chave", "Arquivo (Enviado)", "Arquivo (Retorno)", "Id Resolve",
                          "Mensagem Retorno", "Informações Adicionais"}));
  // The numeric key shows when the text key is empty; memo texts show on one line.
  EXPECT_EQ(text(1, "CHAVE"), "4711");
  EXPECT_EQ(text(1, "DATA_CRIACAO_LOG"), "15/05/2024 10:00:00");
  EXPECT_EQ(model().entryIndex(entryOf(1), column("JSON_ENVIO")).data().toString().toStdString(),
            "{   \"id\": 1 }");
  EXPECT_TRUE(viewer->b_SelecionarTodos->isVisibleTo(viewer));
  EXPECT_FALSE(viewer->grid_log->itemLevelVisible());
}

// --- Colours -------------------------------------------------------------------------------------

TEST_F(DetalheLogTest, EntriesInErrorAndAdjustedOnesArePaintedInTheLegendsColours) {
  start(at(2024, 5, 15, 10, 30));
  entrada({1, Pedidos, at(2024, 5, 15, 9, 40), "15/05/2024", "Falha na Execução", 1});  // in error
  entrada({2, Pedidos, at(2024, 5, 15, 9, 50), "15/05/2024", "Falha na Execução", 0,
           3});                                                              // adjusted by 3
  entrada({3, Pedidos, at(2024, 5, 15, 10, 0), "15/05/2024", "Resolvido"});  // plain
  entrada(
      {4, Pedidos, at(2024, 5, 15, 10, 10), "15/05/2024", "Falha na Execução", 1, 3});  // neither
  open(Pedidos);
  ASSERT_EQ(ids(), (std::vector<int64_t>{4, 3, 2, 1}));
  EXPECT_EQ(viewer->pnIntegracaoErro->palette().color(QPalette::Window), corErro());
  EXPECT_EQ(viewer->pnIntegracaoAjustada->palette().color(QPalette::Window), corAjustada());
  EXPECT_EQ(viewer->lblIntegracaoErro->text().toStdString(), "Integração com erro");
  EXPECT_EQ(viewer->lblIntegracaoAjustada->text().toStdString(),
            "Integração ajustada pelo Resolve");

  for (int c = 0; c < model().columnCount(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(background(model().entryIndex(entryOf(1), c)), corErro());
    EXPECT_EQ(model().entryIndex(entryOf(1), c).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::black));
    EXPECT_EQ(background(model().entryIndex(entryOf(2), c)), corAjustada());
    EXPECT_FALSE(model().entryIndex(entryOf(3), c).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model().entryIndex(entryOf(4), c).data(Qt::BackgroundRole).isValid());
  }

  // The rows take the colour the legend has when they are drawn.
  QPalette pal = viewer->pnIntegracaoErro->palette();
  pal.setColor(QPalette::Window, QColor(200, 0, 0));
  viewer->pnIntegracaoErro->setPalette(pal);
  EXPECT_EQ(background(model().entryIndex(entryOf(1), 3)), QColor(200, 0, 0));

  // And that is what the screen shows, also in the selected row (with the focus elsewhere: the
  // style tints the focused grid's current row).
  QTreeView* view = viewer->grid_log;
  view->setCurrentIndex(model().entryIndex(entryOf(1), column("SITUACAO")));
  viewer->combo_periodos->setFocus();
  ASSERT_EQ(viewer->Q_Log.fieldByName("ID_INTEGRACAO_LOG").asInteger(), 1);
  // A spot without text: the right end of the company's cell.
  const QRect adjusted = view->visualRect(model().entryIndex(entryOf(2), column("CODIGO_EMPRESA")));
  const QRect selected = view->visualRect(model().entryIndex(entryOf(1), column("CODIGO_EMPRESA")));
  const QImage shot = view->viewport()->grab().toImage();
  ASSERT_TRUE(shot.rect().contains(selected.topRight()));
  EXPECT_EQ(QColor(shot.pixel(adjusted.right() - 3, adjusted.center().y())), corAjustada());
  EXPECT_EQ(QColor(shot.pixel(selected.right() - 3, selected.center().y())), QColor(200, 0, 0));
}

// --- Places of entries in a long list
// --------------------------------------------------------------

// The grid answers where an entry is and scrolls to it without QTreeView's search through its
// rows; the answers must be the tree's own, on screen and off it, after moves across the list.
TEST_F(DetalheLogTest, AFarEntryIsPlacedAndScrolledToAsTheTreeDoesIt) {
  start(at(2024, 5, 15, 10, 30));
  constexpr int kEntradas = 200;
  for (int i = 1; i <= kEntradas; ++i)
    entrada({i, Pedidos, db::DateTime(at(2024, 5, 15, 9, 40).days() + i / (24.0 * 60 * 10))});
  open(Pedidos);
  ASSERT_EQ(model().entryCount(), kEntradas);
  console::ConsoleIntegracaoDetalheLogGrid* grid = viewer->grid_log;
  QTreeView& arvore = *grid;                     // the tree's own answers, through the base class
  const int empresa = column("CODIGO_EMPRESA");  // hidden for this API
  for (int alvo : {150, 3, 199, 100, 0}) {
    SCOPED_TRACE(alvo);
    viewer->Q_Log.moveTo(alvo);
    const QModelIndex atual = model().entryIndex(alvo, column("SITUACAO"));
    ASSERT_EQ(grid->currentIndex().row(), alvo);
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(atual)));
    for (int linha : {alvo, (alvo + 1) % kEntradas, (alvo + 97) % kEntradas})
      for (int c : {0, column("SITUACAO"), empresa, model().columnCount() - 1}) {
        const QModelIndex i = model().entryIndex(linha, c);
        EXPECT_EQ(grid->visualRect(i), arvore.QTreeView::visualRect(i)) << linha << " " << c;
      }
    using Hint = QAbstractItemView::ScrollHint;
    for (Hint hint :
         {Hint::EnsureVisible, Hint::PositionAtTop, Hint::PositionAtCenter, Hint::PositionAtBottom})
      for (int linha : {(alvo + 60) % kEntradas, alvo}) {
        const QModelIndex i = model().entryIndex(linha, model().columnCount() - 1);
        const int vertical = grid->verticalScrollBar()->value();
        const int horizontal = grid->horizontalScrollBar()->value();
        grid->scrollTo(i, hint);
        const QPoint nosso(grid->horizontalScrollBar()->value(),
                           grid->verticalScrollBar()->value());
        grid->verticalScrollBar()->setValue(vertical);
        grid->horizontalScrollBar()->setValue(horizontal);
        arvore.QTreeView::scrollTo(i, hint);
        EXPECT_EQ(nosso,
                  QPoint(grid->horizontalScrollBar()->value(), grid->verticalScrollBar()->value()))
            << "row " << linha << " hint " << int(hint);
      }
  }
  // Rows laid out again in a larger font: the places follow the new row height.
  QFont maior = grid->font();
  maior.setPointSize(maior.pointSize() * 2);
  grid->setFont(maior);
  for (int linha : {0, 1, 7}) {
    const QModelIndex i = model().entryIndex(linha, column("SITUACAO"));
    EXPECT_EQ(grid->visualRect(i), arvore.QTreeView::visualRect(i)) << "larger font, row " << linha;
  }
}

// --- Items ---------------------------------------------------------------------------------------

class ItemLevelTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    entrada({10, Produtos, at(2024, 5, 15, 9, 40), "15/05/2024", "Falha na Execução", 1});
    item(101, 10, "5101", 0, "Success");
    item(102, 10, "5102", 1, "Produto sem NCM cadastrado");
    item(103, 10, "5103", 0, "Success");
    entrada({11, Produtos, at(2024, 5, 15, 10, 0)});
    item(111, 11, "5111", 0, "Success");
    entrada({12, Produtos, at(2024, 5, 15, 10, 5)});  // without items
    open(Produtos);
  }
  // The tree column in which an item column shows.
  int treeColumnOf(const char* itemField) const {
    const int itemColumn = viewer->grid_log->itemColumnByField(QString::fromUtf8(itemField));
    for (int c = 0; c < model().columnCount(); ++c)
      if (model().itemColumnAt(c) == itemColumn) return c;
    return -1;
  }
  std::string itemCell(int64_t entry, int item, const char* field) const {
    return model()
        .itemIndex(entryOf(entry), item, treeColumnOf(field))
        .data()
        .toString()
        .toStdString();
  }
};

TEST_F(ItemLevelTest, ResourceWithItemsShowsThemUnderTheirEntryWithoutTheEntriesTicks) {
  EXPECT_TRUE(viewer->grid_log->itemLevelVisible());
  EXPECT_TRUE(viewer->grid_log->isColumnHidden(column("SELECIONADO")));
  EXPECT_FALSE(viewer->b_SelecionarTodos->isVisibleTo(viewer));
  EXPECT_FALSE(viewer->b_DesmarcarTodos->isVisibleTo(viewer));
  ASSERT_EQ(ids(), (std::vector<int64_t>{12, 11, 10}));

  // Each entry with items has a caption row and then its items, in their order.
  EXPECT_EQ(model().rowCount(model().entryIndex(entryOf(10))), 4);
  EXPECT_EQ(model().rowCount(model().entryIndex(entryOf(11))), 2);
  EXPECT_EQ(model().rowCount(model().entryIndex(entryOf(12))), 0);
  const QModelIndex caption =
      model().index(0, treeColumnOf("CHAVE"), model().entryIndex(entryOf(10)));
  EXPECT_EQ(caption.data().toString().toStdString(), "Chave");
  EXPECT_FALSE(model().flags(caption) & Qt::ItemIsSelectable);
  EXPECT_EQ(itemCell(10, 0, "ID_INTEGRACAO_LOG_ITEM"), "101");
  EXPECT_EQ(itemCell(10, 1, "CHAVE"), "5102");
  EXPECT_EQ(itemCell(10, 1, "MENSAGEM_RETORNO"), "Produto sem NCM cadastrado");
  EXPECT_EQ(itemCell(11, 0, "SITUACAO"), "Executada");

  // The item in error in the error colour, the others plain.
  for (const char* field : {"ID_INTEGRACAO_LOG_ITEM", "CHAVE", "MENSAGEM_RETORNO"}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(background(model().itemIndex(entryOf(10), 1, treeColumnOf(field))), corErro());
    EXPECT_FALSE(
        model().itemIndex(entryOf(10), 0, treeColumnOf(field)).data(Qt::BackgroundRole).isValid());
  }

  // Expanding an entry shows its items; the level stays on after a search without entries.
  viewer->grid_log->expand(model().entryIndex(entryOf(10)));
  EXPECT_TRUE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
  period(Periodos::Ontem);
  viewer->B_Localiza->click();
  EXPECT_TRUE(ids().empty());
  EXPECT_TRUE(viewer->grid_log->itemLevelVisible());
}

TEST_F(ItemLevelTest, TheItemsOpenStayOpenWhenTheListIsReadAgain) {
  viewer->grid_log->expand(model().entryIndex(entryOf(11)));
  viewer->B_Localiza->click();
  uitest::settle();
  ASSERT_EQ(ids(), (std::vector<int64_t>{12, 11, 10}));
  EXPECT_TRUE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(11))));
  EXPECT_FALSE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
}

TEST_F(ItemLevelTest, CurrentItemOfTheCurrentEntryThatDidNotGoThroughExpandsTheItems) {
  auto paint = [this] {
    viewer->grid_log->viewport()->repaint();
    uitest::settle();
  };
  ASSERT_FALSE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
  // The current item went through: nothing opens.
  ASSERT_TRUE(viewer->Q_Log.locate("ID_INTEGRACAO_LOG", db::Variant(10.0)));
  ASSERT_TRUE(viewer->Q_Log_Item.locate("ID_INTEGRACAO_LOG_ITEM", db::Variant(101.0)));
  paint();
  EXPECT_FALSE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
  // The item in error belongs to another entry than the current one: nothing opens.
  ASSERT_TRUE(viewer->Q_Log.locate("ID_INTEGRACAO_LOG", db::Variant(11.0)));
  ASSERT_TRUE(viewer->Q_Log_Item.locate("ID_INTEGRACAO_LOG_ITEM", db::Variant(102.0)));
  paint();
  EXPECT_FALSE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
  // It belongs to the current entry: every entry opens.
  ASSERT_TRUE(viewer->Q_Log.locate("ID_INTEGRACAO_LOG", db::Variant(10.0)));
  paint();
  EXPECT_TRUE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(10))));
  EXPECT_TRUE(viewer->grid_log->isExpanded(model().entryIndex(entryOf(11))));
}

TEST_F(ItemLevelTest, ClickingAnItemMakesItAndItsEntryCurrent) {
  viewer->grid_log->expandAll();
  const QModelIndex target = model().itemIndex(entryOf(10), 2, treeColumnOf("CHAVE"));
  const QRect r = viewer->grid_log->visualRect(target);
  ASSERT_TRUE(r.isValid());
  QTest::mouseClick(viewer->grid_log->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(viewer->Q_Log_Item.fieldByName("ID_INTEGRACAO_LOG_ITEM").asInteger(), 103);
  EXPECT_EQ(viewer->Q_Log.fieldByName("ID_INTEGRACAO_LOG").asInteger(), 10);
}

// --- Ticks ---------------------------------------------------------------------------------------

class TicksTest : public DetalheLogTest {
protected:
  void SetUp() override {
    DetalheLogTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
    entrada({1, Pedidos, at(2024, 5, 15, 9, 40), "15/05/2024", "Falha na Execução", 1});
    entrada({2, Pedidos, at(2024, 5, 15, 9, 50)});
    entrada({3, Pedidos, at(2024, 5, 15, 10, 0), "15/05/2024", "Falha na Execução", 1});
    entrada({4, Pedidos, at(2024, 5, 15, 10, 10)});
    open(Pedidos);
  }
  std::vector<int64_t> tickedIds() const {
    std::vector<int64_t> list;
    for (int64_t id : ids())
      if (ticked(id)) list.push_back(id);
    return list;
  }
};

TEST_F(TicksTest, TicksStayInMemoryAndANewSearchClearsThem) {
  tick(2);
  tick(4);
  EXPECT_EQ(tickedIds(), (std::vector<int64_t>{4, 2}));
  tick(4, false);
  EXPECT_EQ(tickedIds(), (std::vector<int64_t>{2}));
  viewer->B_Localiza->click();
  EXPECT_TRUE(tickedIds().empty());
}

TEST_F(TicksTest, SelectAllAndNoneSearchAgainAndMarkTheRowsTheViewShows) {
  tick(2);
  viewer->b_SelecionarTodos->click();
  EXPECT_EQ(tickedIds(), (std::vector<int64_t>{4, 3, 2, 1}));
  viewer->b_DesmarcarTodos->click();
  EXPECT_TRUE(tickedIds().empty());

  // With the view filtered on the situation, only the rows it shows are ticked.
  const int situacao = column("SITUACAO");
  EXPECT_EQ(model().distinctTexts(situacao, 10), (QStringList{"Executada", "Falha na Execução"}));
  model().setFilter(situacao, QStringLiteral("Falha na Execução"));
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 1}));
  viewer->b_SelecionarTodos->click();
  EXPECT_EQ(ids(), (std::vector<int64_t>{3, 1}));  // the filter outlives the search
  EXPECT_EQ(tickedIds(), (std::vector<int64_t>{3, 1}));
  model().clearFilters();
  EXPECT_EQ(tickedIds(), (std::vector<int64_t>{3, 1}));
  EXPECT_EQ(ids(), (std::vector<int64_t>{4, 3, 2, 1}));
}

}  // namespace

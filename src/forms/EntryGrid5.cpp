#include "forms/EntryGrid5.h"

#include "forms/FilterDialog.h"
#include "forms/ListingReport.h"
#include "forms/StatementClauses.h"
#include "forms/UserPermissions.h"

#include "db/ScopeExit.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/EnterKeyNavigation.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SiLang.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QVBoxLayout>

namespace forms {

// DS_MainTable takes the address of MainTable, which the class declares earlier and which is
// therefore already constructed here. Keep that declaration order when adding members.
TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : ui::Form(parent), DS_MainTable(&MainTable) {
  setObjectName(QStringLiteral("F_EntryGrid5"));
  setWindowTitle(QStringLiteral("EntryGrid5"));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Template_Panel1 = new QFrame(this);
  Template_Panel1->setObjectName(QStringLiteral("Template_Panel1"));
  auto* top = new QVBoxLayout(Template_Panel1);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(Template_Panel1);
  Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
  ToolBar1 = Panel_ToolBar->ToolBar1;
  Bevel_Panel = Panel_ToolBar->Bevel_Panel;
  top->addWidget(Panel_ToolBar);
  column->addWidget(Template_Panel1);
  clientLayout_ = new QVBoxLayout();
  clientLayout_->setContentsMargins(0, 0, 0, 0);
  clientLayout_->setSpacing(0);
  // The stretch of 1 gives spare height to the descendant's area; the toolbar panel above was
  // added with no stretch.
  column->addLayout(clientLayout_, 1);

  // The order matters: the menu items take the toolbar buttons as arguments, and the caption table
  // refers to both buttons and items. Called earlier, the later steps would pick up null pointers.
  buildToolbar();
  buildMenu();
  buildTranslations();

  MainTable.setName("MainTable");
  // With cached updates a posted row stays pending until it is applied through UPD_MainTable, so a
  // post alone does not write to the database.
  MainTable.setCachedUpdates(true);
  MainTable.setUpdateObject(&UPD_MainTable);
  // The callbacks capture this and call virtual methods, so a descendant changes the reaction by
  // overriding the method, not by replacing the callback.
  MainTable.afterOpen = [this](db::Query&) { MainTableAfterOpen(); };
  MainTable.afterPost = [this](db::Query&) { MainTableAfterPost(); };
  MainTable.afterDelete = [this](db::Query&) { MainTableAfterDelete(); };

  // The host's layout is 619 x 323 with a 37-pixel toolbar; ours is taller.
  setClientSize(619, 323 + ui::style::panelToolBarHeight - 37);
}

// Members such as MainTable and DS_MainTable are destroyed after this body but before the QWidget
// base deletes the child widgets. A grid still bound at that moment would outlive its data source,
// which is why the unbinding has to happen here.
TF_EntryGrid5::~TF_EntryGrid5() {
  // The grids of a descendant are children destroyed after this body; they must let go of the
  // data source first, and the query must not call back into a half-destroyed window.
  ui::unbindDataControls(this);
  MainTable.afterOpen = nullptr;
  MainTable.afterPost = nullptr;
  MainTable.afterDelete = nullptr;
}

void TF_EntryGrid5::buildToolbar() {
  using ui::Glyph;
  Template_Separator1 = Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"), 5);
  B_Novo = Panel_ToolBar->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"), Glyph::New,
                                    QStringLiteral("Cria um novo registro"), false);
  B_Altera = Panel_ToolBar->addButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                                      Glyph::Edit, QStringLiteral("Altera o registro corrente"));
  B_Exclui = Panel_ToolBar->addButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                      Glyph::Delete, QStringLiteral("Exclui o registro corrente"));
  Template_Separator2 = Panel_ToolBar->addDivider(QStringLiteral("Template_Separator2"), 8);
  B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                                        Glyph::Find, QStringLiteral("Localiza um registro"), false);
  B_Pesquisa_Principal =
      Panel_ToolBar->addButton(QStringLiteral("B_Pesquisa_Principal"), QStringLiteral("&Pesquisa"),
                               Glyph::Search, QStringLiteral("Localiza um registro"), false);
  // Starts hidden and gets no connection below, so a descendant that shows this button must also
  // connect it.
  B_Pesquisa_Principal->setVisible(false);
  B_Filtro = Panel_ToolBar->addButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                                      Glyph::Filter, QStringLiteral("Filtra os dados"));
  B_Print =
      Panel_ToolBar->addButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"), Glyph::Print,
                               QStringLiteral("Imprime relatório de conferência"));
  Template_Separator3 = Panel_ToolBar->addDivider(QStringLiteral("Template_Separator3"), 8);
  B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), Glyph::Exit,
                                    QStringLiteral("Fechar a janela"));

  // The lambdas call the virtual handlers, so an override in a descendant is reached without
  // connecting the button again.
  connect(B_Novo, &QAbstractButton::clicked, this, ui::guarded([this] { B_NovoClick(); }));
  connect(B_Altera, &QAbstractButton::clicked, this, ui::guarded([this] { B_AlteraClick(); }));
  connect(B_Exclui, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExcluiClick(); }));
  connect(B_Localiza, &QAbstractButton::clicked, this, ui::guarded([this] { B_LocalizaClick(); }));
  connect(B_Filtro, &QAbstractButton::clicked, this, ui::guarded([this] { B_FiltroClick(); }));
  connect(B_Print, &QAbstractButton::clicked, this, ui::guarded([this] { B_PrintClick(); }));
  connect(B_Sair, &QAbstractButton::clicked, this, ui::guarded([this] { B_SairClick(); }));
}

// No item is connected to a handler here. Each command item is handed the toolbar button it
// belongs to, and the enabled state of four of them is copied from that button in
// Ativa_Desativa_Botoes.
void TF_EntryGrid5::buildMenu() {
  PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
  Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                              QKeySequence(Qt::Key_Insert), B_Novo);
  Altera1 = PopupMenu1->addItem(QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                                QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera);
  Exclui1 = PopupMenu1->addItem(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui);
  N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
  Filtro1 = PopupMenu1->addItem(QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                                QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro);
  Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                 QKeySequence(Qt::CTRL | Qt::Key_P), B_Print);
  N2 = PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
  Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair);
  setPopupMenu(PopupMenu1);
}

void TF_EntryGrid5::buildTranslations() {
  siLang_F_EntryGrid5 = new ui::SiLang(QStringLiteral("siLang_F_EntryGrid5"), this);
  // One row holds the three captions shared by a button and its menu item, so the two cannot drift
  // apart. The item is null where the menu has no counterpart, as for B_Localiza.
  struct Caption {
    QObject* button;
    QObject* item;
    const char* pt;
    const char* es;
    const char* en;
  };
  const Caption captions[] = {
      {B_Novo, Novo1, "&Novo", "&Nuevo", "&New"},
      {B_Altera, Altera1, "&Altera", "&Edita", "&Edit"},
      {B_Exclui, Exclui1, "&Exclui", "&Borra", "&Delete"},
      {B_Localiza, nullptr, "&Localiza", "En&contra", "&Find"},
      {B_Filtro, Filtro1, "&Filtro", "&Filtro", "&Filter"},
      {B_Print, Imprime1, "&Imprime", "&Imprime", "&Print"},
      {B_Sair, Sair1, "&Sair", "&Salir", "E&xit"},
  };
  for (const Caption& c : captions) {
    const QString pt = QString::fromUtf8(c.pt), es = QString::fromUtf8(c.es),
                  en = QString::fromUtf8(c.en);
    siLang_F_EntryGrid5->addCaption(c.button, pt, es, en);
    if (c.item) siLang_F_EntryGrid5->addCaption(c.item, pt, es, en);
  }
  siLang_F_EntryGrid5->addText(QStringLiteral("IDS_0"), QStringLiteral("Listagem "),
                               QStringLiteral("Listado"), QStringLiteral("Report"));
}

// --- Opening and closing ---------------------------------------------------------------------

void TF_EntryGrid5::FormCreate() { ui::Form::FormCreate(); }

// The permissions must be read before MainTable opens, because the open fires MainTableAfterOpen,
// which already uses the NO_ flags. The closing call applies the rule once more, so the buttons
// are also right if MainTable was open beforehand and no callback came.
void TF_EntryGrid5::FormShow() {
  ui::Form::FormShow();
  Q_Criterio_Filtro2.open();
  // Handles the events queued so far, painting among them, before the permission read and the main
  // query occupy the thread.
  QCoreApplication::processEvents();
  const UserPermissions permissions = UserPermissions::read();
  NO_Insert = permissions.NO_Insert;
  NO_Update = permissions.NO_Update;
  NO_Delete = permissions.NO_Delete;
  MainTable.open();
  Ativa_Desativa_Botoes();
}

// Closes the criteria query that FormShow opened. MainTable is left open here and is closed in
// FormDestroy, so its rows remain available between closing and destruction.
void TF_EntryGrid5::FormClose(ui::CloseAction& action) {
  ui::Form::FormClose(action);
  Q_Criterio_Filtro2.close();
}

void TF_EntryGrid5::FormDestroy() {
  ui::Form::FormDestroy();
  MainTable.close();
}

// The flag is only ever raised here, never lowered, so a key the base class has already swallowed
// stays swallowed.
void TF_EntryGrid5::FormKeyPress(QKeyEvent* event, bool& swallow) {
  ui::Form::FormKeyPress(event, swallow);
  // The browse window has no memo exception: Enter in any control but a data grid moves on.
  if (ui::enterKeyNavigation(*this, event, /*memoException=*/false)) swallow = true;
}

// --- Button rules ----------------------------------------------------------------------------

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  // Creating a row needs no current row, so this depends on the permission alone and stays enabled
  // on an empty table.
  B_Novo->setEnabled(!NO_Insert);
  // The active test comes first, so a closed query counts as having no row and isEmpty is not
  // asked. With two rows and NO_Delete set, B_Altera and B_Print are enabled and B_Exclui is not;
  // with no rows all three are disabled. NO_Update plays no part, since the editor opens read-only
  // for users without that permission.
  const bool hasRow = MainTable.active() && !MainTable.isEmpty();
  // An invisible button keeps the state its window gave it.
  if (B_Altera->isVisibleTo(this)) B_Altera->setEnabled(hasRow);
  // isVisibleTo tells whether the button would show once the window does. Plain isVisible would be
  // false for all buttons while the window itself is hidden, and the rule would then be skipped.
  if (B_Exclui->isVisibleTo(this)) B_Exclui->setEnabled(hasRow && !NO_Delete);
  if (B_Print->isVisibleTo(this)) B_Print->setEnabled(hasRow);
  // The items copy the final button states, so these lines must follow the rules above. An item
  // whose button is hidden thus takes the state that button was given elsewhere.
  Novo1->setEnabled(B_Novo->isEnabled());
  Altera1->setEnabled(B_Altera->isEnabled());
  Exclui1->setEnabled(B_Exclui->isEnabled());
  Imprime1->setEnabled(B_Print->isEnabled());
}

// An open, post or delete can change whether a row exists: the first post makes an empty table
// non-empty, and deleting the last row does the reverse. An override that leaves out the base call
// loses this refresh.
void TF_EntryGrid5::MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete() { Ativa_Desativa_Botoes(); }

// --- Toolbar -----------------------------------------------------------------------------------

void TF_EntryGrid5::B_LocalizaClick() {
  // The focused editor commits its text and runs its exit handler before the search.
  setActiveControl(nullptr);
}

void TF_EntryGrid5::B_SairClick() { close(); }

void TF_EntryGrid5::B_FiltroClick() {
  const FilterDialog::Factory& factory = FilterDialog::factory();
  if (!factory) {
    ui::Dialogs::information(QStringLiteral("O filtro não está disponível nesta instalação."));
    return;
  }
  FilterDialog* dialog = factory(this);
  db::ScopeExit release([dialog] {
    if (dialog && dialog->form()) dialog->form()->free();
  });
  if (!dialog) return;
  // The filter offers the fields by the titles this window's grid shows for them.
  std::vector<std::pair<std::string, std::string>> titles;
  if (const ui::DbGrid* grid = Grid ? Grid : (cxGridTV ? cxGridTV : cxGridBandTV)) {
    for (int i = 0; i < grid->columnCount(); ++i)
      titles.emplace_back(grid->column(i).fieldName.toStdString(),
                          grid->column(i).caption.toStdString());
  }
  dialog->setFieldTitles(std::move(titles));
  dialog->Q_Criterio().copyFrom(Q_Criterio_Filtro2);
  dialog->Filtro(MainTable);
  if (dialog->OK()) Q_Criterio_Filtro2.copyFrom(dialog->Q_Criterio());
}

// The prefix is looked up at each call, so the title follows the language and the caption in force
// when printing.
QString TF_EntryGrid5::listingTitle() const {
  return siLang_F_EntryGrid5->text(QStringLiteral("IDS_0")) + windowTitle();
}

// The local grid is the one chosen; the member Grid is merely the first candidate. The kind
// travels with it because all three candidates share the type DbGrid and the report could not tell
// them apart by type. With none set, the click does nothing and shows no message.
void TF_EntryGrid5::B_PrintClick() {
  ui::DbGrid* grid = nullptr;
  ListingReport::GridKind kind = ListingReport::GridKind::DataGrid;
  if (Grid) {
    grid = Grid;
  } else if (cxGridTV) {
    grid = cxGridTV;
    kind = ListingReport::GridKind::TableView;
  } else if (cxGridBandTV) {
    grid = cxGridBandTV;
    kind = ListingReport::GridKind::BandedTableView;
  }
  if (!grid) return;
  const ListingReport::Factory& factory = ListingReport::factory();
  if (!factory) {
    ui::Dialogs::information(QStringLiteral("A impressão não está disponível nesta instalação."));
    return;
  }
  // The report belongs to this function and is destroyed when it returns, after preview has come
  // back.
  std::unique_ptr<ListingReport> report = factory();
  if (!report) return;
  report->CriaRelatorio(*grid, kind);
  report->setTitle(listingTitle());
  report->preview();
}

// --- Ordering by a clicked title -------------------------------------------------------------

void TF_EntryGrid5::orderBy(db::Query& query, const std::string& field,
                            const std::string& direction) {
  // The statement is edited in a local copy, so the query keeps its old text if
  // orderBrowseStatement throws. Reopening MainTable fires its afterOpen callback and so refreshes
  // the buttons.
  SqlLines lines = query.sql();
  orderBrowseStatement(lines, field, direction);
  query.setSql(std::move(lines));  // closes the query
  query.open();
}

void TF_EntryGrid5::CliqueTitulo(ui::DbGrid& grid, int column) {
  ui::WaitCursor wait;
  db::Query* query = grid.query();
  // Valid columns run from 0 to columnCount - 1: with four columns, 3 is accepted, while 4 and -1
  // are ignored. A grid without a query is ignored too.
  if (!query || column < 0 || column >= grid.columnCount()) return;
  orderBy(*query, grid.column(column).fieldName.toStdString(), {});
}

// Unlike CliqueTitulo, this one turns the order round on repeated clicks, using the sort mark in
// the header as its memory. An unmarked column is ordered ASC and marked Ascending; the next click
// finds that mark, orders DESC and marks it Descending. The mark is set after orderBy, so a
// statement that throws leaves the old mark in place.
void TF_EntryGrid5::CliqueTituloCxGrid(ui::DbGrid& pGrid, int /*column*/) {
  ui::WaitCursor wait;
  const int focused = pGrid.focusedColumn();
  db::Query* query = pGrid.query();
  if (!query || focused < 0) return;
  const bool ascending = pGrid.column(focused).sortOrder == ui::SortOrder::Ascending;
  const std::string direction = ascending ? "DESC" : "ASC";
  orderBy(*query, pGrid.column(focused).fieldName.toStdString(), direction);
  // The header shows the order the rows now have, so the next click turns it round.
  pGrid.setColumnSortOrder(focused,
                           ascending ? ui::SortOrder::Descending : ui::SortOrder::Ascending);
}

}  // namespace forms

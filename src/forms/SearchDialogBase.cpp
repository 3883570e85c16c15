/*
 * Builds the common dialog around one query and leaves the search itself to derived classes, which
 * call buildMenus once their search button exists. Opening the query leads through QueryAfterOpen
 * to syncGridColumns, which matches the grid to the result. The OK button, a double-click and the
 * menu's OK item all end in B_OKClick, which sets the modal result. The chosen row can then be
 * read through columnValue.
 */
#include "forms/SearchDialogBase.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QAction>
#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

namespace forms {
namespace {

// A width that shows typical values of the field's kind without wasting the dialog's room.
int columnWidthFor(db::FieldType type) {
  // Text and every other kind not listed fall to the widest setting, 220.
  switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float: return 80;
    case db::FieldType::DateTime: return 120;
    default: return 220;
  }
}

}  // namespace

// DataSource1 takes the address of Query, which is declared before it and so is already
// constructed here.
SearchDialogBase::SearchDialogBase(QWidget* parent, const QString& toolBarName)
    : ui::Form(parent), DataSource1(&Query) {
  setWindowTitle(QStringLiteral("Pesquisa "));
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(this, toolBarName);
  Panel_TopToolBar = Panel_ToolBar->Panel_TopToolBar;
  ToolBar = Panel_ToolBar->ToolBar1;
  Bevel_Panel = Panel_ToolBar->Bevel_Panel;
  column->addWidget(Panel_ToolBar);

  Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"), 5);
  B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), ui::Glyph::Ok);
  B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                       ui::Glyph::Cancel);
  B_Tabela = Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                                      ui::Glyph::Table);
  B_Tabela->setVisible(false);
  connect(B_OK, &QAbstractButton::clicked, this, ui::guarded([this] { B_OKClick(); }));
  connect(B_Cancela, &QAbstractButton::clicked, this, ui::guarded([this] { B_CancelaClick(); }));

  contentLayout_ = new QVBoxLayout();
  contentLayout_->setContentsMargins(6, 6, 6, 6);
  contentLayout_->setSpacing(6);
  column->addLayout(contentLayout_, 1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  contentLayout_->addWidget(Panel1);

  Query.setName("Query");
  // Set before any statement can be opened, so the first result already gets its columns. The
  // callback captures this and is cleared in the destructor.
  Query.afterOpen = [this](db::Query&) { QueryAfterOpen(); };
  DBGrid1 = new ui::DbGrid(QStringLiteral("DBGrid1"), this, ui::DbGrid::Kind::DataGrid);
  DBGrid1->setDataSource(&DataSource1);
  DBGrid1->setReadOnly(true);
  DBGrid1->setStretchLastColumn(true);
  DBGrid1->setShowGrid(true);
  contentLayout_->addWidget(DBGrid1, 1);
  // Goes through the button instead of calling B_OKClick directly, so a disabled OK button also
  // blocks the double-click.
  connect(DBGrid1, &ui::DbGrid::dblClick, this, ui::guarded([this] { B_OK->click(); }));
  connect(DBGrid1, &ui::DbGrid::titleClicked, this,
          [this](int section) { ui::guard([&] { DBGrid1TitleClick(section); }); });
}

SearchDialogBase::~SearchDialogBase() {
  // Child widgets are deleted by the QWidget base destructor, after the Query and DataSource1
  // members are gone. Unbinding first keeps the grid from holding on to them.
  ui::unbindDataControls(this);
  Query.afterOpen = nullptr;
}

// Needs B_OK and DBGrid1, which the constructor has made. Return appears in both menus, so what
// each menu is attached to decides its meaning: the grid for picking, popup2Owner for searching.
void SearchDialogBase::buildMenus(QAbstractButton* searchButton, const QString& searchCaption,
                                  QWidget* popup2Owner, const QString& popup2ItemName,
                                  const QString& popup2Caption, bool windowMenu) {
  PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
  Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), searchCaption,
                                   QKeySequence(Qt::Key_F3), searchButton);
  PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
  OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                            QKeySequence(Qt::Key_Return), B_OK);
  Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                 QKeySequence(Qt::Key_Escape), B_Cancela);
  PopupMenu1->attachTo(DBGrid1);
  // Makes the same menu serve the whole form as well as the grid.
  if (windowMenu) setPopupMenu(PopupMenu1);

  PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
  QAction* item = PopupMenu2->addItem(popup2ItemName, popup2Caption, QKeySequence(Qt::Key_Return));
  // QPointer turns null if the button is deleted before the dialog, so the handler then skips the
  // click and still moves the focus.
  QPointer<QAbstractButton> button(searchButton);
  connect(item, &QAction::triggered, this, ui::guarded([this, button] {
            if (button) button->click();
            DBGrid1->setFocus(Qt::OtherFocusReason);
          }));
  PopupMenu2->attachTo(popup2Owner);
}

void SearchDialogBase::B_OKClick() { setModalResult(ui::ModalResult::Ok); }

void SearchDialogBase::B_CancelaClick() { setModalResult(ui::ModalResult::Cancel); }

// An override that does not call this version leaves the grid with the columns of the previous
// result.
void SearchDialogBase::QueryAfterOpen() { syncGridColumns(); }

void SearchDialogBase::syncGridColumns() {
  // The grid shows every field of the statement, titled by the field's name, as a grid without
  // designed columns does.
  std::vector<std::string> names = Query.fieldNames();
  // Names are compared in order, so CODIGO, NOME against NOME, CODIGO counts as different despite
  // the equal count. Types are not compared.
  bool same = int(names.size()) == DBGrid1->columnCount();
  for (size_t i = 0; same && i < names.size(); ++i)
    same = DBGrid1->column(int(i)).fieldName == QString::fromStdString(names[i]);
  // Repeating a search over the same fields keeps the existing columns and any changes made to
  // them.
  if (same) return;
  DBGrid1->clearColumns();
  for (int i = 0; i < int(names.size()); ++i) {
    ui::GridColumn c;
    c.fieldName = QString::fromStdString(names[size_t(i)]);
    c.caption = c.fieldName;
    c.width = columnWidthFor(Query.field(i).type());
    c.readOnly = true;
    if (Query.field(i).type() == db::FieldType::Integer ||
        Query.field(i).type() == db::FieldType::Float)
      c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1->addColumn(std::move(c));
  }
}

// Positions count from 1: with three fields, 3 reads field(2), while 0 and 4 return an empty
// Variant.
db::Variant SearchDialogBase::columnValue(int resultField) {
  if (!Query.active() || Query.isEmpty()) return {};
  if (resultField < 1 || resultField > Query.fieldCount()) return {};
  return Query.field(resultField - 1).value();
}

}  // namespace forms

#include "HostBrowse.h"

#include "HostRecordEditor.h"
#include "Lookups.h"
#include "LoteEditor.h"

#include "db/ScopeExit.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"

#include <QShortcut>

#include <algorithm>

namespace hostwin {

// Only a reference to the table description is kept, so it must outlive the window.
HostBrowse::HostBrowse(const PlantTable& table, QWidget* parent)
    : forms::TF_EntryGrid5(parent), table_(table) {
  setObjectName(table.objectName);
  setWindowTitle(table.caption);
  MainTable.setSql(table.sql);
  UPD_MainTable.setInsertSql(table.insertSql);
  UPD_MainTable.setModifySql(table.modifySql);
  UPD_MainTable.setDeleteSql(table.deleteSql);
  // A new row gets its key at once, from the first column that nextKeySql returns, before the
  // person types anything.
  MainTable.onNewRecord = [this](db::Query& q) {
    db::Query next("Data_Base");
    next.setSql({table_.nextKeySql});
    next.open();
    q.fieldByName(table_.keyField).setValue(next.field(0).value());
  };

  // Lots and purchase orders show a table view (a second click on a title turns the order), the
  // others the plain data grid.
  const bool tableView = table.id == PlantTableId::Lotes || table.id == PlantTableId::OrdensCompra;
  grd_Principal =
      new ui::DbGrid(QStringLiteral("grd_Principal"), this,
                     tableView ? ui::DbGrid::Kind::TableView : ui::DbGrid::Kind::DataGrid);
  grd_Principal->setDataSource(&DS_MainTable);
  grd_Principal->setReadOnly(true);
  for (const ui::GridColumn& c : table.columns) grd_Principal->addColumn(c);
  grd_Principal->setStretchLastColumn(true);
  clientLayout()->addWidget(grd_Principal->container(), 1);
  // Only the member that matches the grid's kind is set; the other one is left as the framework
  // made it.
  if (tableView) cxGridTV = grd_Principal;
  else Grid = grd_Principal;
  connect(grd_Principal, &ui::DbGrid::titleClicked, this, [this, tableView](int column) {
    ui::guard([&] {
      if (tableView) CliqueTituloCxGrid(*grd_Principal, column);
      else CliqueTitulo(*grd_Principal, column);
    });
  });
  connect(grd_Principal, &ui::DbGrid::dblClick, this, ui::guarded([this] { consultaRegistro(); }));
  auto* consult = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
  connect(consult, &QShortcut::activated, this, ui::guarded([this] { consultaRegistro(); }));
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  connect(find, &QShortcut::activated, this, [this] {
    // Going through the button means the shortcut does nothing while the button is disabled.
    if (B_Localiza->isEnabled()) B_Localiza->click();
  });
  B_Localiza->setToolTip(QStringLiteral("Localiza um registro (Ctrl+L)"));
  // The starting width is 40 plus the column widths, kept between 640 and 1100: columns of 500 in
  // all give 540 and so 640, while columns of 1200 give 1240 and so 1100.
  int width = 40;
  for (const ui::GridColumn& c : table.columns) width += c.width;
  resize(std::min(std::max(width, 640), 1100), 460);
}

// This runs before the base class is destroyed, so the controls let go of the inherited data
// source while it still exists.
HostBrowse::~HostBrowse() { ui::unbindDataControls(this); }

db::Variant HostBrowse::currentKey() {
  // A closed or empty table yields a null key, which reopenAt takes as "do not look for a row".
  if (!MainTable.active() || MainTable.isEmpty()) return {};
  return MainTable.fieldByName(table_.keyField).value();
}

void HostBrowse::reopenAt(const db::Variant& key) {
  MainTable.close();
  MainTable.open();
  if (!key.isNull()) MainTable.locate(table_.keyField, key);
  Ativa_Desativa_Botoes();
}

void HostBrowse::withEditor(const std::function<void(HostRecordEditor&)>& operation) {
  HostRecordEditor* editor = table_.id == PlantTableId::Lotes
                                 ? new LoteEditor(&DS_MainTable, nullptr)
                                 : new HostRecordEditor(table_, &DS_MainTable, nullptr);
  ui::LibraryApplication::instance().own(editor);
  db::ScopeExit release([editor] { ui::LibraryApplication::freeForm(editor); });
  editor->create();
  if (onEditorCreated) onEditorCreated(*editor);
  operation(*editor);
}

void HostBrowse::B_NovoClick() {
  if (noInsert()) return;
  withEditor([this](HostRecordEditor& editor) { editor.NovoRegistro(MainTable); });
  // The argument is evaluated before reopenAt closes the query, so it still reads the key of the
  // row the editor left current.
  reopenAt(currentKey());
}

void HostBrowse::B_AlteraClick() {
  forms::TF_EntryGrid5::B_AlteraClick();
  // Checked again after the inherited handler, since the editor needs a current row.
  if (!MainTable.active() || MainTable.isEmpty()) return;
  withEditor([this](HostRecordEditor& editor) { editor.AlteraRegistro(MainTable); });
  reopenAt(currentKey());
}

void HostBrowse::consultaRegistro() {
  if (!MainTable.active() || MainTable.isEmpty()) return;
  // The rows are not read again, because consulting saves nothing.
  withEditor([this](HostRecordEditor& editor) { editor.ConsultaRegistro(MainTable); });
}

void HostBrowse::B_ExcluiClick() {
  forms::TF_EntryGrid5::B_ExcluiClick();
  if (!MainTable.active() || MainTable.isEmpty() || noDelete()) return;
  withEditor([this](HostRecordEditor& editor) {
    editor.ExcluiRegistro(MainTable, /*Pergunta=*/true, /*Retorno=*/0);
  });
  Ativa_Desativa_Botoes();
}

void HostBrowse::B_LocalizaClick() {
  forms::TF_EntryGrid5::B_LocalizaClick();
  const db::Variant key = runLookup(table_.find);
  if (key.isNull()) return;
  // A row found among those already open needs no new query. Otherwise the table's own SQL
  // replaces the filtered one, and reopenAt runs it and moves to the key.
  if (!MainTable.locate(table_.keyField, key)) {
    // The row is outside the filter: show every row again and find it there.
    Q_Criterio_Filtro2.close();
    Q_Criterio_Filtro2.open();
    MainTable.setSql(table_.sql);
    reopenAt(key);
  }
}

}  // namespace hostwin

/*
 * Extends the generic record editor with a second dataset, the carcass weighings of the lot being
 * edited. Changes to them stay in the query's cache until the base form saves the lot and calls
 * the OnCommit hook set in FormCreate, which writes them out. The weighings are read in FormShow,
 * since their parameter comes from the lot's current row. FormClose decides whether the base form
 * or this class asks about unsaved changes, and empties the cache once the window really closes.
 */
#include "LoteEditor.h"

#include "session/DatabaseHelpers.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SiLang.h"
#include "ui/SpeedButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace hostwin {
namespace {

// True while a row is open for typing. Such a row may hold values that have not been posted to the
// cache yet, which is why saving and closing both test it.
bool editing(const db::Query& q) {
  return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

LoteEditor::LoteEditor(db::DataSource* source, QWidget* parent)
    : HostRecordEditor(plantTable(PlantTableId::Lotes), source, parent) {
  setObjectName(QStringLiteral("F_LoteAbateDetalhe"));
  // Replaces the table's plural caption, set by the base constructor, with the singular for one
  // lot.
  setWindowTitle(QStringLiteral("Lote de Abate"));
  Q_Pesagens.setName("Q_Pesagens");
  // The key must stay the first column, because nextWeighingId reads column 0 of each row. The
  // marker line stands before the ordering, as in the browse statements.
  Q_Pesagens.setSql(
      {"SELECT ID_CARCACA_PESAGEM, ID_LOTE_ABATE, CARCACA1, PESO1, CARCACA2, PESO2, TARA, "
       "DATA_PESAGEM, NOME_TERMINAL FROM KOVRA_PEC.CARCACA_PESAGEM",
       "WHERE ID_LOTE_ABATE = :ID_LOTE_ABATE", "/* Clausula ORDER BY */",
       "ORDER BY ID_CARCACA_PESAGEM"});
  // Posting a weighing changes just the cache; the database sees it when OnCommit calls
  // applyUpdates, so cancelling the editor can still discard it.
  Q_Pesagens.setCachedUpdates(true);
  // ORIGEM is written as the constant 'M' for rows added here; it is not among the selected
  // columns, so the grid does not carry it.
  UPD_Pesagens.setInsertSql(
      {"INSERT INTO KOVRA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, "
       "CARCACA1, PESO1, CARCACA2, PESO2, TARA, DATA_PESAGEM, NOME_TERMINAL, ORIGEM) "
       "VALUES (:ID_CARCACA_PESAGEM, :ID_LOTE_ABATE, :CARCACA1, :PESO1, :CARCACA2, "
       ":PESO2, :TARA, :DATA_PESAGEM, :NOME_TERMINAL, 'M')"});
  // An update marks the row with MODIFICADO = 'S' and leaves ORIGEM and the lot's id as they were.
  // The row is found by its OLD_ key, the value before the change.
  UPD_Pesagens.setModifySql(
      {"UPDATE KOVRA_PEC.CARCACA_PESAGEM SET CARCACA1 = :CARCACA1, PESO1 = :PESO1, "
       "CARCACA2 = :CARCACA2, PESO2 = :PESO2, TARA = :TARA, DATA_PESAGEM = :DATA_PESAGEM, "
       "NOME_TERMINAL = :NOME_TERMINAL, MODIFICADO = 'S' "
       "WHERE ID_CARCACA_PESAGEM = :OLD_ID_CARCACA_PESAGEM"});
  UPD_Pesagens.setDeleteSql(
      {"DELETE FROM KOVRA_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = "
       ":OLD_ID_CARCACA_PESAGEM"});
  Q_Pesagens.setUpdateObject(&UPD_Pesagens);
  // Fills the three values that have no edit under the grid: the key, the link to the lot and the
  // date, which is taken from the server and not from this machine's clock.
  Q_Pesagens.onNewRecord = [this](db::Query& q) {
    q.fieldByName("ID_CARCACA_PESAGEM").setAsInteger(nextWeighingId());
    q.fieldByName("ID_LOTE_ABATE").setValue(MainTable->fieldByName("ID_LOTE_ABATE").value());
    q.fieldByName("DATA_PESAGEM").setValue(session::DataHoraServidor());
  };

  auto* caption = new QLabel(
      QStringLiteral(
          "Pesagens das carcaças (na lista: Ins adiciona, Enter altera, Ctrl+Del exclui)"),
      this);
  caption->setContentsMargins(12, 4, 12, 0);
  clientLayout()->addWidget(caption);
  grd_Pesagens = new ui::DbGrid(QStringLiteral("grd_Pesagens"), this, ui::DbGrid::Kind::DataGrid);
  grd_Pesagens->setDataSource(&DS_Pesagens);
  grd_Pesagens->addColumn(numberColumn("Pesagem", "ID_CARCACA_PESAGEM", 70));
  grd_Pesagens->addColumn(numberColumn("Carcaça 1", "CARCACA1", 70));
  grd_Pesagens->addColumn(numberColumn("Peso 1 (kg)", "PESO1", 80));
  grd_Pesagens->addColumn(numberColumn("Carcaça 2", "CARCACA2", 70));
  grd_Pesagens->addColumn(numberColumn("Peso 2 (kg)", "PESO2", 80));
  grd_Pesagens->addColumn(numberColumn("Tara", "TARA", 60));
  grd_Pesagens->addColumn(textColumn("Data", "DATA_PESAGEM", 130));
  grd_Pesagens->addColumn(textColumn("Terminal", "NOME_TERMINAL", 90));
  grd_Pesagens->setStretchLastColumn(true);
  clientLayout()->addWidget(grd_Pesagens->container(), 1);
  auto* current = new QHBoxLayout();
  current->setContentsMargins(12, 2, 12, 8);
  // The fields a user may type. The weighing's id and date are left out because onNewRecord sets
  // them.
  const std::pair<const char*, const char*> fields[] = {
      {"Carcaça 1", "CARCACA1"}, {"Peso 1", "PESO1"}, {"Carcaça 2", "CARCACA2"},
      {"Peso 2", "PESO2"},       {"Tara", "TARA"},    {"Terminal", "NOME_TERMINAL"}};
  for (const auto& [label, field] : fields) {
    // The widget's name carries the field, for example DBE_Pesagem_PESO1, while the map below is
    // keyed by the bare field name.
    auto* edit = new ui::DBEdit(QStringLiteral("DBE_Pesagem_") + field, this);
    edit->setDataSource(&DS_Pesagens);
    edit->setDataField(field);
    edit->setMinimumWidth(60);
    current->addWidget(new QLabel(QString::fromUtf8(label), this));
    current->addWidget(edit, 1);
    weighingEdits_[field] = edit;
  }
  clientLayout()->addLayout(current);
  // The menu and its three actions are inherited from the base form; the connections below give
  // them their meaning for the weighings.
  PopupMenu2->attachTo(grd_Pesagens);
  connect(Adiciona1, &QAction::triggered, this, ui::guarded([this] { Adiciona1Click(); }));
  connect(Modifica1, &QAction::triggered, this, ui::guarded([this] { Modifica1Click(); }));
  connect(Exclui1, &QAction::triggered, this, ui::guarded([this] { Exclui1Click(); }));
  // The click handler needs the column number, so it calls ui::guard inside its own lambda instead
  // of wrapping a lambda without arguments.
  connect(grd_Pesagens, &ui::DbGrid::titleClicked, this,
          [this](int c) { ui::guard([&] { CliqueTitulo(*grd_Pesagens, c); }); });

  // Runs after the grid and its fields are in the layout, so the size hint includes them; the base
  // constructor had measured the lot's fields alone.
  setClientSize(std::max(720, sizeHint().width()), std::max(640, sizeHint().height()));
}

// The data source and query are members and die before the base destructor deletes the child
// widgets. Unbinding first keeps those widgets from holding a pointer to a destroyed source.
LoteEditor::~LoteEditor() { ui::unbindDataControls(this); }

ui::DBEdit* LoteEditor::weighingEdit(const QString& field) const {
  auto it = weighingEdits_.find(field);
  return it == weighingEdits_.end() ? nullptr : it->second;
}

void LoteEditor::FormCreate() {
  HostRecordEditor::FormCreate();
  // The weighings are saved in the lot's transaction, after the lot itself.
  OnCommit = [this](bool deleting) {
    // Nothing is written when the lot itself is being deleted or when the weighings were not
    // opened.
    if (deleting || !Q_Pesagens.active()) return;
    // A row still being typed must be posted first, or it would not be among the cached changes
    // that applyUpdates sends.
    if (editing(Q_Pesagens)) Q_Pesagens.post();
    Q_Pesagens.applyUpdates();
    // Applied changes are then dropped from the cache, so that they no longer count as pending
    // when the editor closes.
    Q_Pesagens.commitUpdates();
  };
}

void LoteEditor::FormShow() {
  HostRecordEditor::FormShow();
  openWeighings();
}

// Closing first makes this a fresh read for the current lot. Without a MainTable the parameter is
// Null, and as a comparison with NULL matches no row, the query opens empty.
void LoteEditor::openWeighings() {
  Q_Pesagens.close();
  Q_Pesagens.paramByName("ID_LOTE_ABATE")
      .setValue(MainTable ? MainTable->fieldByName("ID_LOTE_ABATE").value() : db::Variant());
  Q_Pesagens.open();
}

// Takes the larger of the table's next id and the ids held in the cache. With 41 as the highest
// saved id and cached rows 42 and 43, the query gives 42 and the loop raises it to 44. An empty
// table starts at 1.
int64_t LoteEditor::nextWeighingId() {
  db::Query max("Data_Base");
  max.setSql({"SELECT NVL(MAX(ID_CARCACA_PESAGEM), 0) + 1 FROM KOVRA_PEC.CARCACA_PESAGEM"});
  max.open();
  int64_t next = max.field(0).asInteger();
  // Rows added in this editor and not saved yet count too.
  for (int row = 0; row < Q_Pesagens.rowCount(); ++row) {
    const db::Variant id = Q_Pesagens.valueAt(row, 0);
    // A row whose id is not set yet, such as one just being added, is passed over.
    if (!id.isNull()) next = std::max(next, id.toInt() + 1);
  }
  return next;
}

void LoteEditor::Adiciona1Click() {
  // An enabled B_Grava is the sign that the editor may change data; the three handlers share this
  // test.
  if (!B_Grava->isEnabled()) return;
  Q_Pesagens.append();
  weighingEdit("CARCACA1")->setFocus();
}

void LoteEditor::Modifica1Click() {
  if (!B_Grava->isEnabled() || Q_Pesagens.isEmpty()) return;
  Q_Pesagens.edit();
  weighingEdit("PESO1")->setFocus();
}

void LoteEditor::Exclui1Click() {
  if (!B_Grava->isEnabled() || Q_Pesagens.isEmpty()) return;
  if (!ui::Dialogs::confirm(QStringLiteral("Exclui a pesagem %1?")
                                .arg(QString::fromStdString(
                                    Q_Pesagens.fieldByName("ID_CARCACA_PESAGEM").asString()))))
    return;
  Q_Pesagens.deleteRecord();
}

// Ends in one of three ways: the base form handles the closing, the question is asked here, or the
// user cancels and the window stays. If just one PESO1 was changed, weighingsChanged is true and
// lotChanged false, so the question is asked here.
void LoteEditor::FormClose(ui::CloseAction& action) {
  // What is typed in a weighing's field counts before the question.
  if (editing(Q_Pesagens)) ExecutaOnExit();
  const bool weighingsChanged =
      Q_Pesagens.active() && (editing(Q_Pesagens) || Q_Pesagens.updatesPending());
  const bool lotChanged =
      MainTable && (MainTable->updatesPending() || session::RegistroAlterado(MainTable));
  // When the lot changed as well, the base form's question covers both, because saving the lot
  // runs OnCommit. Asking here too would put the question twice.
  if (!weighingsChanged || lotChanged || !MainTable || NO_Update) {
    HostRecordEditor::FormClose(action);
  } else {
    // Only the weighings changed: the same question as for the lot.
    switch (ui::Dialogs::confirmYesNoCancel(siLang_F_DetailGrid5->text(QStringLiteral("IDS_1")))) {
      case ui::ModalResult::Yes: Grava(); break;
      case ui::ModalResult::No: Q_Pesagens.cancelUpdates(); break;
      // Cancelling keeps the window open, and the block below then leaves the weighings and their
      // cached changes alone.
      default: action = ui::CloseAction::None; break;
    }
  }
  // Tests the action after either path, since the base form may have refused to close. By now the
  // changes are saved or given up, so what remains in the cache is dropped.
  if (action != ui::CloseAction::None && Q_Pesagens.active()) {
    Q_Pesagens.cancelUpdates();
    Q_Pesagens.close();
  }
}

}  // namespace hostwin

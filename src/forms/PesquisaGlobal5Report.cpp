/*
 * Runs a modal lookup over a statement the caller supplies and hands back the values of one result
 * column as texts. The statement is wrapped as a derived table and opened once unfiltered, because
 * its field names decide the grid columns, the search list and whether the activity boxes appear.
 * Each search then rebuilds the statement, adds the word and activity conditions and reopens the
 * query. Ticks live in the query's SEL field, so the buttons, the grid and the final collection
 * share the same rows. The calling parameters must last until the values are collected, and the
 * query is closed only after that.
 */
#include "forms/PesquisaGlobal5Report.h"

#include "forms/StatementClauses.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"
#include "ui/WaitCursor.h"

#include "db/Error.h"
#include "db/Field.h"
#include "db/ScopeExit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Kept in upper case because field names are converted to upper case before they are compared with
// it.
const QString kSel = QStringLiteral("SEL");
const QColor kSelectedBackground(10, 36, 106);

// The small pictures of the selection buttons: a ticked box, an empty box, and a half-ticked
// box for inverting.
QIcon tickIcon(int state) {
  // State 1 draws the tick and 2 the filled half; any other value, such as the 0 used for
  // clearing, leaves the box empty.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 128), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  if (state == 1) {
    p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 5)}));
  } else if (state == 2) {
    p.setBrush(QColor(0, 0, 128));
    p.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(13.5, 2.5), QPointF(13.5, 13.5)}));
  }
  return QIcon(pixmap);
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ui::Form(parent), DataSource1(&Query) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
  setWindowTitle(QStringLiteral("Pesquisa "));
  Query.setName("Query");
  Query.setCachedUpdates(true);
  Query.setUpdateObject(&UPD_Query);
  // The layout must come first: the menus take the toolbar buttons, the grid and the search text
  // as arguments, and these are still null before buildLayout has run.
  buildLayout();
  buildMenus();
  setClientSize(526, 380);
}

// The grid is a child widget, deleted by the QWidget base destructor after the members Query and
// DataSource1 are already gone. Unbinding here, while both still exist, keeps the grid from
// reaching destroyed data objects.
TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() { ui::unbindDataControls(this); }

void TF_PesquisaGlobal5Report::buildLayout() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(this, QStringLiteral("ToolBar2"));
  column->addWidget(Panel_ToolBar);
  Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"), 5);
  B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), ui::Glyph::Ok);
  B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                       ui::Glyph::Cancel);
  Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
  B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                        ui::Glyph::Find, QStringLiteral("Localiza um registro"));
  // The text starts empty and textChanged fires only on a change, so the disabled state has to be
  // set by hand here.
  B_Localiza->setEnabled(false);
  B_Tabela = Panel_ToolBar->addButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"),
                                      ui::Glyph::Table);
  B_Tabela->setVisible(false);

  auto* content = new QVBoxLayout();
  content->setContentsMargins(6, 6, 6, 6);
  content->setSpacing(6);
  column->addLayout(content, 1);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(150);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // The order is part of the calling contract, since DefaultOperator counts into this list from 1:
  // 3 selects "Contendo" and 4 selects "=". The chosen text itself is later passed to
  // searchConditionLine, so changing an entry's wording also changes what that function receives.
  ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                       QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                       QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                       QStringLiteral("<>")});
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  pnlAtivo = new QFrame(Panel1);
  pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
  chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
  chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
  chkAtivos->setChecked(true);
  chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
  chkInativos->setObjectName(QStringLiteral("chkInativos"));
  auto* activity = new QHBoxLayout(pnlAtivo);
  activity->setContentsMargins(0, 0, 0, 0);
  activity->addWidget(chkAtivos);
  activity->addWidget(chkInativos);
  activity->addStretch(1);
  RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
  RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
  // The three radio buttons share Panel1 as parent, which makes them exclusive of each other. One
  // is checked from the start, so a search always has a case mode.
  RadioMaiuscula->setChecked(true);
  RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
  RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
  RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
  RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

  auto* panel = new QGridLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->setHorizontalSpacing(6);
  panel->setVerticalSpacing(4);
  panel->addWidget(ComboBox1, 0, 0);
  panel->addWidget(ComboBox2, 0, 1);
  panel->addWidget(Word_Search, 0, 2);
  panel->addWidget(pnlAtivo, 1, 0, 1, 3);
  panel->setColumnStretch(2, 1);
  auto* cases = new QVBoxLayout();
  cases->setSpacing(2);
  cases->addWidget(RadioMaiuscula);
  cases->addWidget(RadioMinuscula);
  cases->addWidget(RadioIdentico);
  panel->addLayout(cases, 0, 3, 2, 1);
  content->addWidget(Panel1);

  cxGrid1DBTableView1 =
      new ui::DbGrid(QStringLiteral("cxGrid1DBTableView1"), this, ui::DbGrid::Kind::TableView);
  cxGrid1DBTableView1->setDataSource(&DataSource1);
  QPalette pal = cxGrid1DBTableView1->palette();
  pal.setColor(QPalette::Highlight, kSelectedBackground);
  pal.setColor(QPalette::HighlightedText, Qt::white);
  cxGrid1DBTableView1->setPalette(pal);
  // The hook is called with view rows and columns and captures this, so it relies on the dialog
  // outliving its grid, which holds because the grid is the dialog's child.
  cxGrid1DBTableView1->setCellStyleHook(
      [this](int row, int column, ui::QueryTableModel::CellStyle& style) {
        cxGrid1DBTableView1CustomDrawCell(row, column, style);
      });
  content->addWidget(cxGrid1DBTableView1, 1);

  pnlMultiplasSelecao = new QFrame(this);
  pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
  auto* ticks = new QHBoxLayout(pnlMultiplasSelecao);
  ticks->setContentsMargins(0, 0, 0, 0);
  auto smallButton = [this](const QString& name, const QString& hint, int state) {
    auto* b = new QToolButton(pnlMultiplasSelecao);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIcon(tickIcon(state));
    return b;
  };
  b_SelecionarTodos =
      smallButton(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"), 1);
  b_DesmarcarTodos =
      smallButton(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"), 0);
  b_InverterSelecao =
      smallButton(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"), 2);
  ticks->addWidget(b_SelecionarTodos);
  ticks->addWidget(b_DesmarcarTodos);
  ticks->addWidget(b_InverterSelecao);
  ticks->addStretch(1);
  content->addWidget(pnlMultiplasSelecao);

  connect(B_OK, &QAbstractButton::clicked, this, ui::guarded([this] { B_OKClick(); }));
  connect(B_Cancela, &QAbstractButton::clicked, this, ui::guarded([this] { B_CancelaClick(); }));
  connect(B_Localiza, &QAbstractButton::clicked, this, ui::guarded([this] { B_LocalizaClick(); }));
  // Only typing is gated by this. The activity boxes and the first search call B_LocalizaClick
  // directly, so they also run with an empty word.
  connect(Word_Search, &QLineEdit::textChanged, this,
          [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
  // Clicks of the user only: FormShow sets the boxes without searching twice.
  connect(chkAtivos, &QCheckBox::clicked, this, ui::guarded([this] { chkAtivosClick(); }));
  connect(chkInativos, &QCheckBox::clicked, this, ui::guarded([this] { chkInativosClick(); }));
  connect(cxGrid1DBTableView1, &ui::DbGrid::dblClick, this,
          ui::guarded([this] { cxGrid1DBTableView1DblClick(); }));
  connect(b_SelecionarTodos, &QAbstractButton::clicked, this,
          ui::guarded([this] { b_SelecionarTodosClick(); }));
  connect(b_DesmarcarTodos, &QAbstractButton::clicked, this,
          ui::guarded([this] { b_DesmarcarTodosClick(); }));
  connect(b_InverterSelecao, &QAbstractButton::clicked, this,
          ui::guarded([this] { b_InverterSelecaoClick(); }));
}

void TF_PesquisaGlobal5Report::buildMenus() {
  PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
  Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"),
                                   QKeySequence(Qt::Key_F3), B_Localiza);
  PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
  OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"),
                            QKeySequence(Qt::Key_Return), B_OK);
  Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                                 QKeySequence(Qt::Key_Escape), B_Cancela);
  PopupMenu1->attachTo(cxGrid1DBTableView1);
  setPopupMenu(PopupMenu1);

  // Enter in the search text searches, then the user picks in the grid.
  PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
  Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                                   QKeySequence(Qt::Key_Return));
  connect(Localizar1, &QAction::triggered, this, ui::guarded([this] {
            // Going through the button keeps its enabled state in force: click() on a disabled
            // button does nothing, so Enter in an empty text only moves the focus to the grid.
            B_Localiza->click();
            cxGrid1DBTableView1->setFocus(Qt::OtherFocusReason);
          }));
  PopupMenu2->attachTo(Word_Search);
}

// Relies on bindColumns adding the flag column last, even when no flag is in use. Before any
// columns are bound the result is -1, so it may be used only after bindColumns.
int TF_PesquisaGlobal5Report::grdAtivo() const { return cxGrid1DBTableView1->columnCount() - 1; }

// --- Parameters and statement ------------------------------------------------------------------

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

// Makes the caller's statement the derived table T, so that conditions can be added without
// parsing it. "SELECT CODIGO, NOME FROM X" becomes "SELECT T.*  FROM (", the original lines, ") T
// " and then the two marker lines. Conditions can therefore name only columns that the inner
// statement returns. The query is left open on the unfiltered rows.
void TF_PesquisaGlobal5Report::MontaSql() {
  Query.close();
  SqlLines lines{"SELECT T.*  FROM ("};
  for (std::string& line : splitLines(parametrosPesquisa.Sql)) lines.push_back(std::move(line));
  lines.emplace_back(") T ");
  lines.emplace_back(kWhereMarker);
  lines.emplace_back(kOrderByMarker);
  Query.setSql(std::move(lines));
  Query.open();
}

void TF_PesquisaGlobal5Report::FormCreate() {
  ui::Form::FormCreate();
  LimpaParametros();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool& canClose) {
  ui::Form::FormCloseQuery(canClose);
  // After OK the parameters are kept, because chosenValues still needs ResultField and the
  // multiple-selection setting once the modal loop has ended; runLookup resets them afterwards.
  if (modalResult() != ui::ModalResult::Ok) LimpaParametros();
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::Open() {
  std::optional<std::vector<std::string>> result;
  try {
    result = runLookup();
  } catch (...) {
    LimpaParametros();
    Query.close();
    throw;
  }
  // Closing is possible here because the result holds copied texts and no longer refers to the
  // query's rows.
  Query.close();
  return result;
}

std::optional<std::vector<std::string>> TF_PesquisaGlobal5Report::runLookup() {
  TParametrosPesquisa& p = parametrosPesquisa;
  const bool multi = p.utilizaMultiplasSelecao;
  pnlMultiplasSelecao->setVisible(multi);

  // A statement that mentions ATIVO is taken to carry the flag under that name, as long as the
  // result really has such a column (a word like INATIVO in a condition is not one).
  const bool guessed = p.nomeCampoAtivo.empty() &&
                       QString::fromStdString(p.Sql).toUpper().contains(QStringLiteral("ATIVO"));
  if (guessed) p.nomeCampoAtivo = "ATIVO";
  // This opening supplies the field names for everything below: the check of the guessed flag, the
  // grid columns and the search list. The guess is only a text match, so "WHERE INATIVO = 0" sets
  // it too, and it is withdrawn on the next line when the result has no ATIVO field.
  MontaSql();
  if (guessed && !Query.findField(p.nomeCampoAtivo)) p.nomeCampoAtivo.clear();
  pnlAtivo->setVisible(!p.nomeCampoAtivo.empty());

  B_Localiza->show();
  Panel1->show();
  Pesquisar1->setEnabled(true);

  // Must follow the settling of nomeCampoAtivo, which decides the hidden columns, and come before
  // fitColumns, which sizes the columns added here.
  bindColumns(multi);
  ComboBox1->clear();
  const QString flag = QString::fromStdString(p.nomeCampoAtivo).toUpper();
  for (const std::string& name : Query.fieldNames()) {
    const QString upper = QString::fromStdString(name).toUpper();
    // The flag and SEL are not offered for searching, and DefaultField counts only what remains.
    // With SEL, CODIGO, NOME, ATIVO the list holds CODIGO and NOME, so DefaultField 2 preselects
    // NOME.
    if ((!flag.isEmpty() && upper == flag) || upper == kSel) continue;
    ComboBox1->addItem(QString::fromStdString(name));
  }
  fitColumns(ComboBox1->count());
  // Counted from 1; a preselection beyond the lists falls back to their first entry.
  auto choose = [](QComboBox* box, int oneBased) {
    box->setCurrentIndex(oneBased >= 1 && oneBased <= box->count() ? oneBased - 1
                                                                   : (box->count() ? 0 : -1));
  };
  choose(ComboBox1, p.DefaultField);
  choose(ComboBox2, p.DefaultOperator);

  if (showModal() != ui::ModalResult::Ok) return std::nullopt;
  // The values have to be read before the reset, which would put ResultField back to 1 and turn
  // multiple selection off.
  std::vector<std::string> values = chosenValues();
  LimpaParametros();
  return values;
}

// Rebuilds the grid's columns for the current statement in a fixed frame: the tick column at 0,
// the statement's fields, then the flag column. Both outer columns are added even when unused,
// merely hidden, so grdColunSelecionado and grdAtivo hold for every lookup.
void TF_PesquisaGlobal5Report::bindColumns(bool multi) {
  ui::DbGrid* view = cxGrid1DBTableView1;
  view->clearColumns();
  const std::vector<std::string> names = Query.fieldNames();
  auto isSel = [](const std::string& name) {
    return QString::fromStdString(name).toUpper() == kSel;
  };
  // Checked before the dialog is shown, because the tick buttons, the double click and
  // chosenValues all look SEL up by name. The exception leaves through Open, which resets the
  // parameters.
  if (multi && std::none_of(names.begin(), names.end(), isSel))
    throw db::Error("A pesquisa com seleção múltipla precisa da coluna SEL na instrução.");

  ui::GridColumn tick;
  tick.name = QStringLiteral("grdColunSelecionado");
  tick.fieldName = multi ? kSel : QString();
  tick.caption = QString();  // the tick column has no title
  tick.width = 41;
  tick.checkBox = true;
  tick.visible = multi;
  view->addColumn(tick);

  const QString flag = QString::fromStdString(parametrosPesquisa.nomeCampoAtivo).toUpper();
  // The numbers serve only the component names; the first data column is number 2, as the tick
  // column stands before it.
  int number = 2;
  for (const std::string& name : names) {
    // With a single choice a SEL field gets no special treatment and is listed like the others.
    if (multi && isSel(name)) continue;
    const QString field = QString::fromStdString(name);
    ui::GridColumn c;
    c.name = QStringLiteral("cxGrid1DBTableView1Column%1").arg(number++);
    c.fieldName = field;
    c.caption = field;
    c.readOnly = true;
    // The flag is shown by the rows' colour, not as a column of its own.
    c.visible = flag.isEmpty() || field.toUpper() != flag;
    const db::FieldType type = Query.fieldByName(name).type();
    if (type == db::FieldType::Integer || type == db::FieldType::Float)
      c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    view->addColumn(std::move(c));
  }

  // A second, always hidden column bound to the flag field. The drawing code takes the field name
  // from it; the name is empty when there is no flag.
  ui::GridColumn active;
  active.name = QStringLiteral("grdAtivo");
  active.fieldName = flag;
  active.visible = false;
  view->addColumn(active);
}

// Chooses the layout by the number of searchable columns: up to three share the width, four or
// more take the width of their content. The argument is the search list's count, so SEL and the
// flag do not weigh in. Both loops start at 1 to leave the tick column at its own width.
void TF_PesquisaGlobal5Report::fitColumns(int searchableColumns) {
  QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
  const int count = cxGrid1DBTableView1->columnCount();
  if (searchableColumns > 3) {
    // Many columns: each as wide as its content, the view scrolls sideways.
    cxGrid1DBTableView1->setStretchLastColumn(false);
    for (int i = 1; i < count; ++i) {
      header->setSectionResizeMode(i, QHeaderView::Interactive);
      if (!cxGrid1DBTableView1->isColumnHidden(i)) cxGrid1DBTableView1->resizeColumnToContents(i);
    }
  } else {
    // Few columns share the view's width.
    for (int i = 1; i < count; ++i) header->setSectionResizeMode(i, QHeaderView::Stretch);
  }
  header->setSectionResizeMode(grdColunSelecionado(), QHeaderView::Fixed);
}

// --- Showing, searching, closing -----------------------------------------------------------------

void TF_PesquisaGlobal5Report::FormShow() {
  ui::Form::FormShow();
  Word_Search->setFocus(Qt::OtherFocusReason);
  Word_Search->selectAll();
  {
    const QSignalBlocker blockActive(chkAtivos), blockInactive(chkInativos);
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
  }
  // The first search runs once the dialog's loop runs: it may pick the only row and close.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The call is queued, so the dialog may already have been closed when it runs; a search
        // then would reopen the query for nothing. Being tied to this, the call is dropped if the
        // dialog is destroyed first.
        if (isVisible()) ui::guard([this] { B_LocalizaClick(); });
      },
      Qt::QueuedConnection);
}

void TF_PesquisaGlobal5Report::B_OKClick() { setModalResult(ui::ModalResult::Ok); }

void TF_PesquisaGlobal5Report::B_CancelaClick() { setModalResult(ui::ModalResult::Cancel); }

void TF_PesquisaGlobal5Report::chkAtivosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::chkInativosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
  // isVisibleTo asks whether the panel itself was hidden, whatever the state of the dialog, so it
  // reflects what runLookup decided about the flag column.
  const bool activity = pnlAtivo->isVisibleTo(this);
  if (activity && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
    ui::Dialogs::information(
        QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    return;
  }
  // Starting again from the caller's statement brings the markers back and drops the conditions of
  // the previous search. Without it the activity lines would pile up from one search to the next.
  MontaSql();
  {
    ui::WaitCursor wait;
    SqlLines lines = Query.sql();
    const SearchCase mode = RadioMinuscula->isChecked()  ? SearchCase::Lower
                            : RadioIdentico->isChecked() ? SearchCase::Exact
                                                         : SearchCase::Upper;
    replaceSearchCondition(lines, searchConditionLine(ComboBox1->currentText().toStdString(),
                                                      ComboBox2->currentText().toStdString(),
                                                      Word_Search->text().toStdString(), mode));
    // The line begins with AND and so continues the condition just put in. It is appended after
    // the ordering marker, so no ordering may be put in that marker's place while a flag is used.
    // With both boxes ticked an empty line is added and nothing is filtered, which also lets
    // through rows whose flag is null or neither 0 nor 1.
    if (activity) {
      const std::string flag = quoteIdentifier(parametrosPesquisa.nomeCampoAtivo);
      if (chkAtivos->isChecked() && !chkInativos->isChecked())
        lines.push_back("AND " + flag + " = 1");
      else if (chkInativos->isChecked() && !chkAtivos->isChecked())
        lines.push_back("AND " + flag + " = 0");
      else lines.emplace_back();
    }
    Query.setSql(std::move(lines));
    Query.open();
  }
  // A single hit closes the dialog as if OK had been pressed, and chosenValues returns that row
  // even without a tick. With no hit the dialog stays open on an empty list for another try.
  if (Query.recordCount() == 1) B_OK->click();
  else if (Query.recordCount() > 1) Query.first();
}

// --- Ticking
// ---------------------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
  if (!Query.active() || Query.isEmpty()) return;
  // The double-clicked row is ticked so that it is among the values collected; rows ticked earlier
  // are returned along with it. With a single choice the current row is enough.
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    Query.edit();
    Query.fieldByName("SEL").setAsInteger(1);
    Query.post();
  }
  B_OK->click();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { setTicks(Tick::All); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { setTicks(Tick::None); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { setTicks(Tick::Invert); }

// Walks all rows of the current list, not only those in view, and writes the new tick through edit
// and post. Rows excluded by the last search are not in the query and are not touched.
void TF_PesquisaGlobal5Report::setTicks(Tick tick) {
  if (!Query.active()) Query.open();
  if (Query.isEmpty()) return;
  db::Field& sel = Query.fieldByName("SEL");
  Query.checkBrowseMode();
  // The loop moves the query's cursor, so the user's row is remembered here and restored at the
  // end.
  const db::Bookmark current = Query.bookmark();
  cxGrid1DBTableView1->beginUpdate();
  Query.disableControls();
  // Runs on every way out, so a failing post cannot leave the grid frozen. On the normal path the
  // bookmark is restored first, and the grid wakes up already on the user's row.
  db::ScopeExit thaw([this] {
    Query.enableControls();
    cxGrid1DBTableView1->endUpdate();
  });
  for (Query.first(); !Query.eof(); Query.next()) {
    // Inverting ticks only rows that hold exactly 0. A 1 becomes 0, and so does a null or any
    // other number.
    const bool wasZero = !sel.isNull() && sel.asInteger() == 0;
    Query.edit();
    sel.setAsInteger(tick == Tick::All ? 1 : tick == Tick::None ? 0 : (wasZero ? 1 : 0));
    Query.post();
  }
  Query.gotoBookmark(current);
}

std::vector<std::string> TF_PesquisaGlobal5Report::chosenValues() {
  std::vector<std::string> values;
  // An empty list is not the same as cancelling: Open returns a list without values here, but
  // nothing at all after a cancel.
  if (!Query.active()) return values;
  Query.checkBrowseMode();
  const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
  // With several rows allowed the tick column comes first and is not counted.
  const int index = multi ? parametrosPesquisa.ResultField : parametrosPesquisa.ResultField - 1;
  // Guards valueAt against a column the statement does not have: with three fields and a single
  // choice, 1 to 3 pass while 0 and 4 raise the error.
  if (index < 0 || index >= Query.fieldCount())
    throw db::Error("ResultField fora das colunas da pesquisa: " +
                    std::to_string(parametrosPesquisa.ResultField));
  auto text = [&](int row) { return Query.valueAt(row, index).toString(); };
  if (!multi) {
    if (Query.currentRow() >= 0) values.push_back(text(Query.currentRow()));
    return values;
  }
  // A lone row counts as chosen whether ticked or not, which is what lets B_LocalizaClick confirm
  // a single hit by itself.
  if (Query.recordCount() == 1) {
    values.push_back(text(0));
    return values;
  }
  const int sel = Query.fieldByName("SEL").index();
  // Values come out in row order and repeated ones are kept. When several rows are listed and none
  // is ticked, the list is empty.
  for (int row = 0; row < Query.recordCount(); ++row)
    if (Query.valueAt(row, sel).toString() == "1") values.push_back(text(row));
  return values;
}

// --- Drawing -------------------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(
    int row, int, ui::QueryTableModel::CellStyle& style) {
  // The current row takes the selection colours before the flag is looked at, so an inactive row
  // is not red while the cursor is on it.
  if (row == Query.currentRow()) {
    style.background = kSelectedBackground;
    style.foreground = Qt::white;
    return;
  }
  // Without a flag column every row counts as active. Otherwise only the text "1" does, so a row
  // whose flag is null or has another value is drawn in red.
  const bool active = !pnlAtivo->isVisibleTo(this) ||
                      cxGrid1DBTableView1->queryModel()
                              ->value(row, cxGrid1DBTableView1->column(grdAtivo()).fieldName)
                              .toString() == "1";
  style.foreground = active ? QColor(Qt::black) : QColor(Qt::red);
}

}  // namespace forms

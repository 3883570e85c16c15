#include "forms/FiltroGlobal2.h"

#include "forms/FiltroCtrlGrid.h"

#include "ui/Dialogs.h"
#include "ui/EnterKeyNavigation.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"

#include "db/Error.h"
#include "db/Field.h"
#include "db/Param.h"
#include "db/ScopeExit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {
namespace {

const QString kCriterioErrado = QStringLiteral("Erro no Critério de Seleção!");

// The main query's fields under the titles the browse window's grid gives them; a title two
// fields share names each field too, so the person can tell them apart.
std::vector<FiltroCtrlGrid::FieldChoice> fieldChoices(
    db::Query& MTable, const std::vector<std::pair<std::string, std::string>>& titles) {
  std::vector<FiltroCtrlGrid::FieldChoice> choices;
  for (int i = 0; i < MTable.fieldCount(); ++i) {
    const QString name = QString::fromStdString(MTable.field(i).name());
    QString title = name;
    for (const auto& [field, caption] : titles)
      if (!caption.empty() && QString::fromStdString(field).compare(name, Qt::CaseInsensitive) == 0)
        title = QString::fromStdString(caption).trimmed();
    choices.push_back({name, title});
  }
  for (FiltroCtrlGrid::FieldChoice& c : choices) {
    const auto shared = std::count_if(choices.begin(), choices.end(), [&](const auto& other) {
      return other.title.compare(c.title, Qt::CaseInsensitive) == 0;
    });
    if (shared > 1 && c.title != c.name) c.title += QStringLiteral(" (%1)").arg(c.name);
  }
  return choices;
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("F_FiltroGlobal2"));
  setWindowTitle(QStringLiteral("Filtro"));
  QryTeste.setName("QryTeste");
  setKeyPreview(true);  // Enter moves on before an editable box can take it
  buildLayout();
  setBorder(ui::BorderStyle::Single, false, false);
  // The host's layout is 602 x 309 with a 37-pixel toolbar; ours is taller.
  setClientSize(602, 309 + ui::style::panelToolBarHeight - 37);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// Builds the toolbar, the caption row with the insert and delete buttons, and the criteria grid,
// then wires their signals. The connections come last because they use widgets created further up.
void TF_FiltroGlobal2::buildLayout() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_ToolBar = new ui::ToolBarStrip(this);
  column->addWidget(Panel_ToolBar);
  Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"), 5);
  B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), ui::Glyph::Ok);
  B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                       ui::Glyph::Cancel);
  connect(B_OK, &QAbstractButton::clicked, this, ui::guarded([this] { B_OKClick(); }));
  connect(B_Cancela, &QAbstractButton::clicked, this, ui::guarded([this] { B_CancelaClick(); }));

  auto* content = new QVBoxLayout();
  content->setContentsMargins(8, 6, 8, 8);
  content->setSpacing(4);
  column->addLayout(content, 1);

  auto* header = new QGridLayout();
  header->setHorizontalSpacing(4);
  Label5 = new QLabel(QStringLiteral("Critério de Seleção"), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  QFont bold = Label5->font();
  bold.setBold(true);
  Label5->setFont(bold);
  Label1 = new QLabel(QStringLiteral("Campo"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("Operador"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QStringLiteral("Valor"), this);
  Label3->setObjectName(QStringLiteral("Label3"));

  // The navigator shows only its insert and delete buttons; deleting asks nothing.
  DBNavigator1 = new QWidget(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  auto* navigator = new QHBoxLayout(DBNavigator1);
  navigator->setContentsMargins(0, 0, 0, 0);
  navigator->setSpacing(0);
  nbInsert = new QToolButton(DBNavigator1);
  nbInsert->setObjectName(QStringLiteral("nbInsert"));
  nbInsert->setText(QStringLiteral("+"));
  nbInsert->setToolTip(QStringLiteral("Inserir registro"));
  nbDelete = new QToolButton(DBNavigator1);
  nbDelete->setObjectName(QStringLiteral("nbDelete"));
  nbDelete->setText(QStringLiteral("−"));
  nbDelete->setToolTip(QStringLiteral("Excluir registro"));
  for (QToolButton* b : {nbInsert, nbDelete}) {
    b->setFixedSize(28, 22);
    navigator->addWidget(b);
  }

  // The captions start at column 1, so column 0 stays blank at no less than 52 pixels in their
  // row. Column 3 has the only stretch and takes whatever width is left over.
  header->addWidget(Label5, 0, 0, 1, 3);
  header->addWidget(DBNavigator1, 0, 3, Qt::AlignRight);
  header->addWidget(Label1, 1, 1);
  header->addWidget(Label2, 1, 2);
  header->addWidget(Label3, 1, 3);
  header->setColumnMinimumWidth(0, 52);
  header->setColumnMinimumWidth(1, 154);
  header->setColumnMinimumWidth(2, 116);
  header->setColumnStretch(3, 1);
  content->addLayout(header);

  DBCtrlGrid1 = new FiltroCtrlGrid(this);
  // The choices come from FilterStatement, which also builds the statement, so the operators
  // offered and those defined there share one source.
  QStringList operators;
  for (const std::string& o : FilterStatement::operators()) operators << QString::fromStdString(o);
  DBCtrlGrid1->setOperators(operators);
  content->addWidget(DBCtrlGrid1, 1);

  connect(nbInsert, &QAbstractButton::clicked, this,
          ui::guarded([this] { DBCtrlGrid1->insertRow(); }));
  connect(nbDelete, &QAbstractButton::clicked, this,
          ui::guarded([this] { DBCtrlGrid1->deleteRow(); }));
  // The grid's signals carry a row index, so these lambdas pass it on and call ui::guard
  // themselves. The button handlers need no argument and are wrapped by ui::guarded instead.
  connect(DBCtrlGrid1, &FiltroCtrlGrid::rowInserted, this,
          [this](int row) { ui::guard([&] { Q_CriterioAfterInsert(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::operatorChanged, this,
          [this](int row) { ui::guard([&] { DBComboBox2Change(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::value1Clicked, this,
          [this](int row) { ui::guard([&] { DBEdit1Click(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::value2Entered, this,
          [this](int row) { ui::guard([&] { DBEdit2Click(row); }); });
}

void TF_FiltroGlobal2::B_OKClick() {
  accepted_ = statementOfRows();
  if (accepted_) setModalResult(ui::ModalResult::Ok);
}

void TF_FiltroGlobal2::FormKeyPress(QKeyEvent* event, bool& swallow) {
  ui::Form::FormKeyPress(event, swallow);
  if (ui::enterKeyNavigation(*this, event, /*memoException=*/false)) swallow = true;
}

void TF_FiltroGlobal2::B_CancelaClick() { setModalResult(ui::ModalResult::Cancel); }

// --- Row controls --------------------------------------------------------------------------------

void TF_FiltroGlobal2::DBEdit1Click(int row) {
  // The first value is locked under NULO alone, since that operator takes no value. With IGUAL or
  // ENTRE the box stays editable.
  QLineEdit* edit = DBCtrlGrid1->row(row).DBEdit1;
  const bool none =
      DBCtrlGrid1->row(row).DBComboBox2->currentText().trimmed() == QStringLiteral("NULO");
  edit->setReadOnly(none);
  edit->setCursor(none ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

// The second value is the upper end of a range, so it is editable under ENTRE alone. Under IGUAL,
// for example, the first box is open and this one is read-only.
void TF_FiltroGlobal2::DBEdit2Click(int row) {
  QLineEdit* edit = DBCtrlGrid1->row(row).DBEdit2;
  const bool between =
      DBCtrlGrid1->row(row).DBComboBox2->currentText().trimmed() == QStringLiteral("ENTRE");
  edit->setReadOnly(!between);
  edit->setCursor(between ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Reuses the two click handlers to set both boxes without a click, after a row is loaded, inserted
// or given another operator.
void TF_FiltroGlobal2::applyValueStates(int row) {
  DBEdit1Click(row);
  DBEdit2Click(row);
}

void TF_FiltroGlobal2::DBComboBox2Change(int row) {
  const FiltroCtrlGrid::RowControls& r = DBCtrlGrid1->row(row);
  const QString operador = r.DBComboBox2->currentText().trimmed();
  // Values the new operator does not use are dropped, so a locked box holds no leftover text.
  // Going from ENTRE to IGUAL keeps the first value and clears the second; going to NULO clears
  // both.
  if (operador == QStringLiteral("NULO")) r.DBEdit1->clear();
  if (operador != QStringLiteral("ENTRE")) r.DBEdit2->clear();
  applyValueStates(row);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(int row) {
  const FiltroCtrlGrid::RowControls& r = DBCtrlGrid1->row(row);
  r.DBComboBox3->setCurrentText(QStringLiteral("E"));
  r.DBComboBox2->setCurrentText(QStringLiteral("IGUAL"));
  if (DBCtrlGrid1->fieldOf(row).isEmpty())
    DBCtrlGrid1->setField(row, QString::fromStdString(CampoDefault));
  applyValueStates(row);
}

// --- Filtro
// ----------------------------------------------------------------------------------------

void TF_FiltroGlobal2::Filtro(db::Query& MTable) {
  db::ScopeExit forget([this] {
    ParametersValues.clear();
    working_.clear();
    accepted_.reset();
  });

  fields_.clear();
  for (int i = 0; i < MTable.fieldCount(); ++i)
    fields_.emplace_back(MTable.field(i).name(), MTable.field(i).type());
  DBCtrlGrid1->setFields(fieldChoices(MTable, titles_));
  CampoDefault = fields_.empty() ? std::string() : fields_.front().first;

  ParametersValues.clear();
  for (int i = 0; i < MTable.paramCount(); ++i) {
    const db::Param& p = MTable.param(i);
    ParametersValues.push_back(p.isBound() ? std::optional<db::Variant>(p.value()) : std::nullopt);
  }
  working_ = MTable.sql();

  criterios_.open();
  DBCtrlGrid1->setRows(criterios_.rows());
  for (int i = 0; i < DBCtrlGrid1->rowCount(); ++i) applyValueStates(i);
  DBCtrlGrid1->setCurrentRow(0);
  OK_ = false;
  accepted_.reset();

  if (showModal() != ui::ModalResult::Ok) return;
  // OK tried the rows before closing; a result set by other means is tried here.
  if (!accepted_) accepted_ = statementOfRows();
  if (!accepted_) return;

  // What the user confirmed is the dialog's criteria table from now on.
  criterios_.close();
  for (const CriterioRow& row : DBCtrlGrid1->rows()) criterios_.append(row);

  SqlLines filtered = accepted_->lines;
  filtered.insert(filtered.end(), accepted_->tail.begin(), accepted_->tail.end());
  MTable.setSql(std::move(filtered));
  for (int i = 0; i < MTable.paramCount() && i < int(ParametersValues.size()); ++i)
    if (ParametersValues[size_t(i)]) MTable.param(i).setValue(*ParametersValues[size_t(i)]);
  MTable.open();
  OK_ = true;
}

std::optional<FilterStatement::Result> TF_FiltroGlobal2::statementOfRows() {
  DBCtrlGrid1->markRow(-1, {});
  const std::vector<CriterioRow> rows = DBCtrlGrid1->rows();
  FilterStatement::Result built = FilterStatement::build(working_, rows, fields_);
  int row = built.row;
  QString why = QString::fromStdString(built.error);
  if (built.status == FilterStatement::Status::InvalidDate) {
    ui::Dialogs::error(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
  } else if (built.status != FilterStatement::Status::Ok) {
    ui::Dialogs::error(kCriterioErrado);
  } else if (!TestaCriterio(built.lines, !rows.empty())) {
    ui::Dialogs::error(kCriterioErrado);
    row = refusedRow(rows);
    why = QStringLiteral("O banco de dados recusou este critério.");
  } else {
    return built;
  }
  if (row >= 0) {
    DBCtrlGrid1->markRow(row, why);
    DBCtrlGrid1->row(row).DBComboBox1->setFocus(Qt::OtherFocusReason);
  }
  return std::nullopt;
}

int TF_FiltroGlobal2::refusedRow(const std::vector<CriterioRow>& rows) {
  // The rows are tried one more at a time: the first that makes the statement fail is the one.
  for (size_t count = 0; count <= rows.size(); ++count) {
    const std::vector<CriterioRow> first(rows.begin(), rows.begin() + std::ptrdiff_t(count));
    const FilterStatement::Result built = FilterStatement::build(working_, first, fields_);
    if (!TestaCriterio(built.lines, count > 0)) return int(count) - 1;
  }
  return -1;
}

bool TF_FiltroGlobal2::TestaCriterio(const SqlLines& lines, bool hasCriteria) {
  SqlLines trial = lines;
  trial.push_back(FilterStatement::trialLine(hasCriteria));
  QryTeste.close();
  QryTeste.setSql(std::move(trial));
  for (int i = 0; i < QryTeste.paramCount() && i < int(ParametersValues.size()); ++i)
    if (ParametersValues[size_t(i)]) QryTeste.param(i).setValue(*ParametersValues[size_t(i)]);
  bool accepted = false;
  try {
    QryTeste.open();
    accepted = true;
  } catch (const db::Error&) {
    // The database's reason is not shown: the user is told the criteria are wrong.
  }
  QryTeste.close();
  return accepted;
}

}  // namespace forms

#include "forms/FiltroGlobal2.h"

#include "forms/FilterStatement.h"
#include "forms/FiltroCtrlGrid.h"

#include "ui/Dialogs.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace forms {

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("F_FiltroGlobal2"));
  setWindowTitle(QStringLiteral("Filtro"));
  QryTeste.setName("QryTeste");
  buildLayout();
  setBorder(ui::BorderStyle::Single, false, false);
  // The host's layout is 602 x 309 with a 37-pixel toolbar; ours is taller.
  setClientSize(602, 309 + ui::style::panelToolBarHeight - 37);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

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
  QStringList operators;
  for (const std::string& o : FilterStatement::operators()) operators << QString::fromStdString(o);
  DBCtrlGrid1->setOperators(operators);
  content->addWidget(DBCtrlGrid1, 1);

  connect(nbInsert, &QAbstractButton::clicked, this,
          ui::guarded([this] { DBCtrlGrid1->insertRow(); }));
  connect(nbDelete, &QAbstractButton::clicked, this,
          ui::guarded([this] { DBCtrlGrid1->deleteRow(); }));
  connect(DBCtrlGrid1, &FiltroCtrlGrid::rowInserted, this,
          [this](int row) { ui::guard([&] { Q_CriterioAfterInsert(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::operatorChanged, this,
          [this](int row) { ui::guard([&] { DBComboBox2Change(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::value1Clicked, this,
          [this](int row) { ui::guard([&] { DBEdit1Click(row); }); });
  connect(DBCtrlGrid1, &FiltroCtrlGrid::value2Entered, this,
          [this](int row) { ui::guard([&] { DBEdit2Click(row); }); });
}

void TF_FiltroGlobal2::B_OKClick() { setModalResult(ui::ModalResult::Ok); }

void TF_FiltroGlobal2::B_CancelaClick() { setModalResult(ui::ModalResult::Cancel); }

// --- Row controls --------------------------------------------------------------------------------

void TF_FiltroGlobal2::DBEdit1Click(int row) {
  QLineEdit* edit = DBCtrlGrid1->row(row).DBEdit1;
  const bool none =
      DBCtrlGrid1->row(row).DBComboBox2->currentText().trimmed() == QStringLiteral("NULO");
  edit->setReadOnly(none);
  edit->setCursor(none ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click(int row) {
  QLineEdit* edit = DBCtrlGrid1->row(row).DBEdit2;
  const bool between =
      DBCtrlGrid1->row(row).DBComboBox2->currentText().trimmed() == QStringLiteral("ENTRE");
  edit->setReadOnly(!between);
  edit->setCursor(between ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

void TF_FiltroGlobal2::applyValueStates(int row) {
  DBEdit1Click(row);
  DBEdit2Click(row);
}

void TF_FiltroGlobal2::DBComboBox2Change(int row) {
  const FiltroCtrlGrid::RowControls& r = DBCtrlGrid1->row(row);
  const QString operador = r.DBComboBox2->currentText().trimmed();
  if (operador == QStringLiteral("NULO")) r.DBEdit1->clear();
  if (operador != QStringLiteral("ENTRE")) r.DBEdit2->clear();
  applyValueStates(row);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(int row) {
  const FiltroCtrlGrid::RowControls& r = DBCtrlGrid1->row(row);
  r.DBComboBox3->setCurrentText(QStringLiteral("E"));
  r.DBComboBox2->setCurrentText(QStringLiteral("IGUAL"));
  if (r.DBComboBox1->currentText().trimmed().isEmpty())
    r.DBComboBox1->setCurrentText(QString::fromStdString(CampoDefault));
  applyValueStates(row);
}

// --- Filtro
// ----------------------------------------------------------------------------------------

void TF_FiltroGlobal2::Filtro(db::Query& MTable) {
  db::ScopeExit forget([this] { ParametersValues.clear(); });

  QStringList names;
  FilterStatement::Fields fields;
  for (int i = 0; i < MTable.fieldCount(); ++i) {
    names << QString::fromStdString(MTable.field(i).name());
    fields.emplace_back(MTable.field(i).name(), MTable.field(i).type());
  }
  DBCtrlGrid1->setFieldNames(names);
  CampoDefault = fields.empty() ? std::string() : fields.front().first;

  ParametersValues.clear();
  for (int i = 0; i < MTable.paramCount(); ++i) {
    const db::Param& p = MTable.param(i);
    ParametersValues.push_back(p.isBound() ? std::optional<db::Variant>(p.value()) : std::nullopt);
  }
  const SqlLines working = MTable.sql();

  criterios_.open();
  DBCtrlGrid1->setRows(criterios_.rows());
  for (int i = 0; i < DBCtrlGrid1->rowCount(); ++i) applyValueStates(i);
  DBCtrlGrid1->setCurrentRow(0);
  OK_ = false;

  if (showModal() != ui::ModalResult::Ok) return;

  // What the user confirmed is the dialog's criteria table from now on.
  const std::vector<CriterioRow> rows = DBCtrlGrid1->rows();
  criterios_.close();
  for (const CriterioRow& row : rows) criterios_.append(row);

  const FilterStatement::Result built = FilterStatement::build(working, rows, fields);
  if (built.status == FilterStatement::Status::InvalidDate) {
    ui::Dialogs::error(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    return;
  }
  if (built.status != FilterStatement::Status::Ok || !TestaCriterio(built.lines, !rows.empty())) {
    ui::Dialogs::error(QStringLiteral("Erro no Critério de Seleção!"));
    return;
  }

  SqlLines filtered = built.lines;
  filtered.insert(filtered.end(), built.tail.begin(), built.tail.end());
  MTable.setSql(std::move(filtered));
  for (int i = 0; i < MTable.paramCount() && i < int(ParametersValues.size()); ++i)
    if (ParametersValues[size_t(i)]) MTable.param(i).setValue(*ParametersValues[size_t(i)]);
  MTable.open();
  OK_ = true;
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

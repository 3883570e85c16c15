#include "console/ConsoleIntegracao.h"

#include "console/ConsoleStatements.h"
#include "console/LookupComboBox.h"
#include "console/ResourceColumns.h"
#include "console/ResourceJobs.h"
#include "console/logviewer/DetalheLog.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "session/DataModuleLibrary.h"
#include "session/DatabaseHelpers.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace console {

TF_ConsoleIntegracao* F_ConsoleIntegracao = nullptr;

namespace {

constexpr const char* kSessionDatabase = "Data_Base";

// A function-local static is built on the first call, so a factory can be registered before any
// console exists, whatever the order in which the program's globals are initialised. All consoles
// share this one object.
TF_ConsoleIntegracao::LogViewerFactory& viewerFactory() {
  static TF_ConsoleIntegracao::LogViewerFactory factory;
  return factory;
}

}  // namespace

TF_ConsoleIntegracao::TF_ConsoleIntegracao(QWidget* parent)
    : forms::TF_EntryGrid5(parent), Q_Filtro(kSessionDatabase), DS_Filtro(&Q_Filtro) {
  setObjectName(QStringLiteral("F_ConsoleIntegracao"));
  setWindowTitle(QStringLiteral("Console de Integração"));
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(1100, 620);
  setOpensMaximized(true);

  // What the console does not use.
  B_Pesquisa_Principal->setEnabled(false);
  for (ui::SpeedButton* unused : {B_Filtro, B_Print}) {
    unused->setEnabled(false);
    unused->setVisible(false);
  }

  buildFilterStrip();
  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  clientLayout()->addLayout(body, 1);
  buildGrid();
  body->addWidget(Panel2, 1);
  buildButtonStrip();
  body->addWidget(Panel3);
  bindMainTable();
  buildTools();
  tmAtualizar = new QTimer(this);
  tmAtualizar->setObjectName(QStringLiteral("tmAtualizar"));
  connect(tmAtualizar, &QTimer::timeout, this, ui::guarded([this] { tmAtualizarTimer(); }));
}

TF_ConsoleIntegracao::~TF_ConsoleIntegracao() {
  // The combo box (a child, deleted last) must let go of DS_Filtro, a member that goes first;
  // the queries must not call back into a half-destroyed window.
  cxApi->setListSource(nullptr, {}, {});
  MainTable.beforeOpen = nullptr;
  MainTable.onNewRecord = nullptr;
  MainTable.beforePost = nullptr;
  MainTable.beforeDelete = nullptr;
  MainTable.afterScroll = nullptr;
  DS_MainTable.onStateChange = nullptr;
  // Another console may have taken the shared pointer since; only a pointer to this very window is
  // cleared.
  if (F_ConsoleIntegracao == this) F_ConsoleIntegracao = nullptr;
}

// --- Layout --------------------------------------------------------------------------------------

void TF_ConsoleIntegracao::buildFilterStrip() {
  pFiltro = new QFrame(this);
  pFiltro->setObjectName(QStringLiteral("pFiltro"));
  pFiltro->setFixedHeight(30);
  auto* row = new QHBoxLayout(pFiltro);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(6);
  lbApi = new QLabel(QStringLiteral("API"), pFiltro);
  lbApi->setObjectName(QStringLiteral("lbApi"));
  cxApi = new LookupComboBox(QStringLiteral("cxApi"), pFiltro);
  cxApi->setFixedWidth(235);
  // The key is the API's id and the text shown is its name. Binding comes before the query has a
  // statement or rows; the choices arrive when FormShow opens Q_Filtro.
  cxApi->setListSource(&DS_Filtro, QStringLiteral("ID_INTEGRACAO_API"), QStringLiteral("NOME"));
  connect(cxApi, &LookupComboBox::chosen, this, ui::guarded([this] { cxApiClick(); }));
  row->addWidget(lbApi);
  row->addWidget(cxApi);
  row->addStretch(1);
  clientLayout()->addWidget(pFiltro);
  Q_Filtro.setName("Q_Filtro");
  Q_Filtro.setSql(statements::apiFilterChoices());
}

void TF_ConsoleIntegracao::buildGrid() {
  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* column = new QVBoxLayout(Panel2);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  view_Recurso =
      new ui::DbGrid(QStringLiteral("view_Recurso"), Panel2, ui::DbGrid::Kind::TableView);
  view_Recurso->setDataSource(&DS_MainTable);
  view_Recurso->setReadOnly(true);
  view_Recurso->setRecordIndicator(true);
  view_Recurso->verticalHeader()->setFixedWidth(9 + 6);
  view_Recurso->setRowColors(ui::style::lightGrey, ui::style::white);
  // The widths are the host's, for its 8-point font with 6-pixel digits; a wider font widens
  // them alike, so dates and names still fit.
  const double scale =
      std::max(1.0, view_Recurso->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 6.0);
  std::vector<ui::GridColumn> gridColumns;
  for (const ResourceColumn* c : ResourceColumns::gridColumns()) {
    ui::GridColumn col;
    col.name = QStringLiteral("view_Recurso") + QString::fromUtf8(c->field);
    col.fieldName = QString::fromUtf8(c->field);
    if (c->grid == ResourceColumn::Grid::Hidden) {
      col.visible = false;
    } else {
      col.caption = QString::fromUtf8(c->caption);
      col.width = int(std::lround(c->width * scale));
      col.readOnly = true;
    }
    if (c->grid == ResourceColumn::Grid::Highlighted) {
      col.headerBackground = ui::style::steelBlue;
      col.headerForeground = ui::style::white;
    }
    gridColumns.push_back(std::move(col));
  }
  view_Recurso->addColumns(std::move(gridColumns));
  view_Recurso->setCellStyleHook(
      [this](int row, int column, ui::QueryTableModel::CellStyle& style) {
        view_RecursoCustomDrawCell(row, column, style);
      });
  // A paused resource says so in words where its next run would be: its job, stopped as one the
  // database broke, keeps that row colour.
  view_Recurso->setCellTextHook([this](int row, int column, QString& text) {
    if (column != view_Recurso->columnByField(QStringLiteral("NEXT_DATE"))) return;
    const db::Variant recurso =
        view_Recurso->queryModel()->value(row, QStringLiteral("ID_INTEGRACAO_RECURSO"));
    if (recurso.isNull()) return;
    if (const Pausa* pausa = pausaDe(recurso.toInt()))
      text = QString::fromStdString(PausaRecurso::resumo(*pausa));
  });
  connect(view_Recurso, &ui::DbGrid::dblClick, this,
          ui::guarded([this] { view_RecursoDblClick(); }));
  grd_Recurso = view_Recurso->container();
  grd_Recurso->setObjectName(QStringLiteral("grd_Recurso"));
  column->addWidget(grd_Recurso, 1);

  pnRodape = new QFrame(Panel2);
  pnRodape->setObjectName(QStringLiteral("pnRodape"));
  pnRodape->setFixedHeight(20);
  auto* legend = new QHBoxLayout(pnRodape);
  legend->setContentsMargins(6, 2, 6, 2);
  legend->setSpacing(5);
  pnJobParado = new QFrame(pnRodape);
  pnJobParado->setObjectName(QStringLiteral("pnJobParado"));
  pnJobParado->setFixedSize(12, 12);
  pnJobParado->setFrameShape(QFrame::Box);
  pnJobParado->setAutoFillBackground(true);
  QPalette swatch = pnJobParado->palette();
  swatch.setColor(QPalette::Window, jobParadoColor());
  pnJobParado->setPalette(swatch);
  lbJobParado = new QLabel(QStringLiteral("Job parado"), pnRodape);
  lbJobParado->setObjectName(QStringLiteral("lbJobParado"));
  legend->addWidget(pnJobParado);
  legend->addWidget(lbJobParado);
  legend->addStretch(1);
  column->addWidget(pnRodape);
  cxGridBandTV = view_Recurso;
}

void TF_ConsoleIntegracao::buildButtonStrip() {
  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setFixedWidth(76);
  auto* column = new QVBoxLayout(Panel3);
  column->setContentsMargins(1, 2, 2, 2);
  column->setSpacing(2);
  // Creates a button and appends it to the column at once, so the order of the calls below is the
  // order from top to bottom. The size set here is provisional and is replaced once all captions
  // have been measured.
  auto button = [&](const char* name, const char* caption) {
    auto* b = new ui::SpeedButton(QString::fromUtf8(name), QString::fromUtf8(caption),
                                  ui::Glyph::None, Panel3);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(73, 26);
    // Without a glyph to grey out, the caption shows that the button is disabled.
    QPalette pal = b->palette();
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    b->setPalette(pal);
    column->addWidget(b);
    return b;
  };
  B_IniciarJob = button("B_IniciarJob", "Iniciar Job");
  B_Executar = button("B_Executar", "Executar");
  B_Detalhe = button("B_Detalhe", "&Detalhes");
  B_Detalhe->setHint(
      QStringLiteral("Visualizar os detalhes de registros realizados pela operação selecionada"));
  B_CargaInicial = button("B_CargaInicial", "Carga Inicial");
  column->addStretch(1);
  // The strip is as wide as its longest caption needs in the button's bold font.
  int width = 73;
  // The ampersand marks the shortcut letter and takes no room, so it is left out of the
  // measurement; text() returns a copy, and the button keeps its shortcut. Twelve pixels are added
  // as margin. A longest caption of 80 pixels gives buttons of 92 and a strip of 95, while one of
  // 50 gives 62, which the minimum of 73 overrides, for a strip of 76.
  for (ui::SpeedButton* b : {B_IniciarJob, B_Executar, B_Detalhe, B_CargaInicial})
    width = std::max(width,
                     b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 12);
  // Needs a second pass, because the common width is known only after the last caption has been
  // measured.
  for (ui::SpeedButton* b : {B_IniciarJob, B_Executar, B_Detalhe, B_CargaInicial})
    b->setFixedSize(width, 26);
  Panel3->setFixedWidth(width + 3);
  // Both start disabled because no row has been read yet; HabilitaBotoes decides once there is
  // one.
  B_IniciarJob->setEnabled(false);
  B_Executar->setEnabled(false);
  connect(B_IniciarJob, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_IniciarJobClick(); }));
  connect(B_Executar, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExecutarClick(); }));
  connect(B_Detalhe, &QAbstractButton::clicked, this, ui::guarded([this] { B_DetalheClick(); }));
  connect(B_CargaInicial, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_CargaInicialClick(); }));
}

// The list statement contains a section for the API filter that MainTableBeforeOpen switches on or
// off. The three other statements write the changes of a row back.
void TF_ConsoleIntegracao::bindMainTable() {
  MainTable.setSql(statements::resourceList());
  UPD_MainTable.setModifySql(statements::modifyResource());
  UPD_MainTable.setInsertSql(statements::insertResource());
  UPD_MainTable.setDeleteSql(statements::deleteResource());
  // Each hook captures this window, so one added here also has to be cleared in the destructor.
  // The handlers for after open, post and delete are overrides of the base form and are not
  // assigned here.
  MainTable.beforeOpen = [this](db::Query&) { MainTableBeforeOpen(); };
  MainTable.onNewRecord = [this](db::Query&) { MainTableNewRecord(); };
  MainTable.beforePost = [this](db::Query&) { MainTableBeforePost(); };
  MainTable.beforeDelete = [this](db::Query&) { MainTableBeforeDelete(); };
  MainTable.afterScroll = [this](db::Query&) { MainTableAfterScroll(); };
  DS_MainTable.onStateChange = [this](db::DataSource&) { DS_MainTableStateChange(); };
}

// --- Opening, filter and refresh -----------------------------------------------------------------

void TF_ConsoleIntegracao::FormShow() {
  // The base reads the permissions and opens MainTable with no API chosen.
  forms::TF_EntryGrid5::FormShow();
  setWindowState(windowState() | Qt::WindowMaximized);
  // The list the base has just read is the one a reopen would read again (no API is chosen yet),
  // so it is read once only; a list that is not open is opened here.
  if (!MainTable.active()) MainTable.open();
  view_Recurso->setFocus(Qt::OtherFocusReason);
  HabilitaBotoes();
  cxApi->setKeyValue(db::Variant(0));
  Q_Filtro.close();
  Q_Filtro.open();
  const int segundos = session::DataModule_Library
                           ? session::DataModule_Library->settings().consoleRefreshSeconds
                           : 0;
  if (segundos > 0) tmAtualizar->start(segundos * 1000);
}

bool TF_ConsoleIntegracao::tmAtualizarTimer() {
  QWidget* modal = QApplication::activeModalWidget();
  const bool ocupado = editor_ || (modal && modal != this) || QApplication::overrideCursor() ||
                       !MainTable.active() || MainTable.state() != db::DatasetState::Browse;
  if (ocupado || !isVisible()) return false;
  const db::Variant atual =
      MainTable.isEmpty() ? db::Variant() : MainTable.fieldByName("ID_INTEGRACAO_RECURSO").value();
  const int rolagem = view_Recurso->verticalScrollBar()->value();
  reopenMainTable();
  if (!atual.isNull()) MainTable.locate("ID_INTEGRACAO_RECURSO", atual);
  view_Recurso->verticalScrollBar()->setValue(rolagem);
  return true;
}

void TF_ConsoleIntegracao::MainTableBeforeOpen() {
  // The statement keeps its sections from one opening to the next, so the filter is switched off
  // first and put back only when an API is chosen. With key 7 the section is on and the parameter
  // is 7; with null or 0 the section stays off and the list is not narrowed to one API.
  session::AtivaTrechoSQL(MainTable, {statements::kApiSection}, false);
  const db::Variant api = cxApi->keyValue();
  if (!api.isNull() && api.toDouble() > 0) {
    session::AtivaTrechoSQL(MainTable, {statements::kApiSection}, true);
    MainTable.paramByName("ID_INTEGRACAO_API").setAsFloat(api.toDouble());
  }
}

void TF_ConsoleIntegracao::cxApiClick() { reopenMainTable(); }

// The query has to be closed first so that opening runs the statement again and passes through
// MainTableBeforeOpen, which picks up the API chosen at that moment.
void TF_ConsoleIntegracao::reopenMainTable() {
  MainTable.close();
  MainTable.open();
}

// Refreshes the list and returns to the same resource. Other handlers reach it by clicking
// B_Localiza after they have changed or run something.
void TF_ConsoleIntegracao::B_LocalizaClick() {
  forms::TF_EntryGrid5::B_LocalizaClick();
  // The key is taken before the reopening, which discards the current row. It stays null when the
  // list is closed or empty, and then nothing is searched for afterwards.
  db::Variant current;
  if (MainTable.active() && !MainTable.isEmpty())
    current = MainTable.fieldByName("ID_INTEGRACAO_RECURSO").value();
  reopenMainTable();
  // A resource that is gone leaves the first row current.
  if (!current.isNull()) MainTable.locate("ID_INTEGRACAO_RECURSO", current);
}

// Asks the database on each call instead of keeping the answer, so a change in the user's rights
// counts at the next click. Creating and deleting resources both start with this check.
bool TF_ConsoleIntegracao::VerificaUsuarioAdmin() {
  db::Query q(kSessionDatabase);
  q.setSql(statements::adminApiCount());
  q.open();
  return q.fieldByName("API").asInteger() > 0;
}

// --- Buttons -------------------------------------------------------------------------------------

void TF_ConsoleIntegracao::HabilitaBotoes() {
  const bool hasRow = MainTable.active() && MainTable.rowCount() > 0;
  auto text = [&](const char* field) {
    return hasRow ? MainTable.fieldByName(field).asString() : std::string();
  };
  auto number = [&](const char* field) {
    return hasRow ? MainTable.fieldByName(field).asInteger() : int64_t(0);
  };
  B_Executar->setEnabled(text("METODO") == "D" && text("FORMA_CONSUMO") == "P");
  B_IniciarJob->setEnabled(number("ID_JOB") > 0);
  B_CargaInicial->setVisible(number("CARGA_INICIAL") == 1);
  habilitarFerramentas();
}

void TF_ConsoleIntegracao::DS_MainTableStateChange() {
  B_Detalhe->setEnabled(MainTable.state() == db::DatasetState::Browse && MainTable.rowCount() > 0);
  habilitarFerramentas();
}

void TF_ConsoleIntegracao::MainTableAfterScroll() { HabilitaBotoes(); }

void TF_ConsoleIntegracao::MainTableAfterOpen() {
  // The pauses are read once for the list just read, not at every row it moves to.
  pausas_ = PausaRecurso::todas(db::Database::byName(kSessionDatabase).connection());
  forms::TF_EntryGrid5::MainTableAfterOpen();
  // An opening without rows scrolls nowhere; the buttons must not keep the last row's state.
  if (MainTable.isEmpty()) HabilitaBotoes();
}

void TF_ConsoleIntegracao::MainTableAfterPost() {
  forms::TF_EntryGrid5::MainTableAfterPost();
  // A save can change the method, the form of consumption or the job number without moving to
  // another row, so no scroll would update the buttons.
  HabilitaBotoes();
}

void TF_ConsoleIntegracao::MainTableAfterDelete() {
  forms::TF_EntryGrid5::MainTableAfterDelete();
  // Called directly because the row count matters as well as the state: once the last row is
  // deleted, B_Detalhe has to go off.
  DS_MainTableStateChange();
}

// --- Row colour and double click -----------------------------------------------------------------

void TF_ConsoleIntegracao::view_RecursoCustomDrawCell(int row, int /*column*/,
                                                      ui::QueryTableModel::CellStyle& style) {
  const ui::QueryTableModel& modelo = *view_Recurso->queryModel();
  // A paused resource looks like a job the database stopped, also once its job was dropped.
  const db::Variant recurso = modelo.value(row, QStringLiteral("ID_INTEGRACAO_RECURSO"));
  if (modelo.value(row, QStringLiteral("BROKEN")).toString() != "Y" &&
      (recurso.isNull() || !pausado(recurso.toInt())))
    return;
  style.background = pnJobParado->palette().color(QPalette::Window);
  style.foreground = Qt::black;
}

// Going through the button means a double click does nothing while B_Altera is disabled.
void TF_ConsoleIntegracao::view_RecursoDblClick() { B_Altera->click(); }

// --- Log viewer ----------------------------------------------------------------------------------

void TF_ConsoleIntegracao::setLogViewerFactory(LogViewerFactory factory) {
  // Applies to all consoles, also those already open, from their next use of B_Detalhe. An empty
  // function brings the built-in viewer back.
  viewerFactory() = std::move(factory);
}

const TF_ConsoleIntegracao::LogViewerFactory& TF_ConsoleIntegracao::logViewerFactory() {
  return viewerFactory();
}

ui::Form* TF_ConsoleIntegracao::criarDetalheLog(TF_ConsoleIntegracao& console) {
  return ui::createForm<TF_ConsoleIntegracaoDetalheLog>(console.MainTable);
}

void TF_ConsoleIntegracao::B_DetalheClick() {
  const LogViewerFactory& factory = viewerFactory();
  view_Recurso->beginUpdate();
  ui::Form* viewer = nullptr;
  db::ScopeExit release([this, &viewer] {
    ui::LibraryApplication::freeForm(viewer);
    view_Recurso->endUpdate();
  });
  viewer = factory ? factory(*this) : criarDetalheLog(*this);
  if (!viewer) return;
  // Owned by the application object like every window of the library; the viewer's constructor
  // sets its shared reference F_ConsoleIntegracaoDetalheLog.
  ui::LibraryApplication::instance().own(viewer);
  viewer->showModal();
  B_Localiza->click();
}

}  // namespace console

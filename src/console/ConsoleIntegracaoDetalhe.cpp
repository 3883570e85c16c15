/*
 * Builds the form that edits the console's current resource row and reacts to its API field. The
 * controls write through the console's data source straight into MainTable, so the form keeps no
 * copy of the row. FormShow first decides which fields the user may change. An API code then
 * arrives either by typing or from the search dialog, and both paths end in DBE_APIExit, which
 * fetches the API's name or clears an unknown code.
 */
#include "console/ConsoleIntegracaoDetalhe.h"

#include "console/ConsoleIntegracao.h"
#include "console/ConsoleStatements.h"

#include "forms/PesquisaGlobal2.h"

#include "db/Query.h"
#include "session/DatabaseHelpers.h"
#include "ui/DBControls.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace console {

TF_ConsoleIntegracaoDetalhe* F_ConsoleIntegracaoDetalhe = nullptr;

namespace {

// Works on copies of the widget's font and palette and sets them back, so its other font and
// colour settings are kept.
void navyBold(QWidget* w) {
  QFont f = w->font();
  f.setBold(true);
  w->setFont(f);
  QPalette pal = w->palette();
  pal.setColor(QPalette::WindowText, ui::style::navy);
  w->setPalette(pal);
}

// Fields may be written only in these two states; the handlers below test this before they touch
// the row.
bool editing(const db::Query& q) {
  return q.state() == db::DatasetState::Edit || q.state() == db::DatasetState::Insert;
}

}  // namespace

// The console reference must be set before buildLayout, which takes the address of its
// DS_MainTable. The focus comes last because DBE_API does not exist until the layout is built.
TF_ConsoleIntegracaoDetalhe::TF_ConsoleIntegracaoDetalhe(TF_ConsoleIntegracao& console,
                                                         QWidget* parent)
    : forms::TF_DetailGrid5(parent), console_(console) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoDetalhe"));
  setWindowTitle(QStringLiteral("Console de Integração"));
  buildLayout();
  // The host's layout is 680 x 326 with a 37-pixel toolbar; ours is taller.
  setClientSize(680, 326 + ui::style::panelToolBarHeight - 37);
  // The layout's active control: the first field the user fills in.
  DBE_API->setFocus();
}

TF_ConsoleIntegracaoDetalhe::~TF_ConsoleIntegracaoDetalhe() {
  // Freed without free() (with the application object): the console's data source outlives us
  // only as long as the console does.
  ui::unbindDataControls(this);
}

// The lambdas share `row` by reference: label() places its text in the current row without
// advancing, and inRow() fills column 1 and then moves on. A label must therefore come just before
// the inRow() of its fields. Rows without a label, such as the check boxes, leave column 0 empty.
void TF_ConsoleIntegracaoDetalhe::buildLayout() {
  db::DataSource* source = &console_.DS_MainTable;
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  grid->setColumnStretch(1, 1);
  int row = 0;
  auto label = [&](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    grid->addWidget(l, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  auto edit = [&](const char* name, const char* field, int width) {
    auto* e = new ui::DBEdit(QString::fromUtf8(name), this);
    e->setDataSource(source);
    e->setDataField(QString::fromUtf8(field));
    e->setFixedWidth(width);
    return e;
  };
  // Items and values pair up by position: "REST" is second and so is "R". The codes must match
  // those that resourceList translates with CASE, where an unknown code shows as "-".
  auto combo = [&](const char* name, const char* field, const QStringList& items,
                   const QStringList& values) {
    auto* c = new ui::DBComboBox(QString::fromUtf8(name), this);
    c->setDataSource(source);
    c->setDataField(QString::fromUtf8(field));
    c->setItems(items, values);
    c->setFixedWidth(145);
    return c;
  };
  auto check = [&](const char* name, const char* caption, const char* field) {
    auto* c = new ui::DBCheckBox(QString::fromUtf8(name), QString::fromUtf8(caption), this);
    c->setDataSource(source);
    c->setDataField(QString::fromUtf8(field));
    c->setValues(QStringLiteral("1"), QStringLiteral("0"));
    return c;
  };
  auto inRow = [&](std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    for (QWidget* w : widgets) line->addWidget(w);
    // The stretch takes up the spare width, so the fixed-width controls stay together at the left.
    line->addStretch(1);
    grid->addLayout(line, row, 1);
    ++row;
  };

  label("ID");
  DBText1 = new ui::DBText(QStringLiteral("DBText1"), this);
  DBText1->setDataSource(source);
  DBText1->setDataField(QStringLiteral("ID_INTEGRACAO_RECURSO"));
  navyBold(DBText1);
  inRow({DBText1});

  label("API");
  DBE_API = edit("DBE_API", "ID_INTEGRACAO_API", 72);
  b_api = new ui::SpeedButton(QStringLiteral("b_api"), QString(), ui::Glyph::Search, this);
  b_api->setToolButtonStyle(Qt::ToolButtonIconOnly);
  b_api->setIconSize(QSize(15, 15));
  b_api->setFixedSize(21, 21);
  b_api->setHint(QStringLiteral("Pesquisa as APIs (F3)"));
  DBT_API = new ui::DBText(QStringLiteral("DBT_API"), this);
  DBT_API->setDataSource(source);
  // NOME_API comes from the joined API table and is not among the columns the console saves.
  // DBE_APIExit sets it so that the name shown follows the code.
  DBT_API->setDataField(QStringLiteral("NOME_API"));
  navyBold(DBT_API);
  inRow({DBE_API, b_api, DBT_API});

  label("Recurso");
  DBE_Recurso = edit("DBE_Recurso", "NOME_RECURSO", 145);
  inRow({DBE_Recurso});
  label("Forma de Consumo");
  DBC_Consumo =
      combo("DBC_Consumo", "FORMA_CONSUMO", {"Stored Procedure", "REST", "SOAP"}, {"P", "R", "S"});
  inRow({DBC_Consumo});
  label("Metodo");
  DBC_Metodo = combo("DBC_Metodo", "METODO", {"Intervalo de Tempo", "Sob Demanda"}, {"T", "D"});
  inRow({DBC_Metodo});
  label("Alvo");
  // What this field holds depends on FORMA_CONSUMO: for "R" resourceList appends it to the API's
  // URL, so there it is the tail of an address.
  DBE_StoredProcedure = edit("DBE_StoredProcedure", "STORED_PROCEDURE", 469);
  inRow({DBE_StoredProcedure});
  label("Frequência");
  // Entered in minutes; jobInterval multiplies the number by 1/24/60 of a day, so 30 means half an
  // hour.
  DBE_Frequencia = edit("DBE_Frequencia", "FREQUENCIA", 72);
  inRow({DBE_Frequencia, new QLabel(QStringLiteral("Minutos"), this)});
  label("Ponteiro de Integração");
  DBE_Ponteiro = edit("DBE_Ponteiro", "PONTEIRO_INTEGRACAO", 182);
  inRow({DBE_Ponteiro});

  cb_resolve = check("cb_resolve", "Resolver pendências de integração automáticamente",
                     "RESOLVE_AUTOMATICO");
  inRow({cb_resolve});
  cbCargaInicial = check("cbCargaInicial", "Executa Carga Inicial", "CARGA_INICIAL");
  inRow({cbCargaInicial});
  cxGravarLogSubItem = check("cxGravarLogSubItem", "Gravar log em sub-itens", "GRAVAR_LOG_SUBITEM");
  inRow({cxGravarLogSubItem});

  clientLayout()->addLayout(grid);
  clientLayout()->addStretch(1);

  QWidget* order[] = {
      DBE_API,        DBE_Recurso,  DBC_Consumo, DBC_Metodo,     DBE_StoredProcedure,
      DBE_Frequencia, DBE_Ponteiro, cb_resolve,  cbCargaInicial, cxGravarLogSubItem};
  // Each call puts the second widget right after the first, so the pairs must run from the start
  // of the array to its end. b_api is not in the chain; F3 in DBE_API does the same as the button.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Lets eventFilter see the key presses of DBE_API before the edit handles them.
  DBE_API->installEventFilter(this);
  DBE_API->setOnExit([this](QWidget* sender) { DBE_APIExit(sender); });
  connect(b_api, &QAbstractButton::clicked, this, ui::guarded([this] { b_apiClick(); }));
}

// --- Handlers ------------------------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalhe::FormShow() {
  forms::TF_DetailGrid5::FormShow();
  // Read before the early return because b_apiClick needs it for a new resource too.
  UsuarioAdm = console_.VerificaUsuarioAdmin();
  if (console_.acao != "alterar") return;
  // Changing an existing resource: only an administrator of its API changes what the resource
  // is; anyone may change how often it runs and its two options.
  db::Query& row = console_.MainTable;
  // UsuarioAdm says only that the user administers some API, while ADMIN belongs to this row's
  // API. Someone who administers API 3 but is a plain user of API 5 gets false for a resource of
  // API 5. The active() test comes first so that no field is read from a closed query.
  const bool administraApi =
      UsuarioAdm && row.active() && row.fieldByName("ADMIN").asInteger() == 1;
  for (QWidget* w :
       std::initializer_list<QWidget*>{DBE_API, DBE_Recurso, DBC_Consumo, DBC_Metodo,
                                       DBE_StoredProcedure, DBE_Ponteiro, cb_resolve, b_api})
    w->setEnabled(administraApi);
  B_Novo->setEnabled(false);
}

bool TF_ConsoleIntegracaoDetalhe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBE_API && event->type() == QEvent::KeyPress) {
    bool handled = false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    ui::guard([&] { DBE_APIKeyDown(key, handled); });
    // Returning true stops the key here. Any other key leaves `handled` false and goes on to the
    // base class.
    if (handled) return true;
  }
  return forms::TF_DetailGrid5::eventFilter(watched, event);
}

void TF_ConsoleIntegracaoDetalhe::DBE_APIKeyDown(int key, bool& handled) {
  if (key != Qt::Key_F3) return;
  // Going through click() rather than b_apiClick keeps F3 under the button's rules: a disabled
  // button ignores it, and the guarded connection is used.
  b_api->click();
  handled = true;
}

void TF_ConsoleIntegracaoDetalhe::b_apiClick() {
  if (!UsuarioAdm) return;
  DBE_API->setFocus(Qt::OtherFocusReason);
  // The dialog is created on first use and reached through its global pointer on later searches.
  if (!forms::F_PesquisaGlobal2)
    ui::LibraryApplication::instance().createForm(forms::F_PesquisaGlobal2);
  const db::Variant chosen =
      forms::F_PesquisaGlobal2->Open(statements::administeredApis(), 1, 2, 2, forms::pgWordSearch);
  // Null means that no API was chosen, and the row keeps the code it had.
  if (chosen.isNull()) return;
  db::Query& row = console_.MainTable;
  if (!editing(row)) return;
  row.fieldByName("ID_INTEGRACAO_API").setValue(chosen);
  // Called directly so that the name is looked up at once, without waiting for the user to leave
  // the field. The argument is not used by the handler.
  DBE_APIExit(b_api);
}

// Runs when the user leaves the code field and after a search. In a row that is only being browsed
// it does nothing, so passing through the field changes no data.
void TF_ConsoleIntegracaoDetalhe::DBE_APIExit(QWidget* /*sender*/) {
  db::Query& row = console_.MainTable;
  if (!row.active() || !editing(row)) return;
  db::Field& api = row.fieldByName("ID_INTEGRACAO_API");
  const db::Variant nome = session::BuscaValor("KOVRA_MAT.INTEGRACAO_API", "NOME",
                                               "ID_INTEGRACAO_API", "", db::Variant(api.asFloat()));
  // The name is written even when it is Null; otherwise the previous API's name would stay beside
  // a code that was just cleared.
  row.fieldByName("NOME_API").setValue(nome);
  // A code that no API has leaves the row without an API, which the save refuses.
  if (nome.isNull()) api.clear();
}

}  // namespace console

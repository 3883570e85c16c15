// The layout of the log viewer: toolbar, period panel, grid with its two levels, bottom panel
// with the select buttons and the colour legend.

#include "console/logviewer/DetalheLog.h"

#include "console/common/DateEdit.h"
#include "console/logviewer/Grid.h"

#include "ui/Glyphs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/Style.h"
#include "ui/ToolBarStrip.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QToolButton>

namespace console {
namespace {

// The frame belongs to its Qt parent, which deletes it, so callers may keep the bare pointer but
// must not delete it themselves. It is not in any layout yet; each caller places it.
QFrame* panel(const char* name, QWidget* parent) {
  auto* p = new QFrame(parent);
  p->setObjectName(QString::fromUtf8(name));
  p->setFrameShape(QFrame::NoFrame);
  return p;
}

// Appends the label to the row at once, so the order of the calls is the order from left to right.
// A field that belongs after its caption has to be added after this call.
QLabel* label(const QString& text, QWidget* parent, QHBoxLayout* row) {
  auto* l = new QLabel(text, parent);
  row->addWidget(l);
  return l;
}

// Builds on panel() and then replaces its missing frame with a box. As with panel(), the caller
// adds the result to a layout.
QFrame* legendSquare(const char* name, QColor colour, QWidget* parent) {
  QFrame* square = panel(name, parent);
  square->setFixedSize(16, 16);
  square->setFrameShape(QFrame::Box);
  // A plain child widget lets its parent show through; without this flag the palette colour set
  // below would not be painted.
  square->setAutoFillBackground(true);
  // palette() hands out a constant reference, so the colour is changed in a copy that takes effect
  // only once it is set back.
  QPalette pal = square->palette();
  pal.setColor(QPalette::Window, colour);
  square->setPalette(pal);
  return square;
}

// The tables in buildGrid fill this struct by position, so a member that is moved or inserted
// shifts the meaning of every row there.
struct ColumnLayout {
  const char* name;
  const char* field;
  const char* caption;
  int width;
  bool visible;
  bool checkBox;
};

// Turns the literal tables into grid columns, keeping their order. That order fixes the column
// numbers which filters, style hooks and visibility calls use later.
std::vector<ui::GridColumn> columns(std::initializer_list<ColumnLayout> layouts) {
  std::vector<ui::GridColumn> list;
  for (const ColumnLayout& s : layouts) {
    ui::GridColumn c;
    c.name = QString::fromUtf8(s.name);
    c.fieldName = QString::fromUtf8(s.field);
    c.caption = QString::fromUtf8(s.caption);
    c.width = s.width;
    c.visible = s.visible;
    c.checkBox = s.checkBox;
    // Only check box columns can be written to. The model's flags() tests both members before it
    // lets the user tick a cell.
    c.readOnly = !s.checkBox;
    if (s.checkBox) c.alignment = Qt::AlignCenter;
    list.push_back(c);
  }
  return list;
}

}  // namespace

// Buttons and dividers appear in the order they are added. Panel_ToolBar, ToolBar1 and B_Sair must
// exist before this runs.
void TF_ConsoleIntegracaoDetalheLog::buildToolBar() {
  ToolButton2 = Panel_ToolBar->addSeparator(QStringLiteral("ToolButton2"), 4);
  b_Executar = Panel_ToolBar->addButton(
      QStringLiteral("b_Executar"), QStringLiteral("E&xecutar"), ui::Glyph::Execute,
      QStringLiteral("Executa a rotina de integração dos registros selecionados"));
  b_Executar->setFixedWidth(69);
  ToolButton3 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton3"), 8);
  B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                                        ui::Glyph::Find, QStringLiteral("Localiza um registro"));
  B_Localiza->setFixedWidth(65);
  ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"), 8);
  // The base window put B_Sair first; it closes the row.
  if (auto* row = qobject_cast<QHBoxLayout*>(ToolBar1->layout())) {
    row->removeWidget(B_Sair);
    // The count is read after the removal: with six items left in the row, the button goes in at
    // index 5, just before the last one.
    row->insertWidget(row->count() - 1, B_Sair);
  }
  // Passing this as the context object ends the connection when the window is destroyed, so the
  // lambda cannot run on a dead window.
  connect(b_Executar, &QAbstractButton::clicked, this, ui::guarded([this] { b_ExecutarClick(); }));
  connect(B_Localiza, &QAbstractButton::clicked, this, ui::guarded([this] { B_LocalizaClick(); }));
}

// Appends its panel to the client layout, as buildGrid and buildBottomPanel do; the order in which
// the three are called is the order from top to bottom.
void TF_ConsoleIntegracaoDetalheLog::buildPeriodPanel() {
  Panel1 = panel("Panel1", this);
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(6);

  lblPeriodo = label(QStringLiteral("&Período"), Panel1, row);
  lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
  combo_periodos = new QComboBox(Panel1);
  combo_periodos->setObjectName(QStringLiteral("combo_periodos"));
  for (const std::string& item : ConsoleIntegracaoDetalheLogPeriodos::itens())
    combo_periodos->addItem(QString::fromStdString(item));
  // The constant is used as a list index, so the order of itens() and the values of the constants
  // have to stay in step.
  combo_periodos->setCurrentIndex(ConsoleIntegracaoDetalheLogPeriodos::Hoje);
  combo_periodos->setMinimumWidth(130);
  // The buddy makes the label's mnemonic work: Alt+P moves the focus to the list, which a label
  // alone could not take.
  lblPeriodo->setBuddy(combo_periodos);
  row->addWidget(combo_periodos);
  // The list's close-up: the user picked an entry (also the one already selected).
  connect(combo_periodos, &QComboBox::activated, this,
          ui::guarded([this] { combo_periodosCloseUp(); }));

  // The two dates, with their captions, sit in a panel of their own so that a single call shows or
  // hides them together.
  PNLData = panel("PNLData", Panel1);
  auto* data = new QHBoxLayout(PNLData);
  data->setContentsMargins(0, 0, 0, 0);
  label(QStringLiteral("Data"), PNLData, data);
  edtDataInicial =
      new ConsoleIntegracaoDetalheLogDateEdit(QStringLiteral("edtDataInicial"), PNLData);
  data->addWidget(edtDataInicial);
  label(QStringLiteral("a"), PNLData, data);
  edtDataFinal = new ConsoleIntegracaoDetalheLogDateEdit(QStringLiteral("edtDataFinal"), PNLData);
  data->addWidget(edtDataFinal);
  row->addWidget(PNLData);
  // The dates show only for a chosen period; the list opens on today's hours. Hidden before the
  // first show, the dates neither widen the window nor are shown and hidden again.
  PNLData->setVisible(false);

  PNLHorario = panel("PNLHorario", Panel1);
  auto* horario = new QHBoxLayout(PNLHorario);
  horario->setContentsMargins(0, 0, 0, 0);
  label(QStringLiteral("Horario"), PNLHorario, horario);
  // Each call creates a field and appends it to the row, so the caption between the two fields has
  // to be added between the two calls.
  auto timeEdit = [this, horario](const char* name) {
    auto* e = new QTimeEdit(PNLHorario);
    e->setObjectName(QString::fromUtf8(name));
    // Seconds are left out of the format, so the user can neither see nor change them here.
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    e->setFixedWidth(70);
    horario->addWidget(e);
    return e;
  };
  edtHorarioInicial = timeEdit("edtHorarioInicial");
  label(QStringLiteral("a"), PNLHorario, horario);
  edtHorarioFinal = timeEdit("edtHorarioFinal");
  row->addWidget(PNLHorario);
  // The stretch takes up the spare width and keeps the fields together on the left, also while one
  // of the panels is hidden.
  row->addStretch(1);
  clientLayout()->addWidget(Panel1);
}

// Sets up both levels first and then the hooks that colour their cells. Hidden columns are still
// listed, so their fields stay mapped and they can be shown later without rebuilding the level.
void TF_ConsoleIntegracaoDetalheLog::buildGrid() {
  grid_log = new ConsoleIntegracaoDetalheLogGrid(QStringLiteral("grid_log"), this);
  grid_log->setEntryLevel(
      &DS_Log,
      columns({
          {"view_logSELECIONADO", "SELECIONADO", "", 28, true, true},
          {"view_logID_INTEGRACAO_LOG", "ID_INTEGRACAO_LOG", "Id", 70, true, false},
          {"view_logID_INTEGRACAO_RECURSO", "ID_INTEGRACAO_RECURSO", "", 60, false, false},
          {"view_logSITUACAO", "SITUACAO", "Situação", 120, true, false},
          {"view_logTIMESTAMP_LOG", "DATA_CRIACAO_LOG", "Data/Hora do envio", 130, true, false},
          {"view_logCodigoEmpresa", "CODIGO_EMPRESA", "Empresa", 60, false, false},
          {"view_logIDENTIFICADOR", "IDENTIFICADOR", "Identificador", 230, true, false},
          {"view_logCHAVE", "CHAVE", "Chave", 90, true, false},
          {"view_logJSON_ENVIO", "JSON_ENVIO", "Arquivo (Enviado)", 200, true, false},
          {"view_logJSON_RETORNO", "JSON_RETORNO", "Arquivo (Retorno)", 200, true, false},
          {"view_logID_RESOLVE_INTEGRACAO", "ID_RESOLVE_INTEGRACAO", "Id Resolve", 70, true, false},
          {"view_logMENSAGEM_RETORNO", "MENSAGEM_RETORNO", "Mensagem Retorno", 250, true, false},
          {"view_logINFORMACOES", "INFORMACOES", "Informações Adicionais", 200, true, false},
          {"view_logRESOLVE_INTEGRACAO", "RESOLVE_INTEGRACAO", "", 40, false, false},
      }),
      QStringLiteral("ID_INTEGRACAO_LOG"));
  // Both levels name the same field last, but in different roles: for the entries it is their own
  // key, here it is the link to the entry. The item's own id is a separate column.
  grid_log->setItemLevel(
      &DS_Log_Item,
      columns({
          {"view_log_itemSELECIONADO", "SELECIONADO", "", 28, true, true},
          {"view_log_itemID_INTEGRACAO_LOG_ITEM", "ID_INTEGRACAO_LOG_ITEM", "Id", 70, true, false},
          {"view_log_itemID_INTEGRACAO_LOG", "ID_INTEGRACAO_LOG", "", 60, false, false},
          {"view_log_itemCHAVE", "CHAVE", "Chave", 90, true, false},
          {"view_log_itemSITUACAO", "SITUACAO", "Situação", 120, true, false},
          {"view_log_itemARQUIVO_ENVIO", "ARQUIVO_ENVIO", "Arquivo Enviado", 200, true, false},
          {"view_log_itemARQUIVO_RETORNO", "ARQUIVO_RETORNO", "Arquivo Retorno", 200, true, false},
          {"view_log_itemMENSAGEM_RETORNO", "MENSAGEM_RETORNO", "Mensagem Retorno", 250, true,
           false},
          {"view_log_itemRESOLVE_INTEGRACAO", "RESOLVE_INTEGRACAO", "Resolve", 40, false, false},
      }),
      QStringLiteral("ID_INTEGRACAO_LOG"));
  // The hook gets the row of the dataset and the column's place in the table above, not the
  // position on screen. It is called separately for background and foreground, so it runs often
  // while painting and should stay cheap.
  grid_log->logModel()->setEntryStyleHook(
      [this](int row, int column, ui::QueryTableModel::CellStyle& style) {
        view_logCustomDrawCell(row, column, style);
      });
  grid_log->logModel()->setItemStyleHook(
      [this](int row, int column, ui::QueryTableModel::CellStyle& style) {
        view_log_itemCustomDrawCell(row, column, style);
      });
  // Of the three parts added to the client layout here, only the grid has a stretch factor, so it
  // takes the extra height when the window grows.
  clientLayout()->addWidget(grid_log, 1);
}

void TF_ConsoleIntegracaoDetalheLog::buildBottomPanel() {
  Panel4 = panel("Panel4", this);
  auto* row = new QHBoxLayout(Panel4);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(6);
  auto selectButton = [this, row](const char* name, ui::Glyph glyph, const char* hint) {
    auto* b = new QToolButton(Panel4);
    b->setObjectName(QString::fromUtf8(name));
    b->setIcon(ui::glyphIcon(glyph));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    row->addWidget(b);
    return b;
  };
  b_SelecionarTodos = selectButton("b_SelecionarTodos", ui::Glyph::Ok, "Selecionar Todos");
  b_DesmarcarTodos = selectButton("b_DesmarcarTodos", ui::Glyph::Cancel, "Desmarcar Todos");
  connect(b_SelecionarTodos, &QAbstractButton::clicked, this,
          ui::guarded([this] { b_SelecionarTodosClick(); }));
  connect(b_DesmarcarTodos, &QAbstractButton::clicked, this,
          ui::guarded([this] { b_DesmarcarTodosClick(); }));
  row->addSpacing(16);

  pnIntegracaoErro = legendSquare("pnIntegracaoErro", ui::style::errorRow, Panel4);
  row->addWidget(pnIntegracaoErro);
  lblIntegracaoErro = label(QStringLiteral("Integração com erro"), Panel4, row);
  lblIntegracaoErro->setObjectName(QStringLiteral("lblIntegracaoErro"));
  row->addSpacing(12);
  pnIntegracaoAjustada = legendSquare("pnIntegracaoAjustada", ui::style::adjustedRow, Panel4);
  row->addWidget(pnIntegracaoAjustada);
  lblIntegracaoAjustada = label(QStringLiteral("Integração ajustada pelo Resolve"), Panel4, row);
  lblIntegracaoAjustada->setObjectName(QStringLiteral("lblIntegracaoAjustada"));
  row->addStretch(1);
  clientLayout()->addWidget(Panel4);
}

}  // namespace console

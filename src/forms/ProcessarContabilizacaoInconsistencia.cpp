/*
 * Shows the recorded accounting inconsistencies in a read-only grid and offers to print them
 * through a callback installed from outside. The constructor prepares the statement, the columns
 * and the print button; FormCreate then opens the query and fixes the report's header texts. The
 * callback receives the window itself, so the report can take its rows and header texts from
 * there.
 */
#include "forms/ProcessarContabilizacaoInconsistencia.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include "session/DatabaseHelpers.h"

#include "db/FormatSettings.h"

#include <QVBoxLayout>

namespace forms {

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;
// Static, so one installed function serves all windows of this class.
std::function<void(TF_ProcessarContabilizacaoInconsistencia&)>
    TF_ProcessarContabilizacaoInconsistencia::printReport;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(885, 560);

  ToolButton1 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
  B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                       ui::Glyph::Print, QStringLiteral("Imprimir o relatório"));
  connect(B_Imprime, &QAbstractButton::clicked, this, ui::guarded([this] { B_ImprimeClick(); }));

  Q_Inconsistencia.setName("Q_Inconsistencia");
  // The first 250 characters of the error text get the alias DESCRICAO, which the grid shows,
  // while i.* still carries the full DESCRICAO_ERRO.
  Q_Inconsistencia.setSql({"SELECT i.*, SUBSTR(i.DESCRICAO_ERRO, 1, 250) DESCRICAO",
                           "  FROM KOVRA_FIS.INCONSISTENCIA_CONTABILIZACAO i",
                           " ORDER BY i.DATA, i.ESPECIE"});

  cxGrid1DBTableView1 =
      new ui::DbGrid(QStringLiteral("cxGrid1DBTableView1"), this, ui::DbGrid::Kind::TableView);
  cxGrid1DBTableView1->setReadOnly(true);
  struct Col {
    const char* caption;
    const char* field;
    int width;
    Qt::Alignment align;
  };
  const Col cols[] = {
      {"Empresa", "CODIGO_EMPRESA", 76, Qt::AlignRight | Qt::AlignVCenter},
      {"Data", "DATA", 74, Qt::AlignLeft | Qt::AlignVCenter},
      {"Chave", "CHAVE", 69, Qt::AlignRight | Qt::AlignVCenter},
      {"Espécie", "ESPECIE", 126, Qt::AlignLeft | Qt::AlignVCenter},
      {"Documento", "DOCUMENTO", 146, Qt::AlignLeft | Qt::AlignVCenter},
      {"Descrição", "DESCRICAO", 380, Qt::AlignLeft | Qt::AlignVCenter},
  };
  for (const Col& c : cols) {
    ui::GridColumn column;
    column.name = QStringLiteral("cxGrid1DBTableView1") + QString::fromUtf8(c.field);
    column.caption = QString::fromUtf8(c.caption);
    column.fieldName = QString::fromUtf8(c.field);
    column.width = c.width;
    column.alignment = c.align;
    // Comparing addresses finds the first entry only because c is a reference into cols; with a
    // copy the test would never hold and the footer count would vanish.
    if (&c == &cols[0]) {  // the row count under the first column
      column.footer = ui::FooterKind::Count;
      column.footerFormat = QStringLiteral("Total:,0");
    }
    cxGrid1DBTableView1->addColumn(column);
  }
  cxGrid1DBTableView1->setStretchLastColumn(true);
  cxGrid1DBTableView1->setShowFooter(true);
  cxGrid1DBTableView1->setDataSource(&DS_Inconsistencia);
  clientLayout()->addWidget(cxGrid1DBTableView1->container(), 1);

  // Read once, at construction: the callback must be installed before the window is created for
  // the button to be usable.
  B_Imprime->setEnabled(static_cast<bool>(printReport));
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
  // The grid is deleted by the base class after the query and data source members are gone, so it
  // is detached while they still exist.
  ui::unbindDataControls(this);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
  TF_Single_Form5::FormCreate();
  // The rows are read when the window is created, and this class's FormShow does not reopen the
  // query.
  Q_Inconsistencia.open();
  sEmpresaContabil = session::NomeEmpresa(session::EmpresaAtual().toDouble());
  // Both ends of the period are the server's date, each read on its own.
  sPeriodoContabil = session::DataHoraServidor().format(db::FormatSettings::shortDateFormat()) +
                     " a " +
                     session::DataHoraServidor().format(db::FormatSettings::shortDateFormat());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
  // Calling an empty std::function throws, so the test also covers a call that does not come
  // through the disabled button.
  if (printReport) printReport(*this);
}

}  // namespace forms

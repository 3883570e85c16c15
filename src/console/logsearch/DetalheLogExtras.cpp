/*
 * Adds export, text search and opening of documents to the log viewer. instalar builds the
 * controls once and connects them to the other methods, which take what they need from the viewer
 * at the time of the click: its grid model, its two queries and the parameters of its log query.
 * Rows of the grid model are not dataset rows, so each read from a query goes through the model's
 * mapping first.
 */
#include "console/logsearch/DetalheLogExtras.h"

#include "console/documento/Documento.h"
#include "console/logsearch/ExportarLog.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/PesquisaLog.h"
#include "console/logviewer/DetalheLog.h"
#include "console/logviewer/Grid.h"
#include "console/reenvio/DetalheLogReenvio.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/ScopeExit.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <map>

namespace console {
namespace {

// Oracle takes at most 1000 values in one IN list.
constexpr size_t kIdsPorConsulta = 500;

// Reads the entries in blocks and returns them in the order of `ids`, whatever order the search
// gives them in. An id that the search no longer finds is left out, so the result may be shorter
// than the list.
std::vector<LogSearchRow> entradas(const std::vector<int64_t>& ids) {
  std::map<int64_t, LogSearchRow> porId;
  db::Connection& c = db::Database::byName("Data_Base").connection();
  for (size_t inicio = 0; inicio < ids.size(); inicio += kIdsPorConsulta) {
    LogSearchCriteria criterios;
    // With 1200 ids the blocks are 0 to 499, 500 to 999 and 1000 to 1199; min stops the last one
    // at the end of the vector.
    criterios.ids.assign(ids.begin() + long(inicio),
                         ids.begin() + long(std::min(ids.size(), inicio + kIdsPorConsulta)));
    criterios.limite = 0;
    for (LogSearchRow& r : LogSearch::run(c, criterios).rows) porId[r.id] = std::move(r);
  }
  std::vector<LogSearchRow> ordem;
  for (int64_t id : ids) {
    auto it = porId.find(id);
    // The row is moved out of the map, so each id may appear only once in `ids`.
    if (it != porId.end()) ordem.push_back(std::move(it->second));
  }
  return ordem;
}

}  // namespace

void ConsoleIntegracaoDetalheLogExtras::instalar(TF_ConsoleIntegracaoDetalheLog& viewer) {
  // The viewer's own buttons (Executar, Localiza, Sair) keep their places; Exportar follows them.
  viewer.Panel_ToolBar->addDivider(QStringLiteral("ToolButtonExportar"), 8);
  auto* botaoExportar = viewer.Panel_ToolBar->addButton(
      QStringLiteral("B_Exportar"), QStringLiteral("Ex&portar"), ui::Glyph::Table,
      QStringLiteral("Exporta os registros listados para CSV ou JSON"));
  // The viewer is the context object of this connection, so Qt drops it together with the viewer
  // and the captured reference is not used afterwards.
  QObject::connect(botaoExportar, &QAbstractButton::clicked, &viewer,
                   ui::guarded([&viewer] { exportar(viewer); }));
  ConsoleIntegracaoDetalheLogReenvio::instalar(viewer);

  // When the panel's layout is not a horizontal box the cast gives null, and the viewer goes
  // without the search box while the rest is still installed.
  if (auto* row = qobject_cast<QHBoxLayout*>(viewer.Panel1->layout())) {
    auto* rotulo = new QLabel(QStringLiteral("Pes&quisar"), viewer.Panel1);
    auto* texto = new QLineEdit(viewer.Panel1);
    texto->setObjectName(QStringLiteral("edtPesquisaLog"));
    texto->setPlaceholderText(QStringLiteral("texto nos arquivos e mensagens"));
    texto->setMinimumWidth(220);
    // The buddy makes the label's shortcut (Alt+Q, from "Pes&quisar") put the focus in the text
    // box.
    rotulo->setBuddy(texto);
    auto* botao = new QToolButton(viewer.Panel1);
    botao->setObjectName(QStringLiteral("B_PesquisarLog"));
    botao->setText(QStringLiteral("Pesquisar"));
    botao->setToolTip(
        QStringLiteral("Pesquisa o texto no log deste recurso, no período escolhido"));
    row->addSpacing(16);
    row->addWidget(rotulo);
    row->addWidget(texto);
    row->addWidget(botao);
    // Shared by the button and the Enter key. The text is read when it runs, not when it is
    // connected.
    auto run = [&viewer, texto] {
      ui::guard([&viewer, texto] { pesquisar(viewer, texto->text()); });
    };
    QObject::connect(botao, &QAbstractButton::clicked, &viewer, run);
    QObject::connect(texto, &QLineEdit::returnPressed, &viewer, run);
  }

  QObject::connect(viewer.grid_log, &QAbstractItemView::doubleClicked, &viewer,
                   [&viewer](const QModelIndex& index) {
                     ui::guard([&viewer, index] {
                       QString titulo;
                       std::string documento;
                       if (documentoDaCelula(viewer, index, titulo, documento))
                         TF_ConsoleIntegracaoDocumento::mostrar(titulo, documento, &viewer);
                     });
                   });
}

std::vector<int64_t> ConsoleIntegracaoDetalheLogExtras::idsListados(
    TF_ConsoleIntegracaoDetalheLog& viewer) {
  std::vector<int64_t> ids;
  if (!viewer.Q_Log.active()) return ids;
  // The field's position is looked up once, outside the loop over the entries.
  const int campo = viewer.Q_Log.fieldByName("ID_INTEGRACAO_LOG").index();
  const ConsoleIntegracaoDetalheLogModel& modelo = *viewer.grid_log->logModel();
  // Follows the model's entries rather than the dataset's rows, which gives the ids in the order
  // shown.
  for (int e = 0; e < modelo.entryCount(); ++e)
    ids.push_back(int64_t(viewer.Q_Log.valueAt(modelo.entryDatasetRow(e), campo).toDouble()));
  return ids;
}

bool ConsoleIntegracaoDetalheLogExtras::documentoDaCelula(TF_ConsoleIntegracaoDetalheLog& viewer,
                                                          const QModelIndex& index, QString& titulo,
                                                          std::string& documento) {
  const ConsoleIntegracaoDetalheLogModel& modelo = *viewer.grid_log->logModel();
  // Caption rows of the item lists hold headings, not data, and are turned away before any row is
  // mapped.
  if (!index.isValid() || modelo.isItemCaptionRow(index)) return false;
  const bool item = modelo.isItemRow(index);
  db::Query& q = item ? viewer.Q_Log_Item : viewer.Q_Log;
  if (!q.active()) return false;
  int linha = -1;
  ui::GridColumn coluna;
  if (item) {
    // An item's row is a child of its entry's row, so the parent tells which entry it belongs to.
    const int entry = index.parent().row();
    const int itemColumn = modelo.itemColumnAt(index.column());
    if (itemColumn < 0) return false;
    // The caption takes child row 0, so child row 1 is the entry's first item, number 0.
    linha = modelo.itemDatasetRow(entry, index.row() - 1);
    coluna = modelo.itemColumns().at(size_t(itemColumn));
  } else {
    linha = modelo.entryDatasetRow(index.row());
    coluna = modelo.entryColumns().at(size_t(index.column()));
  }
  // Upper case lets the name match the list below however the grid's column spells it.
  const QString campo = coluna.fieldName.toUpper();
  static const QStringList documentos = {
      QStringLiteral("JSON_ENVIO"), QStringLiteral("JSON_RETORNO"),
      QStringLiteral("MENSAGEM_RETORNO"), QStringLiteral("ARQUIVO_ENVIO"),
      QStringLiteral("ARQUIVO_RETORNO")};
  // A negative row means that the model has no dataset row for this cell.
  if (linha < 0 || !documentos.contains(campo)) return false;
  const db::Field* f = q.findField(campo.toStdString());
  if (!f) return false;
  documento = q.valueAt(linha, f->index()).toString();
  const char* chave = item ? "ID_INTEGRACAO_LOG_ITEM" : "ID_INTEGRACAO_LOG";
  const db::Field* id = q.findField(chave);
  // The title joins the column's caption and the record's id, for instance the caption followed by
  // " - Item 57" or " - Log 57"; without a key field the number stays empty.
  titulo = coluna.caption + (item ? QStringLiteral(" - Item ") : QStringLiteral(" - Log ")) +
           (id ? QString::number(int64_t(q.valueAt(linha, id->index()).toDouble())) : QString());
  return true;
}

void ConsoleIntegracaoDetalheLogExtras::pesquisar(TF_ConsoleIntegracaoDetalheLog& viewer,
                                                  const QString& texto) {
  LogSearchCriteria c;
  c.texto = texto.trimmed().toStdString();
  c.recurso = int64_t(viewer.Q_Log.paramByName("id_integracao_recurso").value().toDouble());
  // The period of the viewer's last search.
  const db::Variant inicio = viewer.Q_Log.paramByName("data_ini").value();
  const db::Variant fim = viewer.Q_Log.paramByName("data_fim").value();
  // A null parameter leaves that end of the period unset in the criteria.
  if (!inicio.isNull()) c.inicio = db::DateTime(inicio.toDouble());
  if (!fim.isNull()) c.fim = db::DateTime(fim.toDouble());
  auto* janela = ui::createForm<TF_ConsoleIntegracaoPesquisaLog>(&viewer);
  // Frees the window on every way out, also when filling or showing it throws. showModal returns
  // only after the window closes, so it is not freed while in use.
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->preencher(c);
  janela->showModal();
}

void ConsoleIntegracaoDetalheLogExtras::exportar(TF_ConsoleIntegracaoDetalheLog& viewer) {
  const std::vector<int64_t> ids = idsListados(viewer);
  // Capturing `ids` by reference works because exportarLog calls the reader before it returns. The
  // full entries are thus read only after the user has chosen a file.
  exportarLog(&viewer, !ids.empty(), [&ids] { return entradas(ids); });
}

}  // namespace console

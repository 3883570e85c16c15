// TF_ConsoleIntegracaoDetalheLog's tools beyond its list: "Exportar", "Comparar Reenvio", the
// search box and the document double click. Each calls a service of the console's other folders
// (the log search and export, the re-send comparison, the document window).

#include "console/logviewer/DetalheLog.h"

#include "console/common/LogRules.h"
#include "console/common/Recusa.h"
#include "console/documento/Documento.h"
#include "console/logsearch/ExportarLog.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/PesquisaLog.h"
#include "console/logviewer/Grid.h"
#include "console/reenvio/ComparaReenvio.h"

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
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace console {
namespace {

db::Connection& sessao() { return db::Database::byName("Data_Base").connection(); }

}  // namespace

void TF_ConsoleIntegracaoDetalheLog::buildTools() {
  // The viewer's own buttons (Executar, Localiza, Sair) keep their places; Exportar follows them.
  Panel_ToolBar->addDivider(QStringLiteral("ToolButtonExportar"), 8);
  B_Exportar = Panel_ToolBar->addButton(
      QStringLiteral("B_Exportar"), QStringLiteral("Ex&portar"), ui::Glyph::Table,
      QStringLiteral("Exporta os registros listados para CSV ou JSON"));
  connect(B_Exportar, &QAbstractButton::clicked, this, ui::guarded([this] { B_ExportarClick(); }));

  B_CompararReenvio = Panel_ToolBar->addButton(
      QStringLiteral("B_CompararReenvio"), QStringLiteral("Comparar Reen&vio"), ui::Glyph::Details,
      QStringLiteral("Mostra o documento enviado ao lado do que um reenvio montaria agora"));
  B_CompararReenvio->fitCaption();
  B_CompararReenvio->setEnabled(false);
  connect(B_CompararReenvio, &QAbstractButton::clicked, this,
          ui::guarded([this] { B_CompararReenvioClick(); }));
  const auto seguir = [this] { B_CompararReenvio->setEnabled(entradaComFalha().has_value()); };
  connect(grid_log->selectionModel(), &QItemSelectionModel::currentChanged, B_CompararReenvio,
          seguir);
  connect(grid_log->logModel(), &QAbstractItemModel::modelReset, B_CompararReenvio, seguir);
  connect(grid_log->logModel(), &QAbstractItemModel::layoutChanged, B_CompararReenvio, seguir);

  if (auto* row = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
    auto* rotulo = new QLabel(QStringLiteral("Pes&quisar"), Panel1);
    edtPesquisaLog = new QLineEdit(Panel1);
    edtPesquisaLog->setObjectName(QStringLiteral("edtPesquisaLog"));
    edtPesquisaLog->setPlaceholderText(QStringLiteral("texto nos arquivos e mensagens"));
    edtPesquisaLog->setMinimumWidth(220);
    rotulo->setBuddy(edtPesquisaLog);
    B_PesquisarLog = new QToolButton(Panel1);
    B_PesquisarLog->setObjectName(QStringLiteral("B_PesquisarLog"));
    B_PesquisarLog->setText(QStringLiteral("Pesquisar"));
    B_PesquisarLog->setToolTip(
        QStringLiteral("Pesquisa o texto no log deste recurso, no período escolhido"));
    row->addSpacing(16);
    row->addWidget(rotulo);
    row->addWidget(edtPesquisaLog);
    row->addWidget(B_PesquisarLog);
    const auto pesquisar = ui::guarded([this] { B_PesquisarLogClick(); });
    connect(B_PesquisarLog, &QAbstractButton::clicked, this, pesquisar);
    connect(edtPesquisaLog, &QLineEdit::returnPressed, this, pesquisar);
  }

  connect(grid_log, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    ui::guard([this, index] { grid_logDblClick(index); });
  });
}

std::vector<int64_t> TF_ConsoleIntegracaoDetalheLog::idsListados() {
  std::vector<int64_t> ids;
  if (!Q_Log.active()) return ids;
  const int campo = Q_Log.fieldByName("ID_INTEGRACAO_LOG").index();
  const ConsoleIntegracaoDetalheLogModel& modelo = *grid_log->logModel();
  for (int e = 0; e < modelo.entryCount(); ++e)
    ids.push_back(Q_Log.valueAt(modelo.entryDatasetRow(e), campo).toInt());
  return ids;
}

bool TF_ConsoleIntegracaoDetalheLog::documentoDaCelula(const QModelIndex& index, QString& titulo,
                                                       std::string& documento) {
  const ConsoleIntegracaoDetalheLogModel& modelo = *grid_log->logModel();
  if (!index.isValid() || modelo.isItemCaptionRow(index)) return false;
  const bool item = modelo.isItemRow(index);
  db::Query& q = item ? Q_Log_Item : Q_Log;
  if (!q.active()) return false;
  int linha = -1;
  ui::GridColumn coluna;
  if (item) {
    const int entry = index.parent().row();
    const int itemColumn = modelo.itemColumnAt(index.column());
    if (itemColumn < 0) return false;
    linha = modelo.itemDatasetRow(entry, index.row() - 1);
    coluna = modelo.itemColumns().at(size_t(itemColumn));
  } else {
    linha = modelo.entryDatasetRow(index.row());
    coluna = modelo.entryColumns().at(size_t(index.column()));
  }
  const QString campo = coluna.fieldName.toUpper();
  static const QStringList documentos = {
      QStringLiteral("JSON_ENVIO"), QStringLiteral("JSON_RETORNO"),
      QStringLiteral("MENSAGEM_RETORNO"), QStringLiteral("ARQUIVO_ENVIO"),
      QStringLiteral("ARQUIVO_RETORNO")};
  if (linha < 0 || !documentos.contains(campo)) return false;
  const db::Field* f = q.findField(campo.toStdString());
  if (!f) return false;
  documento = q.valueAt(linha, f->index()).toString();
  const char* chave = item ? "ID_INTEGRACAO_LOG_ITEM" : "ID_INTEGRACAO_LOG";
  const db::Field* id = q.findField(chave);
  titulo = coluna.caption + (item ? QStringLiteral(" - Item ") : QStringLiteral(" - Log ")) +
           (id ? QString::number(q.valueAt(linha, id->index()).toInt()) : QString());
  return true;
}

std::optional<int64_t> TF_ConsoleIntegracaoDetalheLog::entradaComFalha() {
  const ConsoleIntegracaoDetalheLogModel& modelo = *grid_log->logModel();
  QModelIndex atual = grid_log->currentIndex();
  if (!atual.isValid() || !Q_Log.active()) return std::nullopt;
  if (modelo.isItemRow(atual) || modelo.isItemCaptionRow(atual)) atual = atual.parent();
  if (!atual.isValid() || atual.row() >= modelo.entryCount()) return std::nullopt;
  const int linha = modelo.entryDatasetRow(atual.row());
  if (linha < 0) return std::nullopt;
  const auto valor = [this, linha](const char* campo) {
    return Q_Log.valueAt(linha, Q_Log.fieldByName(campo).index());
  };
  const bool falhou = valor("SITUACAO").toString() == logRules::kFalha;
  const bool pendente = logRules::pending(valor("RESOLVE_INTEGRACAO").toString(),
                                          valor("ID_RESOLVE_INTEGRACAO").isNull());
  if (!falhou && !pendente) return std::nullopt;
  return valor("ID_INTEGRACAO_LOG").toInt();
}

void TF_ConsoleIntegracaoDetalheLog::B_ExportarClick() {
  const std::vector<int64_t> ids = idsListados();
  exportarLog(this, !ids.empty(), [&ids](const LogSearchVisitor& escrever) {
    LogSearch::percorrerEntradas(sessao(), ids, escrever);
  });
}

void TF_ConsoleIntegracaoDetalheLog::B_PesquisarLogClick() {
  LogSearchCriteria c;
  c.texto = edtPesquisaLog->text().trimmed().toStdString();
  c.recurso = Q_Log.paramByName("id_integracao_recurso").value().toInt();
  // The period of the viewer's last search.
  const db::Variant inicio = Q_Log.paramByName("data_ini").value();
  const db::Variant fim = Q_Log.paramByName("data_fim").value();
  if (!inicio.isNull()) c.inicio = db::DateTime(inicio.toDouble());
  if (!fim.isNull()) c.fim = db::DateTime(fim.toDouble());
  auto* janela = ui::createForm<TF_ConsoleIntegracaoPesquisaLog>(this);
  db::ScopeExit liberar([janela] { janela->free(); });
  janela->preencher(c);
  janela->showModal();
}

void TF_ConsoleIntegracaoDetalheLog::B_CompararReenvioClick() {
  const std::optional<int64_t> id = entradaComFalha();
  if (!id) {
    ui::Dialogs::warning(
        QStringLiteral("Selecione um registro com falha para comparar o seu reenvio."));
    throw db::Abort();
  }
  DocumentosReenvio documentos;
  try {
    documentos = DocumentosReenvio::montar(sessao(), clienteApi(), *id);
  } catch (const Recusa& e) {
    ui::Dialogs::warning(QStringLiteral("Não é possível comparar o reenvio do log ") +
                         QString::number(*id) + QStringLiteral(":\n") +
                         QString::fromStdString(e.what()));
    throw db::Abort();
  }
  TF_ConsoleIntegracaoComparaReenvio::mostrar(std::move(documentos), this);
}

void TF_ConsoleIntegracaoDetalheLog::grid_logDblClick(const QModelIndex& index) {
  QString titulo;
  std::string documento;
  if (documentoDaCelula(index, titulo, documento))
    TF_ConsoleIntegracaoDocumento::mostrar(titulo, documento, this);
}

}  // namespace console

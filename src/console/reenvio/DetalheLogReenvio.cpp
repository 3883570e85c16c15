/*
 * Puts a button on the log viewer that compares what the current entry sent with what a re-send
 * would build. Both the button's state and the click go through entradaComFalha, so one rule
 * decides what counts as failed. A click ends either in the modal comparison window or in a
 * warning followed by db::Abort.
 */
#include "console/reenvio/DetalheLogReenvio.h"

#include "console/common/Recusa.h"
#include "console/logviewer/DetalheLog.h"
#include "console/logviewer/Grid.h"
#include "console/reenvio/CompararReenvio.h"

#include "db/Database.h"
#include "db/Error.h"
#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"

#include <QItemSelectionModel>

namespace console {
namespace {

constexpr const char* kFalha = "Falha na Execução";

void atualizar(TF_ConsoleIntegracaoDetalheLog& viewer, ui::SpeedButton* botao) {
  botao->setEnabled(ConsoleIntegracaoDetalheLogReenvio::entradaComFalha(viewer).has_value());
}

}  // namespace

void ConsoleIntegracaoDetalheLogReenvio::instalar(TF_ConsoleIntegracaoDetalheLog& viewer) {
  auto* botao = viewer.Panel_ToolBar->addButton(
      QStringLiteral("B_CompararReenvio"), QStringLiteral("Comparar Reen&vio"), ui::Glyph::Details,
      QStringLiteral("Mostra o documento enviado ao lado do que um reenvio montaria agora"));
  botao->fitCaption();
  // Starts disabled because no signal has reported a current entry yet.
  botao->setEnabled(false);
  QObject::connect(botao, &QAbstractButton::clicked, &viewer,
                   ui::guarded([&viewer] { comparar(viewer); }));
  // The grid must already have its model here: setting another one later brings a new selection
  // model, and this connection would stay on the old one.
  ConsoleIntegracaoDetalheLogGrid* grid = viewer.grid_log;
  const auto seguir = [&viewer, botao] { atualizar(viewer, botao); };
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, botao, seguir);
  // A reset clears the current index without emitting currentChanged, so the button needs this
  // signal as well.
  QObject::connect(grid->logModel(), &QAbstractItemModel::modelReset, botao, seguir);
  QObject::connect(grid->logModel(), &QAbstractItemModel::layoutChanged, botao, seguir);
}

std::optional<int64_t> ConsoleIntegracaoDetalheLogReenvio::entradaComFalha(
    TF_ConsoleIntegracaoDetalheLog& viewer) {
  const ConsoleIntegracaoDetalheLogModel& modelo = *viewer.grid_log->logModel();
  QModelIndex atual = viewer.grid_log->currentIndex();
  if (!atual.isValid() || !viewer.Q_Log.active()) return std::nullopt;
  // Items and their caption hang below their entry, so the parent index gives the entry's row.
  if (modelo.isItemRow(atual) || modelo.isItemCaptionRow(atual)) atual = atual.parent();
  if (!atual.isValid() || atual.row() >= modelo.entryCount()) return std::nullopt;
  const int linha = modelo.entryDatasetRow(atual.row());
  if (linha < 0) return std::nullopt;
  db::Query& q = viewer.Q_Log;
  const auto valor = [&q, linha](const char* campo) {
    return q.valueAt(linha, q.fieldByName(campo).index());
  };
  const bool falhou = valor("SITUACAO").toString() == kFalha;
  // Pending is independent of SITUACAO: RESOLVE_INTEGRACAO "1" with a null ID_RESOLVE_INTEGRACAO
  // qualifies under any situation. Once that id is filled, only kFalha does.
  const bool pendente =
      valor("RESOLVE_INTEGRACAO").toString() == "1" && valor("ID_RESOLVE_INTEGRACAO").isNull();
  if (!falhou && !pendente) return std::nullopt;
  // The id passes through a double, which is exact for whole numbers up to 2^53.
  return int64_t(valor("ID_INTEGRACAO_LOG").toDouble());
}

void ConsoleIntegracaoDetalheLogReenvio::comparar(TF_ConsoleIntegracaoDetalheLog& viewer) {
  const std::optional<int64_t> id = entradaComFalha(viewer);
  if (!id) {
    ui::Dialogs::warning(
        QStringLiteral("Selecione um registro com falha para comparar o seu reenvio."));
    throw db::Abort();
  }
  ComparacaoReenvio comparacao;
  try {
    // Only a Recusa becomes a warning here; other exceptions leave through the guarded click
    // handler.
    comparacao = ComparacaoReenvio::montar(db::Database::byName("Data_Base").connection(),
                                           viewer.clienteApi(), *id);
  } catch (const Recusa& e) {
    ui::Dialogs::warning(QStringLiteral("Não é possível comparar o reenvio do log ") +
                         QString::number(*id) + QStringLiteral(":\n") +
                         QString::fromStdString(e.what()));
    throw db::Abort();
  }
  TF_ConsoleIntegracaoComparaReenvio::mostrar(std::move(comparacao), &viewer);
}

}  // namespace console

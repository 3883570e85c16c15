#include "console/logviewer/DetalheLog.h"

#include "console/common/DateEdit.h"
#include "console/common/Progresso.h"
#include "console/logviewer/Grid.h"

#include "db/Database.h"
#include "db/Error.h"
#include "db/FormatSettings.h"
#include "db/ScopeExit.h"
#include "session/DataModuleLibrary.h"
#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "webapi/VizodiruRid.h"

#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace console {

// Set at the end of the constructor; the destructor clears it only if it still points to the
// window being destroyed, so a newer window keeps its entry.
TF_ConsoleIntegracaoDetalheLog* F_ConsoleIntegracaoDetalheLog = nullptr;

namespace {

constexpr const char* kSessionDatabase = "Data_Base";

// Ids are whole numbers; the resolve call gets them without a decimal part.
std::string idText(const db::Variant& id) {
  // 1234.0 gives "1234". A fractional value, or one from 9.0e15 on, near where a double stops
  // holding every whole number, keeps the variant's own text.
  const double v = id.toDouble();
  if (std::floor(v) == v && std::fabs(v) < 9.0e15) return std::to_string(int64_t(v));
  return id.toString();
}

QColor panelColour(const QFrame* panel) { return panel->palette().color(QPalette::Window); }

}  // namespace

TF_ConsoleIntegracaoDetalheLog::TF_ConsoleIntegracaoDetalheLog(db::Query& recursoAtual,
                                                               QWidget* parent)
    : forms::TF_Single_Form5(parent), recursoAtual_(recursoAtual) {
  setObjectName(QStringLiteral("F_ConsoleIntegracaoDetalheLog"));
  setWindowTitle(QStringLiteral("Console de Integração - LOG"));
  // System menu, minimise and maximise.
  setBorder(ui::BorderStyle::Sizeable, true, true);
  setClientSize(1000, 560);

  Q_Log.setName("Q_Log");
  Q_Log.setCachedUpdates(true);  // ticks stay in memory; no update statements exist
  Q_Log.setSql({
      "SELECT i.id_integracao_log, i.id_integracao_recurso, i.timestamp_log, i.identificador,",
      "       NVL(i.chave_caracter, i.chave) chave, i.situacao, i.json_envio, i.json_retorno,",
      "       i.mensagem_retorno, 0 selecionado, i.resolve_integracao, i.id_resolve_integracao,",
      "       r.stored_procedure || '_RESOLVE' stored_procedure, i.informacoes, r.nome_recurso, a.nome,",
      "       r.gravar_log_subitem, i.data_criacao_log, i.codigo_empresa",
      "  FROM KOVRA_MAT.INTEGRACAO_LOG i, KOVRA_MAT.INTEGRACAO_RECURSO r, KOVRA_MAT.INTEGRACAO_API a",
      " WHERE r.id_integracao_recurso = i.id_integracao_recurso",
      "   AND a.id_integracao_api = r.id_integracao_api",
      "   AND i.id_integracao_recurso = :id_integracao_recurso",
      "   AND i.data_criacao_log BETWEEN :data_ini AND :data_fim",
      " ORDER BY i.id_integracao_log DESC",
  });
  Q_Log_Item.setName("Q_Log_Item");
  Q_Log_Item.setCachedUpdates(true);
  Q_Log_Item.setSql({
      "SELECT 0 selecionado, r.id_integracao_log_item, r.id_integracao_log, r.chave, r.situacao,",
      "       r.arquivo_envio, r.arquivo_retorno, r.mensagem_retorno, r.resolve_integracao,",
      "       e.stored_procedure || '_RESOLVE' stored_procedure",
      "  FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM r, KOVRA_MAT.INTEGRACAO_LOG i, KOVRA_MAT.INTEGRACAO_RECURSO e",
      " WHERE i.id_integracao_log = r.id_integracao_log",
      "   AND e.id_integracao_recurso = i.id_integracao_recurso",
      " ORDER BY r.id_integracao_log_item",
  });
  Q_Datas.setName("Q_Datas");
  Q_Datas.setSql(ConsoleIntegracaoDetalheLogPeriodos::sqlQDatas());

  buildToolBar();
  buildPeriodPanel();
  buildGrid();
  buildBottomPanel();
  buildTools();
  // The item level opens where the list or its current entry changes, never from a paint.
  connect(grid_log->logModel(), &QAbstractItemModel::modelReset, this,
          [this] { agendarExpansao(); });
  connect(grid_log->logModel(), &QAbstractItemModel::layoutChanged, this,
          [this] { agendarExpansao(); });
  connect(grid_log->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { agendarExpansao(); });
  F_ConsoleIntegracaoDetalheLog = this;
}

TF_ConsoleIntegracaoDetalheLog::~TF_ConsoleIntegracaoDetalheLog() {
  // The grid (a child, deleted last) must let go of the data sources, members that go first, and
  // must not call back into this window while the base class hides it.
  grid_log->logModel()->setEntryStyleHook({});
  grid_log->logModel()->setItemStyleHook({});
  grid_log->detachSources();
  if (F_ConsoleIntegracaoDetalheLog == this) F_ConsoleIntegracaoDetalheLog = nullptr;
}

// Prefers the database of the application's data module; with no application or no module it looks
// the session database up by name.
db::Database& TF_ConsoleIntegracaoDetalheLog::bancoDaSessao() {
  if (ui::LibraryApplication::exists())
    if (session::TDataModule_Library* module = ui::LibraryApplication::instance().dataModule())
      return module->Database1;
  return db::Database::byName(kSessionDatabase);
}

// --- Window events -------------------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalheLog::FormCreate() {
  forms::TF_Single_Form5::FormCreate();
  // Without the API client (a bad catalogue URL, for one) the window still opens: executing
  // then runs the resolve procedures only.
  try {
    ClienteApi = std::make_unique<webapi::tVizodiruRid>(bancoDaSessao());
  } catch (const db::Error& e) {
    ClienteApi.reset();
    ui::LibraryApplication::instance().handleException(e);
  } catch (const webapi::EVizodiruRid& e) {
    ClienteApi.reset();
    ui::LibraryApplication::instance().handleException(e);
  }
  setOpensMaximized(true);
}

void TF_ConsoleIntegracaoDetalheLog::FormDestroy() {
  forms::TF_Single_Form5::FormDestroy();
  ClienteApi.reset();
}

void TF_ConsoleIntegracaoDetalheLog::FormShow() {
  forms::TF_Single_Form5::FormShow();
  Q_Datas.close();
  Q_Datas.open();
  datas_ = ConsoleIntegracaoDetalheLogPeriodos::ler(Q_Datas);
  edtDataInicial->setValue(datas_.HOJE);
  edtDataFinal->setValue(datas_.HOJE);
  edtHorarioInicial->setTime(
      QTime::fromString(QString::fromStdString(datas_.HORARIO_INICIAL), QStringLiteral("HH:mm")));
  edtHorarioFinal->setTime(
      QTime::fromString(QString::fromStdString(datas_.HORARIO_FINAL), QStringLiteral("HH:mm")));
  PNLData->setVisible(false);
  PNLHorario->setVisible(true);
  if (periodoInicial_) {
    combo_periodos->setCurrentIndex(ConsoleIntegracaoDetalheLogPeriodos::Personalizado);
    edtDataInicial->setValue(periodoInicial_->inicio);
    edtDataFinal->setValue(periodoInicial_->fim);
    PNLData->setVisible(true);
    PNLHorario->setVisible(false);
  }
  // A refused search leaves the rest of the window's set-up to run.
  B_Localiza->click();
  grid_log->setFocus();
  if (gravarLogSubitem() == 1) mostrarNivelItens();
  const bool tervalis =
      recursoAtual_.active() && recursoAtual_.fieldByName("NOME_API").asString() == "TERVALIS-API";
  grid_log->setEntryColumnVisible(
      grid_log->entryColumnByName(QStringLiteral("view_logCodigoEmpresa")), tervalis);
}

void TF_ConsoleIntegracaoDetalheLog::iniciarNoPeriodo(db::DateTime inicio, db::DateTime fim) {
  periodoInicial_ = ConsoleIntegracaoDetalheLogPeriodos::Intervalo{inicio, fim};
}

void TF_ConsoleIntegracaoDetalheLog::FormKeyPress(QKeyEvent* event, bool& swallow) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter ticks an entry only without modifiers and with the focus on the grid. When
  // toggleCurrentEntry reports false, the key goes on to the base form's handling.
  if (enter && event->modifiers() == Qt::NoModifier && activeControl() == grid_log &&
      grid_log->toggleCurrentEntry()) {
    swallow = true;
    return;
  }
  forms::TF_Single_Form5::FormKeyPress(event, swallow);
}

// --- Period --------------------------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalheLog::combo_periodosCloseUp() {
  const int indice = combo_periodos->currentIndex();
  // With nothing chosen the index is -1: the dates stay as they are and both panels are hidden.
  if (indice >= 0) {
    const ConsoleIntegracaoDetalheLogPeriodos::Intervalo p = datas_.intervalo(indice);
    edtDataInicial->setValue(p.inicio);
    edtDataFinal->setValue(p.fim);
  }
  // The date edits appear only for the custom period and the time edits only for today and
  // yesterday. The other periods hide both, although the date edits are still filled and are what
  // the search reads.
  PNLData->setVisible(indice == ConsoleIntegracaoDetalheLogPeriodos::Personalizado);
  PNLHorario->setVisible(indice == ConsoleIntegracaoDetalheLogPeriodos::Hoje ||
                         indice == ConsoleIntegracaoDetalheLogPeriodos::Ontem);
}

ConsoleIntegracaoDetalheLogPeriodos::Intervalo TF_ConsoleIntegracaoDetalheLog::periodoDaBusca()
    const {
  // For today and yesterday the day comes from the clock at each search, not from the date edits,
  // so a window left open past midnight searches the new day. Other periods use the edits as they
  // stand.
  const int indice = combo_periodos->currentIndex();
  if (indice != ConsoleIntegracaoDetalheLogPeriodos::Hoje &&
      indice != ConsoleIntegracaoDetalheLogPeriodos::Ontem)
    return {edtDataInicial->value(), edtDataFinal->value()};
  db::DateTime dia = db::DateTime::now().date();
  if (indice == ConsoleIntegracaoDetalheLogPeriodos::Ontem) dia = db::DateTime(dia.days() - 1);
  // Date and time are joined as text and parsed as one: with a short date format of dd/mm/yyyy, 5
  // March 2026 at 08:00 becomes "05/03/2026 08:00". A text that does not parse raises an error
  // instead of yielding an empty limit.
  const std::string data = dia.format(db::FormatSettings::shortDateFormat()) + " ";
  auto comHorario = [&data](const QTimeEdit* horario) {
    const std::string texto = data + horario->text().toStdString();
    const std::optional<db::DateTime> valor = db::DateTime::parse(texto);
    if (!valor) throw db::Error("'" + texto + "' is not a valid date and time");
    return *valor;
  };
  return {comHorario(edtHorarioInicial), comHorario(edtHorarioFinal)};
}

// --- Search --------------------------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalheLog::B_LocalizaClick() {
  auto recusa = [](const char* texto, QWidget* foco) {
    ui::Dialogs::information(QString::fromUtf8(texto));
    foco->setFocus();
    throw db::Abort();
  };
  // A typed text that is no date is refused as such, never read as another date or as none.
  for (ConsoleIntegracaoDetalheLogDateEdit* edit : {edtDataInicial, edtDataFinal})
    if (const QString why = edit->problem(); !why.isEmpty()) recusa(why.toUtf8().constData(), edit);
  if (edtDataInicial->isEmpty()) recusa("É necessário informar a Data Inicial.", edtDataInicial);
  if (edtDataFinal->isEmpty()) recusa("É necessário informar a Data Final.", edtDataFinal);
  if (edtDataInicial->value() > edtDataFinal->value())
    recusa("A Data Final deve ser maior ou igual a Data Inicial.", edtDataFinal);
  const ConsoleIntegracaoDetalheLogPeriodos::Intervalo periodo = periodoDaBusca();
  // "Hoje" and "Ontem" take their times from the time edits: a range that runs past midnight
  // (23:10 to 01:10 shortly after midnight) would find nothing without a word.
  if (periodo.inicio > periodo.fim)
    recusa("A Data Final deve ser maior ou igual a Data Inicial.", edtHorarioFinal);

  // The entries whose items are open stay open in the list read again.
  const std::set<int64_t> abertas = entradasAbertas();
  Q_Log.close();
  Q_Log.paramByName("id_integracao_recurso")
      .setValue(recursoAtual_.fieldByName("ID_INTEGRACAO_RECURSO").value());
  Q_Log.paramByName("data_ini").setAsDateTime(periodo.inicio);
  Q_Log.paramByName("data_fim").setAsDateTime(periodo.fim);
  Q_Log.open();
  lerCampos();
  if (gravarLogSubitem() == 1) mostrarNivelItens();
  abrirEntradas(abertas);
}

std::set<int64_t> TF_ConsoleIntegracaoDetalheLog::entradasAbertas() {
  std::set<int64_t> ids;
  const db::Field* id = Q_Log.active() ? Q_Log.findField("ID_INTEGRACAO_LOG") : nullptr;
  if (!id) return ids;
  const ConsoleIntegracaoDetalheLogModel& modelo = *grid_log->logModel();
  for (int e = 0; e < modelo.entryCount(); ++e)
    if (grid_log->isExpanded(modelo.entryIndex(e)))
      ids.insert(Q_Log.valueAt(modelo.entryDatasetRow(e), id->index()).toInt());
  return ids;
}

void TF_ConsoleIntegracaoDetalheLog::abrirEntradas(const std::set<int64_t>& ids) {
  const db::Field* id = Q_Log.active() ? Q_Log.findField("ID_INTEGRACAO_LOG") : nullptr;
  if (ids.empty() || !id) return;
  const ConsoleIntegracaoDetalheLogModel& modelo = *grid_log->logModel();
  for (int e = 0; e < modelo.entryCount(); ++e)
    if (ids.count(Q_Log.valueAt(modelo.entryDatasetRow(e), id->index()).toInt()))
      grid_log->expand(modelo.entryIndex(e));
}

void TF_ConsoleIntegracaoDetalheLog::lerCampos() {
  // A closed query or an absent field gives -1, which the colouring code tests before it reads a
  // value.
  auto indice = [](db::Query& q, const char* campo) {
    const db::Field* f = q.active() ? q.findField(campo) : nullptr;
    return f ? f->index() : -1;
  };
  camposLog_ = {indice(Q_Log, "RESOLVE_INTEGRACAO"), indice(Q_Log, "ID_RESOLVE_INTEGRACAO"),
                indice(Q_Log, "GRAVAR_LOG_SUBITEM")};
  // Items are coloured by one field only, so the other two positions stay unused at -1.
  camposItem_ = {indice(Q_Log_Item, "RESOLVE_INTEGRACAO"), -1, -1};
}

// Answers for the current entry of Q_Log; a closed or empty log gives 0, which callers treat as
// working on entries, not items.
int TF_ConsoleIntegracaoDetalheLog::gravarLogSubitem() {
  if (!Q_Log.active() || Q_Log.isEmpty()) return 0;
  return int(Q_Log.fieldByName("GRAVAR_LOG_SUBITEM").asInteger());
}

void TF_ConsoleIntegracaoDetalheLog::mostrarNivelItens() {
  grid_log->setItemLevelVisible(true);
  // With items on show the ticks belong to them, so the entries' tick column and the two buttons
  // for all rows are hidden. Nothing here shows them again.
  grid_log->setEntryColumnVisible(
      grid_log->entryColumnByName(QStringLiteral("view_logSELECIONADO")), false);
  b_SelecionarTodos->setVisible(false);
  b_DesmarcarTodos->setVisible(false);
  grid_log->setFocus();
  // Reopened so the items are as recent as the log just searched; this also clears their ticks and
  // calls for rereading the field positions.
  Q_Log_Item.close();
  Q_Log_Item.open();
  lerCampos();
}

// --- Select all, select none ---------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalheLog::b_SelecionarTodosClick() { MarcaTodos(1); }

void TF_ConsoleIntegracaoDetalheLog::b_DesmarcarTodosClick() { MarcaTodos(0); }

void TF_ConsoleIntegracaoDetalheLog::MarcaTodos(int valor) {
  // A refused search stops the marking too.
  B_LocalizaClick();
  // Decided only after the search, because the new result may have a different current entry, or
  // none.
  const bool itens = gravarLogSubitem() != 0;
  db::Query& q = itens ? Q_Log_Item : Q_Log;
  if (!q.active()) return;
  ConsoleIntegracaoDetalheLogModel& view = *grid_log->logModel();
  q.first();
  grid_log->expandAll();
  grid_log->beginUpdate();
  q.disableControls();
  // Runs on every way out, an exception included, and undoes the two calls above in reverse order;
  // without it a failing post would leave the grid frozen.
  db::ScopeExit release([&q, this] {
    q.enableControls();
    grid_log->endUpdate();
  });
  // The rows the view shows, its filter applied; each view row is a row of the dataset.
  auto marca = [&q, valor](int row) {
    // A negative row stands for no dataset row and is passed over, since moving to it has no
    // meaning.
    if (row < 0) return;
    q.moveTo(row);
    q.edit();
    q.fieldByName("SELECIONADO").setAsInteger(valor);
    q.post();
  };
  for (int entry = 0; entry < view.entryCount(); ++entry) {
    if (!itens) {
      marca(view.entryDatasetRow(entry));
      continue;
    }
    for (int item = 0; item < view.itemCount(entry); ++item)
      marca(view.itemDatasetRow(entry, item));
  }
}

// Counts over the whole dataset, so ticked rows that the grid's filter hides are included, just as
// b_ExecutarClick runs them.
int TF_ConsoleIntegracaoDetalheLog::ContaSelecionados() {
  db::Query& q = gravarLogSubitem() != 0 ? Q_Log_Item : Q_Log;
  if (!q.active()) return 0;
  q.checkBrowseMode();
  // Read in place: the dataset's current row stays where it is.
  const int campo = q.fieldByName("SELECIONADO").index();
  int selecionados = 0;
  for (int row = 0; row < q.rowCount(); ++row)
    if (q.valueAt(row, campo).toString() == "1") ++selecionados;
  return selecionados;
}

// --- Execute again -------------------------------------------------------------------------------

int TF_ConsoleIntegracaoDetalheLog::executaveis(db::Query& q) {
  // What the run will execute: the ticked rows with a key.
  const int marca = q.fieldByName("SELECIONADO").index();
  const int chave = q.fieldByName("CHAVE").index();
  int total = 0;
  for (int row = 0; row < q.rowCount(); ++row)
    if (q.valueAt(row, marca).toString() == "1" && !q.valueAt(row, chave).toString().empty())
      ++total;
  return total;
}

void TF_ConsoleIntegracaoDetalheLog::executarResolve(const std::string& procedimento,
                                                     const std::string& id) {
  db::Query resolve(kSessionDatabase);
  resolve.setSql({"BEGIN    ", "  " + procedimento + "(" + id + "); ", "END;     "});
  // A resolve procedure that fails, or that the resource does not have, does not stop the others.
  try {
    resolve.execute();
  } catch (const db::Error&) {
  }
}

void TF_ConsoleIntegracaoDetalheLog::b_ExecutarClick() {
  if (ContaSelecionados() == 0) {
    ui::Dialogs::warning(
        QStringLiteral("É necessário selecionar ao menos um registro para execução."));
    throw db::Abort();
  }
  const bool itens = gravarLogSubitem() != 0;
  db::Query& q = itens ? Q_Log_Item : Q_Log;
  const char* campoId = itens ? "ID_INTEGRACAO_LOG_ITEM" : "ID_INTEGRACAO_LOG";
  const db::Field* nome =
      recursoAtual_.active() ? recursoAtual_.findField("NOME_RECURSO") : nullptr;
  const QString recurso =
      nome ? QStringLiteral(" (") + QString::fromStdString(nome->asString()) + QStringLiteral(")")
           : QString();
  // Re-sends refused before anything was sent (their document would go out empty): the person
  // is told why, as nothing new appears in the log for them.
  QStringList recusados;
  {
    Progresso progresso(*this, executaveis(q));
    // The grid keeps painting (the progress repaints the window between entries); the dataset's
    // moves from row to row do not reach it.
    q.disableControls();
    db::ScopeExit release([&q] { q.enableControls(); });
    for (q.first(); !q.isEmpty() && !q.eof(); q.next()) {
      if (q.fieldByName("SELECIONADO").asString() != "1" ||
          q.fieldByName("CHAVE").asString().empty())
        continue;
      const db::Variant id = q.fieldByName(campoId).value();
      progresso.passo((itens ? QStringLiteral("item ") : QStringLiteral("log ")) +
                      QString::fromStdString(idText(id)) + recurso);
      executarResolve(q.fieldByName("STORED_PROCEDURE").asString(), idText(id));
      // Items never belong to the slaughter-data API (its client writes no items), so only log
      // entries go to the client, which re-sends its own and leaves the others alone.
      if (!itens && ClienteApi) {
        try {
          ClienteApi->resolverIntegracao(id.toDouble());
        } catch (const db::Error&) {
          // The failed exchange is in the log already and shows after the refresh.
        } catch (const webapi::EReenvioVazio& e) {
          recusados << QStringLiteral("Log ") + QString::fromStdString(idText(id)) +
                           QStringLiteral(": ") + QString::fromUtf8(e.what());
        } catch (const webapi::EVizodiruRid&) {
          // The failed exchange is in the log already and shows after the refresh.
        }
      }
    }
  }
  ui::Dialogs::information(QStringLiteral("Execução das integrações concluida.") +
                           (recusados.isEmpty() ? QString()
                                                : QStringLiteral("\n\nNão reenviados:\n") +
                                                      recusados.join(QLatin1Char('\n'))));
  B_LocalizaClick();
}

// --- Colours -------------------------------------------------------------------------------------

void TF_ConsoleIntegracaoDetalheLog::view_logCustomDrawCell(int row, int /*column*/,
                                                            ui::QueryTableModel::CellStyle& style) {
  if (!Q_Log.active() || row < 0 || row >= Q_Log.rowCount()) return;
  if (camposLog_.resolve >= 0 && camposLog_.idResolve >= 0) {
    const std::string marca = Q_Log.valueAt(row, camposLog_.resolve).toString();
    const bool resolvida = !Q_Log.valueAt(row, camposLog_.idResolve).toString().empty();
    // The legend's panels give the colours, so legend and rows always agree.
    if (marca == "1" && !resolvida) {
      style.background = panelColour(pnIntegracaoErro);
      style.foreground = Qt::black;
    } else if (marca == "0" && resolvida) {
      style.background = panelColour(pnIntegracaoAjustada);
      style.foreground = Qt::black;
    }
  }
}

void TF_ConsoleIntegracaoDetalheLog::agendarExpansao() {
  // Checked once the change is complete (the datasets reopened, the fields read again).
  if (expansaoPendente_) return;
  expansaoPendente_ = true;
  QTimer::singleShot(0, this, [this] {
    expansaoPendente_ = false;
    expandirItemComFalha();
  });
}

void TF_ConsoleIntegracaoDetalheLog::expandirItemComFalha() {
  // An item of the current entry that did not go through opens the item level.
  if (camposLog_.gravarLogSubitem < 0 || !Q_Log.active() || Q_Log.currentRow() < 0 ||
      !Q_Log_Item.active() || Q_Log_Item.isEmpty())
    return;
  if (Q_Log.valueAt(Q_Log.currentRow(), camposLog_.gravarLogSubitem).toInt() != 1) return;
  if (Q_Log_Item.fieldByName("ID_INTEGRACAO_LOG").asFloat() !=
          Q_Log.fieldByName("ID_INTEGRACAO_LOG").asFloat() ||
      Q_Log_Item.fieldByName("MENSAGEM_RETORNO").asString() == "Success")
    return;
  if (!grid_log->allExpanded()) grid_log->expandAll();
}

void TF_ConsoleIntegracaoDetalheLog::view_log_itemCustomDrawCell(
    int row, int /*column*/, ui::QueryTableModel::CellStyle& style) {
  // The position is -1 until the items have been opened and their fields looked up, and then no
  // colour is applied.
  if (!Q_Log_Item.active() || row < 0 || row >= Q_Log_Item.rowCount() || camposItem_.resolve < 0)
    return;
  // Items have a single colour case: mark 1 takes the same error colour as the entries, with no
  // resolving id to consult.
  if (Q_Log_Item.valueAt(row, camposItem_.resolve).toString() == "1") {
    style.background = panelColour(pnIntegracaoErro);
    style.foreground = Qt::black;
  }
}

}  // namespace console

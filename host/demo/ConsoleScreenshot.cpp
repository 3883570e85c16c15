#include "ConsoleScreenshot.h"

#include "console/common/LogRules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>

namespace host {
namespace {

// High enough for the demo's resources.
constexpr int kConsoleHeight = 560;

void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

QWidget* visibleTopLevel(const QString& name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

bool save(QWidget* window, const std::string& file) {
  settle();
  return window->grab().toImage().save(QString::fromStdString(file), "PNG");
}

// Wide enough for every column of the list and the buttons beside it.
int listWidth(QWidget* console) {
  auto* view = console->findChild<QTableView*>(QStringLiteral("view_Recurso"));
  if (!view) return 1600;
  int width = view->verticalHeader()->width() + 2 * view->frameWidth() + 8;
  for (int c = 0; c < view->model()->columnCount(); ++c)
    if (!view->isColumnHidden(c)) width += view->columnWidth(c);
  const QWidget* buttons = console->findChild<QWidget*>(QStringLiteral("Panel3"));
  return width + (buttons ? buttons->width() : 80);
}

// Makes the row of the list whose resource is `resource` the current one.
bool selectResource(QWidget* console, const std::string& resource) {
  auto* view = console->findChild<QTableView*>(QStringLiteral("view_Recurso"));
  if (!view) return false;
  QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    for (int column = 0; column < model->columnCount(); ++column) {
      if (model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Recurso"))
        continue;
      if (model->index(row, column).data().toString().toStdString() != resource) continue;
      view->setCurrentIndex(model->index(row, column));
      return true;
    }
  }
  return false;
}

// Runs `open`, which shows the modal window named `window` (object or class name), and
// photographs that window from inside its loop after `prepare` (no picture when `file` is empty);
// then leaves it with "Sair", or closes it.
std::string photographOpened(const std::function<void()>& open, const QString& window,
                             const std::string& file,
                             const std::function<void(QWidget*)>& prepare) {
  std::string error;
  bool seen = false;
  auto poll = std::make_unique<QTimer>();
  poll->setInterval(20);
  QObject::connect(poll.get(), &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || (modal->objectName() != window &&
                   QString::fromLatin1(modal->metaObject()->className()) != window))
      return;
    poll->stop();
    seen = true;
    if (prepare) prepare(modal);
    if (!file.empty() && !save(modal, file)) error = "cannot write " + file;
    if (auto* leave = modal->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))) leave->click();
    else modal->close();
  });
  poll->start();
  open();
  poll->stop();
  if (!seen && error.empty()) error = window.toStdString() + " was not shown";
  return error;
}

// Clicks `opener` of the console's current resource and photographs the modal window it opens.
std::string photographModal(QWidget* console, const std::string& resource, const char* opener,
                            const QString& window, const std::string& file,
                            const std::function<void(QWidget*)>& prepare) {
  auto* button = console->findChild<QAbstractButton*>(QString::fromLatin1(opener));
  if (!resource.empty() && !selectResource(console, resource))
    return "the list has no resource named " + resource;
  if (!button || !button->isEnabled()) return "the console cannot open " + window.toStdString();
  return photographOpened([button] { button->click(); }, window, file, prepare);
}

// The column of `view` whose header reads `caption`; -1 when none.
int columnByCaption(QAbstractItemView* view, const QString& caption) {
  for (int c = 0; c < view->model()->columnCount(); ++c)
    if (view->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
  return -1;
}

// Sets the log viewer's period to a chosen one, from 2000 to the end of tomorrow, and searches.
bool listWholeLog(QWidget* viewer) {
  auto* periods = viewer->findChild<QComboBox*>(QStringLiteral("combo_periodos"));
  auto* from = viewer->findChild<QLineEdit*>(QStringLiteral("edtDataInicial_Edit"));
  auto* to = viewer->findChild<QLineEdit*>(QStringLiteral("edtDataFinal_Edit"));
  auto* search = viewer->findChild<QAbstractButton*>(QStringLiteral("B_Localiza"));
  const int chosen = periods ? periods->findText(QStringLiteral("Personalizado")) : -1;
  if (chosen < 0 || !from || !to || !search) return false;
  periods->setCurrentIndex(chosen);
  emit periods->activated(chosen);
  from->setText(QStringLiteral("01/01/2000 00:00"));
  to->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) +
              QStringLiteral(" 23:59"));
  search->click();
  return true;
}

// The log search over the last week with the first entry's sent document open, the re-send
// comparison of the slaughter schedule refused today, the pause's question, the history and the
// retention.
std::string photographTools(QWidget* console, const QDir& folder,
                            std::vector<std::string>& written) {
  std::string error;
  const auto file = [&](const char* name) {
    return folder.filePath(QString::fromLatin1(name)).toStdString();
  };
  const auto step = [&](const std::string& e, std::initializer_list<const char*> files) {
    if (error.empty() && !e.empty()) error = e;
    if (e.empty())
      for (const char* f : files) written.push_back(file(f));
  };
  std::string inner;
  step(photographModal(
           console, {}, "B_PesquisarLog", QStringLiteral("F_ConsoleIntegracaoPesquisaLog"),
           file("19_pesquisa_log.png"),
           [&](QWidget* search) {
             search->resize(1100, 560);
             if (auto* b = search->findChild<QAbstractButton*>(QStringLiteral("B_Pesquisar")))
               b->click();
             auto* grid = search->findChild<QAbstractItemView*>(QStringLiteral("grdResultado"));
             const int column =
                 grid ? columnByCaption(grid, QStringLiteral("Arquivo (Enviado)")) : -1;
             if (column < 0 || grid->model()->rowCount() == 0) {
               inner = "the log search listed no document";
               return;
             }
             const QModelIndex cell = grid->model()->index(0, column);
             inner = photographOpened(
                 [grid, cell] { emit grid->doubleClicked(cell); },
                 QStringLiteral("F_ConsoleIntegracaoDocumento"), file("20_documento.png"),
                 [](QWidget* document) {
                   // With a searched word marked.
                   if (auto* e = document->findChild<QLineEdit*>(QStringLiteral("edtPesquisa")))
                     e->setText(QStringLiteral("rotina"));
                 });
           }),
       {});
  step(inner, {"19_pesquisa_log.png", "20_documento.png"});
  inner.clear();
  step(photographModal(
           console, "EscalaAbate", "B_Detalhe", QStringLiteral("F_ConsoleIntegracaoDetalheLog"), {},
           [&](QWidget* viewer) {
             // The demo's refused re-send lies within "Hoje" only for the first minutes of a new
             // demo database: the viewer lists the whole log up to tomorrow instead.
             if (!listWholeLog(viewer)) {
               inner = "the log viewer cannot list a chosen period";
               return;
             }
             auto* tree = viewer->findChild<QTreeView*>();
             const int column = tree ? columnByCaption(tree, QStringLiteral("Situação")) : -1;
             for (int row = 0; column >= 0 && row < tree->model()->rowCount(); ++row) {
               const QModelIndex cell = tree->model()->index(row, column);
               if (cell.data().toString() != QString::fromUtf8(console::logRules::kFalha)) continue;
               tree->setCurrentIndex(cell);
               break;
             }
             auto* compare =
                 viewer->findChild<QAbstractButton*>(QStringLiteral("B_CompararReenvio"));
             if (!compare || !compare->isEnabled()) {
               inner = "the log viewer has no failed entry to compare";
               return;
             }
             inner = photographOpened([compare] { compare->click(); },
                                      QStringLiteral("F_ConsoleIntegracaoComparaReenvio"),
                                      file("21_comparar_reenvio.png"),
                                      [](QWidget* w) { w->resize(1100, 600); });
           }),
       {});
  step(inner, {"21_comparar_reenvio.png"});
  // The pause's question with a reason and an end typed, closed: nothing is paused.
  step(photographModal(
           console, "Pedidos", "B_Pausar", QStringLiteral("DialogoPausa"), file("22_pausar.png"),
           [](QWidget* question) {
             if (auto* e = question->findChild<QLineEdit*>(QStringLiteral("edMotivo")))
               e->setText(QStringLiteral("Troca do servidor do ERP"));
             if (auto* e = question->findChild<QLineEdit*>(QStringLiteral("edFim")))
               e->setText(QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral(" 08:00"));
           }),
       {"22_pausar.png"});
  step(
      photographModal(console, "Produtos", "B_Historico",
                      QStringLiteral("F_ConsoleIntegracaoHistorico"), file("23_historico.png"), {}),
      {"23_historico.png"});
  step(photographModal(console, {}, "B_RetencaoLog", QStringLiteral("F_ConsoleIntegracaoRetencao"),
                       file("24_retencao.png"), {}),
       {"24_retencao.png"});
  // The shift report: its question, answered with the shift running now, and the preview of its
  // first page (both modal, one after the other, from the same click).
  auto* report = console->findChild<QAbstractButton*>(QStringLiteral("B_RelatorioTurno"));
  std::string question = report ? "DialogoTurno was not shown" : "the console has no shift report";
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != QStringLiteral("DialogoTurno")) return;
    answer.stop();
    question = save(modal, file("25_relatorio_turno_pergunta.png"))
                   ? std::string()
                   : "cannot write " + file("25_relatorio_turno_pergunta.png");
    if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("btOk"))) ok->click();
  });
  answer.start();
  const std::string preview = report ? photographOpened([report] { report->click(); },
                                                        QStringLiteral("QPrintPreviewDialog"),
                                                        file("26_relatorio_turno.png"),
                                                        [](QWidget* w) { w->resize(900, 1000); })
                                     : std::string();
  answer.stop();
  step(question, {"25_relatorio_turno_pergunta.png"});
  if (question.empty()) step(preview, {"26_relatorio_turno.png"});
  // The trend chart beside the health panel, of a resource the demo logs every day.
  auto* chart = console->findChild<QWidget*>(QStringLiteral("pnTendencia"));
  step(!selectResource(console, "Pedidos")      ? "the list has no resource named Pedidos"
       : !chart                                 ? "the console has no trend chart"
       : !save(chart, file("27_tendencia.png")) ? "cannot write " + file("27_tendencia.png")
                                                : std::string(),
       {"27_tendencia.png"});
  step(photographModal(console, {}, "B_Alertas", QStringLiteral("F_ConsoleIntegracaoAlertas"),
                       file("28_alertas.png"), {}),
       {"28_alertas.png"});
  return error;
}

}  // namespace

std::string renderConsoleWindows(const ScreenshotRequest& request, const std::string& toolsFolder,
                                 std::vector<std::string>* toolFiles) {
  QWidget* console = visibleTopLevel(QStringLiteral("F_ConsoleIntegracao"));
  if (!console) return "the console was not shown";
  // The offscreen screen is small; the picture shows the window at a size that fits the list.
  console->setWindowState(Qt::WindowNoState);
  console->resize(listWidth(console), kConsoleHeight);
  std::string error;
  if (!save(console, request.consoleFile)) error = "cannot write " + request.consoleFile;

  if (error.empty() && !request.editorFile.empty())
    error = photographModal(console, request.editorResource, "B_Altera",
                            QStringLiteral("F_ConsoleIntegracaoDetalhe"), request.editorFile, {});
  // The log viewer with every entry's items open.
  if (error.empty() && !request.logViewerFile.empty())
    error = photographModal(console, request.logViewerResource, "B_Detalhe",
                            QStringLiteral("F_ConsoleIntegracaoDetalheLog"), request.logViewerFile,
                            [](QWidget* viewer) {
                              viewer->resize(1100, 560);
                              settle();
                              if (auto* tree = viewer->findChild<QTreeView*>()) tree->expandAll();
                            });
  if (error.empty() && !toolsFolder.empty() && toolFiles)
    error = photographTools(console, QDir(QString::fromStdString(toolsFolder)), *toolFiles);
  console->close();
  settle();
  return error;
}

}  // namespace host

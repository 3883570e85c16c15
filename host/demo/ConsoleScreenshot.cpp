#include "ConsoleScreenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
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

// Clicks `opener` of the console's current resource and photographs the modal window it opens
// (named `window`) from inside that window's loop, after `prepare`; then leaves it with "Sair".
std::string photographModal(QWidget* console, const std::string& resource, const char* opener,
                            const QString& window, const std::string& file,
                            const std::function<void(QWidget*)>& prepare) {
  auto* button = console->findChild<QAbstractButton*>(QString::fromLatin1(opener));
  if (!selectResource(console, resource)) return "the list has no resource named " + resource;
  if (!button || !button->isEnabled()) return "the console cannot open " + window.toStdString();
  std::string error;
  bool seen = false;
  auto poll = std::make_unique<QTimer>();
  poll->setInterval(20);
  QObject::connect(poll.get(), &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != window) return;
    poll->stop();
    seen = true;
    if (prepare) prepare(modal);
    if (!save(modal, file)) error = "cannot write " + file;
    if (auto* leave = modal->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))) leave->click();
    else modal->close();
  });
  poll->start();
  button->click();
  poll->stop();
  if (!seen && error.empty()) error = window.toStdString() + " was not shown";
  return error;
}

}  // namespace

std::string renderConsoleWindows(const ScreenshotRequest& request) {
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
  console->close();
  settle();
  return error;
}

}  // namespace host

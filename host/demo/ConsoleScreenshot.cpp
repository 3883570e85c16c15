#include "ConsoleScreenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTableView>
#include <QTimer>
#include <QWidget>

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
      if (model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Recurso")) continue;
      if (model->index(row, column).data().toString().toStdString() != resource) continue;
      view->setCurrentIndex(model->index(row, column));
      return true;
    }
  }
  return false;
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

  if (error.empty() && !request.editorFile.empty()) {
    auto* change = console->findChild<QAbstractButton*>(QStringLiteral("B_Altera"));
    if (!selectResource(console, request.editorResource)) {
      error = "the list has no resource named " + request.editorResource;
    } else if (!change || !change->isEnabled()) {
      error = "the console cannot open the editor";
    } else {
      // The editor runs its own modal loop: photograph it from inside, then leave it.
      bool seen = false;
      auto poll = std::make_unique<QTimer>();
      poll->setInterval(20);
      QObject::connect(poll.get(), &QTimer::timeout, [&] {
        QWidget* editor = QApplication::activeModalWidget();
        if (!editor || editor->objectName() != QStringLiteral("F_ConsoleIntegracaoDetalhe")) return;
        poll->stop();
        seen = true;
        if (!save(editor, request.editorFile)) error = "cannot write " + request.editorFile;
        if (auto* leave = editor->findChild<QAbstractButton*>(QStringLiteral("B_Sair"))) leave->click();
        else editor->close();
      });
      poll->start();
      change->click();
      poll->stop();
      if (!seen && error.empty()) error = "the editor was not shown";
    }
  }
  console->close();
  settle();
  return error;
}

}  // namespace host

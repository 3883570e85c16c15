/*
 * Drives Qt windows from test code. Opening a modal window blocks the caller, so a test plants its
 * action first: a polling timer fires inside the modal event loop, finds the window and acts on
 * it. A watchdog then hides a window the action left open, which unblocks the caller and records a
 * failure instead of a hang. The timers belong to the application object, so ensureApp must have
 * run before.
 */
#include "ui/support/UiTest.h"

#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace uitest {

// Hiding the window ends its modal loop.
void watchModal(QWidget* modal) {
  constexpr int kGraceMs = 10000;
  // Turns null when the window is destroyed, so a later tick does not touch a dead widget.
  QPointer<QWidget> watched(modal);
  auto* watchdog = new QTimer(QCoreApplication::instance());
  // Counts ticks, not clock time: 200 ticks of 50 ms reach the grace of 10000 ms, later if the
  // event loop is busy.
  auto waited = std::make_shared<int>(0);
  watchdog->setInterval(50);
  QObject::connect(watchdog, &QTimer::timeout, watchdog, [watchdog, watched, waited] {
    *waited += 50;
    const bool stillOpen = watched && watched->isVisible() && watched->isModal();
    if (!stillOpen || *waited >= kGraceMs) {
      watchdog->stop();
      watchdog->deleteLater();
      if (stillOpen) {
        ADD_FAILURE() << "the modal window '" << watched->objectName().toStdString()
                      << "' stayed open after the test's action";
        watched->hide();
      }
    }
  });
  watchdog->start();
}

void ensureApp() {
  ui::LibraryApplication::instance().ensureQApplication();
  ui::Dialogs::setScripted(true);
}

void whenModalMatches(std::function<bool(QWidget*)> matches, std::function<void(QWidget*)> action,
                      const std::string& failure, int timeoutMs) {
  auto* timer = new QTimer(QCoreApplication::instance());
  auto elapsed = std::make_shared<int>(0);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, matches, action, failure, elapsed, timeoutMs] {
                     *elapsed += 5;
                     QWidget* modal = QApplication::activeModalWidget();
                     const bool arrived = modal && modal->isVisible() && matches(modal);
                     if (!arrived && *elapsed < timeoutMs) return;
                     // Stopped before the action runs: if the action opens another modal window,
                     // its nested loop would otherwise tick this timer and run the action again.
                     timer->stop();
                     timer->deleteLater();
                     if (arrived) action(modal);
                     else ADD_FAILURE() << failure;
                   });
  timer->start();
}

void whenModal(std::function<void(QWidget*)> action, int timeoutMs) {
  // A modal already open when the test asks (the window whose action opens the next one) is not
  // the one awaited: events processed before the new window shows must not hand it the old one.
  QPointer<QWidget> alreadyOpen(QApplication::activeModalWidget());
  whenModalMatches([alreadyOpen](QWidget* modal) { return modal != alreadyOpen.data(); },
                   [action](QWidget* modal) {
                     action(modal);
                     watchModal(modal);
                   },
                   "no modal window was shown", timeoutMs);
}

void showActive(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  (void)QTest::qWaitForWindowActive(window, 1000);
  settle();
}

// Types into the focused widget, as a user would, and takes the fallback when nothing has the
// focus.
void pressKey(int key, Qt::KeyboardModifiers modifiers, QWidget* fallback) {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = fallback;
  if (!target) {
    ADD_FAILURE() << "no widget to type into";
    return;
  }
  QTest::keyClick(target, Qt::Key(key), modifiers);
}

void settle() {
  // One round may post new events or deletes, hence the repeats. Outside an event loop
  // processEvents leaves deferred deletes waiting, so they are sent explicitly.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QString saveScreenshot(QWidget* window, const QString& name) {
  // Beside the test program, so a run from the source tree leaves nothing in it.
  QDir dir(QCoreApplication::applicationDirPath());
  dir.mkpath(QStringLiteral("screenshots"));
  QString path = dir.filePath(QStringLiteral("screenshots/%1.png").arg(name));
  window->grab().save(path);
  return path;
}

}  // namespace uitest

/*
 * One filter on the application object meets the same key press again at each parent it travels
 * to. So eventFilter first decides whether this is the first delivery, and only then asks the
 * menus and the form. Returning true ends the key press; false lets it go on.
 */
#include "ui/KeyRouter.h"

#include "ui/Form.h"
#include "ui/PopupMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace ui {

namespace {
// The pointer turns null when the router is deleted, by uninstall or with its parent application,
// so ensureInstalled can then make another.
QPointer<KeyRouter>& installedRouter() {
  static QPointer<KeyRouter> router;
  return router;
}
}  // namespace

void KeyRouter::ensureInstalled() {
  QPointer<KeyRouter>& router = installedRouter();
  if (router) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  router = new KeyRouter(app);
  app->installEventFilter(router);
}

void KeyRouter::uninstall() { delete installedRouter().data(); }

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* receiver = static_cast<QWidget*>(watched);
  if (qobject_cast<QMenu*>(receiver)) return false;  // an open menu handles its own keys

  // A key press travels up the parents of the control that got it; handle it once, at the start.
  QWidget* focus = QApplication::focusWidget();
  bool origin;
  if (focus && focus->window() == receiver->window()) {
    origin = receiver == focus;
  } else {
    // Without a focus widget in this window, the same event reaching an ancestor of the last
    // receiver counts as travelling up.
    origin = !(event == lastEvent_ && lastReceiver_ && receiver->isAncestorOf(lastReceiver_));
  }
  lastEvent_ = event;
  lastReceiver_ = receiver;
  if (!origin) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_unknown || key->key() == 0) return false;
  // Dropping the keypad flag makes a keypad 5 match a shortcut on 5.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
  const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key->key())));

  for (QWidget* w = receiver; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (PopupMenu* menu = PopupMenu::attachedTo(w)) {
      if (menu->triggerShortcut(pressed)) return true;
    }
  }
  if (auto* form = qobject_cast<Form*>(receiver->window())) {
    if (form->keyPreview()) {
      bool swallow = false;
      form->runKeyPress(key, swallow);
      if (swallow) return true;
    }
  }
  return false;
}

}  // namespace ui

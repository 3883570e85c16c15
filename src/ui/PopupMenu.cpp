/*
 * Menus are kept in one map keyed by control. KeyRouter looks them up with attachedTo and calls
 * triggerShortcut, while a right click opens them through the signal connected in attachTo. Both
 * ways end in the item's QAction, which may click a button.
 */
#include "ui/PopupMenu.h"

#include "ui/HandlerGuard.h"
#include "ui/KeyRouter.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

namespace ui {
namespace {

// The QPointer turns null when a menu is deleted, so attachedTo then returns nullptr even while
// the entry remains.
QHash<const QWidget*, QPointer<PopupMenu>>& attachments() {
  static QHash<const QWidget*, QPointer<PopupMenu>> map;
  return map;
}

}  // namespace

PopupMenu::PopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
  setObjectName(name);
  KeyRouter::ensureInstalled();
}

QAction* PopupMenu::addItem(const QString& name, const QString& caption,
                            const QKeySequence& shortcut, QAbstractButton* clicks) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) {
    QList<QKeySequence> keys{shortcut};
    // Return and the keypad's Enter have different key codes, so each needs its own sequence.
    if (shortcut == QKeySequence(Qt::Key_Return)) keys.append(QKeySequence(Qt::Key_Enter));
    if (shortcut == QKeySequence(Qt::ALT | Qt::Key_Return))
      keys.append(QKeySequence(Qt::ALT | Qt::Key_Enter));
    action->setShortcuts(keys);
    // The key routing triggers the item; Qt's own shortcut map must not see it while the menu is
    // closed.
    action->setShortcutContext(Qt::WidgetShortcut);
  }
  if (clicks) {
    // The button may be deleted before the menu; the item then does nothing. click() also ignores
    // a disabled button.
    QPointer<QAbstractButton> button(clicks);
    connect(action, &QAction::triggered, this, guarded([button] {
              if (button) button->click();
            }));
  }
  addAction(action);
  return action;
}

QAction* PopupMenu::addSeparatorItem(const QString& name) {
  QAction* action = addSeparator();
  action->setObjectName(name);
  return action;
}

QAction* PopupMenu::item(const QString& name) const {
  for (QAction* a : actions())
    if (a->objectName() == name) return a;
  return nullptr;
}

void PopupMenu::attachTo(QWidget* control) {
  attachments().insert(control, this);
  // With no receiver object, this connection outlives the menu. A stale entry could otherwise pass
  // to a new widget at the same address.
  QObject::connect(control, &QObject::destroyed, [control] { attachments().remove(control); });
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  QPointer<QWidget> target(control);
  connect(control, &QWidget::customContextMenuRequested, this, [this, target](const QPoint& pos) {
    if (!target) return;
    QWidget* origin = target;
    // A scroll area reports the position in its viewport's coordinates, so mapping from the area
    // itself would shift the menu by the frame and headers.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(target.data())) origin = area->viewport();
    popup(origin->mapToGlobal(pos));
  });
}

PopupMenu* PopupMenu::attachedTo(const QWidget* control) {
  auto it = attachments().constFind(control);
  return it == attachments().constEnd() ? nullptr : it.value().data();
}

bool PopupMenu::triggerShortcut(const QKeySequence& key) {
  for (QAction* a : actions()) {
    if (a->isSeparator() || !a->isEnabled() || !a->isVisible()) continue;
    for (const QKeySequence& s : a->shortcuts()) {
      // A partial match with a sequence of several keys does not count.
      if (s.matches(key) == QKeySequence::ExactMatch) {
        a->trigger();
        return true;
      }
    }
  }
  return false;
}

}  // namespace ui

#pragma once
// A popup menu in the host's manner: its items carry keyboard shortcuts that work while the focus
// is inside the control the menu is attached to (or anywhere in the window for the window's own
// menu), the focused control's menu first, then its parents' menus up to the window's; most items
// only click a toolbar button, so a descendant's button handler runs for the menu and the shortcut
// too. A disabled or hidden item does not react to its shortcut.

#include <QKeySequence>
#include <QMenu>

class QAbstractButton;

namespace ui {

class PopupMenu : public QMenu {
  Q_OBJECT
public:
  PopupMenu(const QString& name, QWidget* parent);

  // Adds an item. With `clicks`, choosing the item (or its shortcut) clicks that button. A
  // shortcut of Return also answers to the keypad's Enter.
  QAction* addItem(const QString& name, const QString& caption, const QKeySequence& shortcut = {},
                   QAbstractButton* clicks = nullptr);
  QAction* addSeparatorItem(const QString& name);
  QAction* item(const QString& name) const;

  // Makes this the popup menu of `control`: right click opens it, its shortcuts work while the
  // focus is in `control` or one of its children.
  void attachTo(QWidget* control);

  // The popup menu attached to a control, or nullptr.
  static PopupMenu* attachedTo(const QWidget* control);

  // Triggers the first enabled, visible item whose shortcut matches; true when one did.
  bool triggerShortcut(const QKeySequence& key);
};

}  // namespace ui

#pragma once
// Routes typed keys as the host platform does, before the focused control sees them: first the
// shortcuts of the popup menus attached to the focused control and its parents (nearest first,
// up to the window), then the window's key handler when the window has key preview on.
// Installed once on the QApplication by the first form or popup menu.

#include <QObject>
#include <QPointer>

namespace ui {

class KeyRouter : public QObject {
  Q_OBJECT
public:
  static void ensureInstalled();
  // Takes the router off the application again. A library that is unloaded while the host's
  // application lives on must not leave a filter behind whose code goes with it.
  static void uninstall();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  using QObject::QObject;
  QEvent* lastEvent_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

}  // namespace ui

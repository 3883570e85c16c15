#pragma once
// Helpers for driving the library's windows headless in tests: a QApplication for the whole
// test program, acting inside a modal window's loop, typing keys into the focused control.

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <functional>
#include <string>

class QWidget;

namespace uitest {

// Makes sure the test program has a QApplication (created through the library's application
// object, as the plug-in does) and scripted message boxes.
void ensureApp();

// Runs `action` on the next modal window once its modal loop runs. If no modal window shows
// within `timeoutMs`, the test fails. If the window is still open 10 s after the action, the test
// fails and the window is hidden, so that a forgotten window never blocks the test program.
void whenModal(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// The wait under whenModal and the fixtures' own: runs `action` once the active modal window is
// visible and `matches` it; if none does within `timeoutMs`, the test fails with `failure`.
void whenModalMatches(std::function<bool(QWidget* modal)> matches,
                      std::function<void(QWidget* modal)> action, const std::string& failure,
                      int timeoutMs = 5000);

// Fails the test and hides `modal` when it is still open some seconds after the test acted in it,
// so that a window the action did not close ends its loop instead of blocking the program.
void watchModal(QWidget* modal);

// Shows a window and makes it the active one, so that focus and keys behave as on a desktop.
void showActive(QWidget* window);

// Types a key into the application's focused control (or into `fallback` when none has focus).
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              QWidget* fallback = nullptr);

// Lets pending events (queued calls, deferred deletes, paints) run.
void settle();

// Saves a window's picture beside the test program (screenshots/<name>.png); returns the path.
QString saveScreenshot(QWidget* window, const QString& name);

}  // namespace uitest
